#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/Random.h"
#include "platform/engine/PlayerPrefs.h"

using platform::PlayerPrefs;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / PlayerPrefs::FileName;
        PlayerPrefs::Open(file);
    }
    void TearDown() override {
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    void Reopen() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(file);
    }

    std::filesystem::path dir;
    std::filesystem::path file;
};

} // namespace

TEST_F(PlayerPrefsTest, KeepsEachKindOfValueAcrossReopenOnlyAfterSave) {
    PlayerPrefs::SetString("name", "Zoë \"quoted\" '; DROP TABLE prefs; --");
    PlayerPrefs::SetInt("level", -42);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("", "empty key");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), -42);  // readable before any save

    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("level")) << "nothing reaches the file without Save";

    PlayerPrefs::SetString("name", "Zoë \"quoted\" '; DROP TABLE prefs; --");
    PlayerPrefs::SetInt("level", -42);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("", "empty key");
    PlayerPrefs::Save();
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Zoë \"quoted\" '; DROP TABLE prefs; --");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), -42);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");

    // A getter of another kind, or of a missing key, gives its default.
    EXPECT_EQ(PlayerPrefs::GetInt("name", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("level", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetFloat("missing", 2.5f), 2.5f);
    EXPECT_TRUE(PlayerPrefs::HasKey("level"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Level")) << "keys are case-sensitive";

    // A key set to another kind changes kind.
    PlayerPrefs::SetString("level", "high");
    PlayerPrefs::Save();
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("level"), "high");
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
}

TEST_F(PlayerPrefsTest, DeletesReachTheFileOnSave) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::Save();

    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::Save();
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("d", 4);  // set after DeleteAll survives it
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::Save();
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    EXPECT_EQ(PlayerPrefs::GetInt("d"), 4);

    PlayerPrefs::DeleteKey("d");
    PlayerPrefs::SetInt("d", 5);  // deleted then set again: the new value is written
    PlayerPrefs::Save();
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("d"), 5);
}

TEST_F(PlayerPrefsTest, SaveFailsWhenNoStoreIsOpenAndOpenRejectsAForeignFile) {
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("x", 1);
    EXPECT_THROW(PlayerPrefs::Save(), std::runtime_error);

    auto junk = dir / "junk.sqlite";
    {
        FILE* f = std::fopen(junk.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("this is not a database file, only some text that fills its header", f);
        std::fclose(f);
    }
    EXPECT_THROW(PlayerPrefs::Open(junk), std::runtime_error);
    EXPECT_FALSE(PlayerPrefs::IsOpen());

    PlayerPrefs::SetDataFolder(dir / "nested" / "folder");
    EXPECT_EQ(PlayerPrefs::Path(), dir / "nested" / "folder" / PlayerPrefs::FileName);
    PlayerPrefs::SetInt("x", 1);
    PlayerPrefs::Save();
    EXPECT_TRUE(std::filesystem::exists(PlayerPrefs::Path()));
}

// A child process writes a whole set of keys and saves, over and over; it is killed with SIGKILL
// at random moments. After each kill the file must hold one whole set: every key carries the same
// round number as the "round" key, and rounds never go back.
TEST_F(PlayerPrefsTest, AKilledSaveLeavesEitherTheOldOrTheNewSet) {
    constexpr int kRounds = 120;
    constexpr int kKeys = 12;
    PlayerPrefs::Close();
    platform::Random::InitState(20240611);

    int lastRound = 0;
    for (int round = 0; round < kRounds; ++round) {
        int delayMicros = platform::Random::Range(0, 15000);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PlayerPrefs::Open(file);
            for (;;) {
                int next = PlayerPrefs::GetInt("round") + 1;
                for (int k = 0; k < kKeys; ++k)
                    PlayerPrefs::SetString("key" + std::to_string(k), std::string(200, 'a' + k % 26) + std::to_string(next));
                PlayerPrefs::SetInt("round", next);
                PlayerPrefs::Save();
            }
        }
        usleep(static_cast<useconds_t>(delayMicros));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended otherwise, status " << status;

        PlayerPrefs::Open(file);
        int stored = PlayerPrefs::GetInt("round");
        ASSERT_GE(stored, lastRound) << "a committed save was lost in round " << round;
        for (int k = 0; k < kKeys; ++k) {
            auto key = "key" + std::to_string(k);
            if (stored == 0)
                ASSERT_FALSE(PlayerPrefs::HasKey(key)) << "round " << round;
            else
                ASSERT_EQ(PlayerPrefs::GetString(key), std::string(200, 'a' + k % 26) + std::to_string(stored))
                    << "torn set in round " << round;
        }
        lastRound = stored;
        PlayerPrefs::Close();
    }
    EXPECT_GT(lastRound, 0) << "the child never completed a save";
}
