/*
 * Checks that PlayerPrefs holds changes in memory until Save, writes them to an SQLite file as one
 * whole set, and moves a damaged file aside. PlayerPrefs is static, so the fixture opens it on a
 * fresh folder for each test and closes it afterwards. A test that reaches the file by another
 * way, through sqlite3, raw bytes or a forked child, closes the store first. Closing and opening
 * again separates what reached the file from what was only in memory.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Console.h"
#include "platform/core/Random.h"
#include "platform/engine/PlayerPrefs.h"

using platform::PlayerPrefs;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "prefs-XXXXXX").string();
        // mkdtemp writes the name it chose over the XXXXXX, so `pattern` names the real folder
        // from here on.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / PlayerPrefs::FileName;
        PlayerPrefs::Open(file);
    }
    void TearDown() override {
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    // Drops what was not saved, as Close does not save, and reads the file afresh.
    void Reopen() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(file);
    }

    static std::string ReadAll(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::filesystem::path dir;
    std::filesystem::path file;
};

} // namespace

TEST_F(PlayerPrefsTest, KeepsEachKindOfValueAcrossReopenOnlyAfterSave) {
    // Quotes and SQL text in a value have to come back as plain data.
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
    // Exact equality is right here, because a float widened to double and narrowed again is
    // unchanged.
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
    // A key holds one value: the earlier -42 is gone, so the default comes back.
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
}

// Order within one unsaved batch counts: a set that follows DeleteAll, or a delete of the same
// key, wins, and Save has to respect that.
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

// Setting a value works with no store open; Save needs one and throws.
TEST_F(PlayerPrefsTest, SaveFailsWhenNoStoreIsOpenAndTheStoreMakesItsFolder) {
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("x", 1);
    EXPECT_THROW(PlayerPrefs::Save(), std::runtime_error);

    // Neither folder exists yet, and both are there once Save is done. They lie inside `dir`, so
    // TearDown removes them.
    PlayerPrefs::SetDataFolder(dir / "nested" / "folder");
    EXPECT_EQ(PlayerPrefs::Path(), dir / "nested" / "folder" / PlayerPrefs::FileName);
    PlayerPrefs::SetInt("x", 1);
    PlayerPrefs::Save();
    EXPECT_TRUE(std::filesystem::exists(PlayerPrefs::Path()));
}

// A damaged file is neither read as empty nor written over: it moves aside as it is, the console
// names both files, and a fresh store takes its place.
TEST_F(PlayerPrefsTest, ADamagedFileIsMovedAsideUnchangedAndAFreshStoreIsUsed) {
    // 400 values of 300 characters make at least 120,000 bytes, well over the eight 4,096-byte
    // pages required below, so there are enough pages to damage.
    for (int k = 0; k < 400; ++k) PlayerPrefs::SetString("key" + std::to_string(k), std::string(300, 'a' + k % 26));
    PlayerPrefs::Save();
    PlayerPrefs::Close();  // the last connection folds the log into the file
    const std::string healthy = ReadAll(file);
    ASSERT_GT(healthy.size(), 8u * 4096u);

    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string pageBroken = healthy;
    // Garbage over the b-tree pages past the schema page: the header still reads as a database.
    for (size_t i = 4096 + 8; i < 4096 * 5; ++i) pageBroken[i] = static_cast<char>(0xA5 ^ (i * 7));
    const Case cases[] = {
        {"not a database", "this is not a database file, only some text that fills its header"},
        {"truncated", healthy.substr(0, healthy.size() / 2 + 100)},
        {"failing its integrity check", pageBroken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::Close();
        // Log files have to go too, as an old log could be applied to the new bytes, and an
        // earlier damaged copy would upset the count below.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove(entry.path());
        WriteAll(file, c.bytes);

        // Has to exist before Open, which is where the error is written.
        platform::ConsoleCapture console;
        ASSERT_NO_THROW(PlayerPrefs::Open(file));
        EXPECT_TRUE(PlayerPrefs::IsOpen());
        EXPECT_EQ(PlayerPrefs::Path(), file);
        EXPECT_FALSE(PlayerPrefs::HasKey("key1"));

        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            // Log files moved along with the damaged file do not count as a second copy.
            bool journal = name.size() > 4 && (name.ends_with("-wal") || name.ends_with("-shm"));
            if (name.starts_with(std::string(PlayerPrefs::FileName) + ".damaged-") && !journal) aside.push_back(entry.path());
        }
        ASSERT_EQ(aside.size(), 1u);
        auto errors = console.Texts(platform::LogType::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
        EXPECT_EQ(PlayerPrefs::MovedAside(), aside[0]) << "the caller can tell the player";

        PlayerPrefs::SetInt("fresh", 1);
        PlayerPrefs::Save();
        Reopen();
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
        // An Open that finds a healthy file clears the path left by an earlier one.
        EXPECT_EQ(PlayerPrefs::MovedAside(), std::filesystem::path()) << "a healthy file moves nothing";
        EXPECT_EQ(ReadAll(aside[0]), c.bytes) << "the damaged file is kept as it was";
        EXPECT_TRUE(console.Texts(platform::LogType::Error).size() == 1u) << "the fresh store is healthy";
    }
}

// Values of every kind, a blob written by other code included, are kept exactly and can be moved
// to another key with their kind.
TEST_F(PlayerPrefsTest, ValuesOfEveryKindAreKeptExactlyAndMoveWithTheirKind) {
    PlayerPrefs::Close();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // The prefs table is there already, since SetUp opened the store. 9007199254740993 is 2^53
        // + 1, which a double cannot hold exactly and a 32-bit int cannot hold at all, so it shows
        // that the full integer is kept.
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO prefs VALUES ('blob', x'00ff10'), ('big', 9007199254740993), "
                               "('pi', 3.141592653589793), ('text', 'hi')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    PlayerPrefs::Open(file);
    using Kind = PlayerPrefs::ValueKind;
    EXPECT_EQ(PlayerPrefs::KindOf("blob"), Kind::Blob);
    EXPECT_EQ(PlayerPrefs::KindOf("big"), Kind::Int);
    EXPECT_EQ(PlayerPrefs::KindOf("pi"), Kind::Float);
    EXPECT_EQ(PlayerPrefs::KindOf("text"), Kind::String);
    EXPECT_EQ(PlayerPrefs::KindOf("none"), Kind::None);
    for (const char* key : {"blob", "big", "pi", "text"}) EXPECT_TRUE(PlayerPrefs::MoveKey(key, std::string(key) + ".moved"));
    EXPECT_FALSE(PlayerPrefs::MoveKey("none", "elsewhere"));
    PlayerPrefs::Save();
    PlayerPrefs::Close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // quote() writes each value as an SQL literal, which makes its kind visible: X'..' for a blob,
    // quotes for text. Sorting fixes the row order for the comparison.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM prefs ORDER BY key", -1, &s, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    // Column text is valid only until the next step, so each row is copied into a string.
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + "=" +
                       reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    // The pi row is the same double printed with more digits than the literal had. The old key
    // names are gone.
    EXPECT_EQ(rows, (std::vector<std::string>{"big.moved=9007199254740993", "blob.moved=X'00FF10'",
                                              "pi.moved=3.14159265358979311599e+00", "text.moved='hi'"}));
    PlayerPrefs::Open(file);
}

// A child process writes a whole set of keys and saves, over and over; it is killed with SIGKILL
// at random moments. After each kill the file must hold one whole set: every key carries the same
// round number as the "round" key, and rounds never go back.
TEST_F(PlayerPrefsTest, AKilledSaveLeavesEitherTheOldOrTheNewSet) {
    constexpr int kRounds = 120;
    constexpr int kKeys = 12;
    // An SQLite connection must not be carried across fork(), so parent and child each open their
    // own, and the parent's is closed before every fork.
    PlayerPrefs::Close();
    platform::Random::InitState(20240611);

    int lastRound = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Drawn in the parent, because a draw in the child would advance only the child's copy of
        // the generator.
        int delayMicros = platform::Random::Range(0, 15000);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PlayerPrefs::Open(file);
            for (;;) {
                // A missing key reads as 0, so the first set is number 1.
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
        // Waits until the child is gone and its file locks with it, before the parent opens the
        // store.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended otherwise, status " << status;

        PlayerPrefs::Open(file);
        int stored = PlayerPrefs::GetInt("round");
        ASSERT_GE(stored, lastRound) << "a committed save was lost in round " << round;
        for (int k = 0; k < kKeys; ++k) {
            auto key = "key" + std::to_string(k);
            // Zero means that no save was ever completed, and then no key may exist either. With 7
            // stored, key3 has to be 200 times 'd' followed by "7"; another number would mean that
            // two saves were mixed.
            if (stored == 0)
                ASSERT_FALSE(PlayerPrefs::HasKey(key)) << "round " << round;
            else
                ASSERT_EQ(PlayerPrefs::GetString(key), std::string(200, 'a' + k % 26) + std::to_string(stored))
                    << "torn set in round " << round;
        }
        lastRound = stored;
        PlayerPrefs::Close();
    }
    // Without this, kills that all came too early would let the test pass with no saved set
    // checked.
    EXPECT_GT(lastRound, 0) << "the child never completed a save";
}
