// The player's command line as a user meets it: the executable is run with arguments, and its exit
// status, stdout, stderr and files are checked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Terminal.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How a run differs from a plain one.
struct RunSettings {
    // The player copy whose resource folder is this one (GROOVLIN_TEST_RESOURCES).
    fs::path resources;
    // The temporary folder (TMPDIR) of the run.
    fs::path temporary;
    // The largest file the run may write, as on a disk that fills up at that size.
    long maxFileBytes = 0;
    // Names the run's stdout and stderr files, so runs at once keep theirs apart.
    std::string name = "run";
    // Runs in the player's process just before it starts.
    std::function<void()> inChild;
    // Runs in the test's process while the player runs.
    std::function<void(pid_t)> whileRunning;
};

class PlayerCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "groovlin-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        data_ = dir_ / "data";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts the player with `--data-dir` in the test's folder, from that folder.
    pid_t Start(std::vector<std::string> args, const RunSettings& settings) {
        args.insert(args.begin(), {settings.resources.empty() ? GROOVLIN_PLAYER : GROOVLIN_TEST_PLAYER, "--data-dir", data_.string()});
        fs::path out = dir_ / (settings.name + ".stdout"), err = dir_ / (settings.name + ".stderr");
        pid_t pid = fork();
        if (pid == 0) {
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            if (chdir(dir_.c_str()) != 0) _exit(127);
            // Leaks count here: a failing run must end as cleanly as a good one.
            setenv("ASAN_OPTIONS", "detect_leaks=1", 1);
            if (!settings.resources.empty()) setenv("GROOVLIN_TEST_RESOURCES", settings.resources.c_str(), 1);
            if (!settings.temporary.empty()) setenv("TMPDIR", settings.temporary.c_str(), 1);
            if (settings.maxFileBytes > 0) {
                // A write past the limit fails with an error of the system's, as on a full disk.
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit{static_cast<rlim_t>(settings.maxFileBytes), static_cast<rlim_t>(settings.maxFileBytes)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (settings.inChild) settings.inChild();
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }

    // Waits for a run that Start began; a run ended by a signal has the status 128 + the signal.
    Outcome Wait(pid_t pid, const RunSettings& settings) {
        int status = 0;
        waitpid(pid, &status, 0);
        Outcome run;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = ReadFile(dir_ / (settings.name + ".stdout"));
        run.err = ReadFile(dir_ / (settings.name + ".stderr"));
        return run;
    }

    Outcome Player(std::vector<std::string> args, const RunSettings& settings = {}) {
        pid_t pid = Start(std::move(args), settings);
        if (settings.whileRunning) settings.whileRunning(pid);
        return Wait(pid, settings);
    }

    fs::path dir_;
    fs::path data_;
};

void ExpectCleanEnd(const Outcome& run) {
    EXPECT_THAT(run.err, Not(HasSubstr("Sanitizer")));
    EXPECT_THAT(run.out + run.err, Not(HasSubstr("\r")));
}

TEST_F(PlayerCommandLine, HelpListsTheJobsOptionsAndExitStatuses) {
    Outcome run = Player({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* text : {"mix", "play", "levels", "characters", "--version", "--quiet", "--verbose", "--data-dir", "Exit status",
                             "groovlin.log"})
        EXPECT_THAT(run.out, HasSubstr(text));
    Outcome mix = Player({"mix", "--help"});
    EXPECT_EQ(mix.status, 0);
    for (const char* text : {"--level", "--add", "--remove", "--seconds", "--out", "3600"}) EXPECT_THAT(mix.out, HasSubstr(text));
    Outcome play = Player({"play", "--help"});
    EXPECT_EQ(play.status, 0);
    for (const char* text : {"--script", "--seed", "--ads", "--remote-config", "--out", "Default.play", "wait SECONDS", "tap PATH",
                             "drag PATH onto PATH", "back", "pause SECONDS", "network off", "Name[N]"})
        EXPECT_THAT(play.out, HasSubstr(text));
}

TEST_F(PlayerCommandLine, VersionIsTheProjectsVersion) {
    Outcome run = Player({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "groovlin " GROOVLIN_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(PlayerCommandLine, ListsWhatTheTablesHold) {
    Outcome levels = Player({"levels"});
    EXPECT_EQ(levels.status, 0);
    EXPECT_THAT(levels.out, HasSubstr("LEVEL"));
    EXPECT_TRUE(std::regex_search(levels.out, std::regex(R"(\n1 +Garage Groove +4 s +SoundTrackManagerBaseOnFixedBeatTime +open\n)")));
    EXPECT_TRUE(std::regex_search(levels.out, std::regex(R"(\n2 +Loop Lab +4 s +SoundTrackLoopsBaseOnFirstTrack +open\n)")));
    EXPECT_TRUE(std::regex_search(levels.out, std::regex(R"(\n3 +Night Shuffle +2.5 s +\S+ +locked until Progress 2 \(Level\), Ads 3 \(Ads_reach\)\n)")));

    Outcome characters = Player({"characters"});
    EXPECT_EQ(characters.status, 0);
    EXPECT_TRUE(std::regex_search(characters.out, std::regex(R"(\ndrummer +1,2 +Drum-Beat +no\n)")));
    EXPECT_TRUE(std::regex_search(characters.out, std::regex(R"(\nbells +1 +Melody-Bell +yes\n)")));
    EXPECT_TRUE(std::regex_search(characters.out, std::regex(R"(\nplucker +3 +Melody-Pluck +yes\n)")));
    // The kit's log goes to the data folder, not to the user.
    EXPECT_THAT(levels.err + characters.err, Not(HasSubstr("BlueprintReader")));
    EXPECT_THAT(ReadFile(data_ / "groovlin.log"), HasSubstr("[BlueprintReader] All blueprint are loaded"));
    ExpectCleanEnd(levels);
}

TEST_F(PlayerCommandLine, VerboseShowsTheKitLogWithoutColourTagsOffATerminal) {
    Outcome run = Player({"--verbose", "levels"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.err, HasSubstr("[BlueprintReader] Start loading"));
    EXPECT_THAT(run.err + ReadFile(data_ / "groovlin.log"), Not(HasSubstr("<color")));
}

struct BadLine {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> said;
};

TEST_F(PlayerCommandLine, RefusesBadValuesNamingTheValidOnes) {
    const std::vector<BadLine> cases = {
        {{"mix", "--level", "9", "--add", "0:drummer"}, 2, {"Unknown level \"9\"", "1, 2, 3"}},
        {{"mix", "--level", "1", "--add", "0:drumer"}, 2, {"Unknown character \"drumer\"", "drummer, bassist"}},
        {{"mix", "--level", "1", "--add", "0:drummer", "--remove", "1:nobody"}, 2, {"Unknown character \"nobody\""}},
        {{"mix", "--level", "3", "--add", "0:drummer"}, 2, {"drummer is not in the tray of level 3", "shuffler, pulser, hummer, plucker"}},
        {{"mix", "--level", "1", "--add", "soon:drummer"}, 2, {"\"soon\" is not a time"}},
        {{"mix", "--level", "1", "--add", "-1:drummer"}, 2, {"not a time"}},
        {{"mix", "--level", "1", "--add", "drummer"}, 2, {"TIME:CHARACTER"}},
        {{"mix", "--level", "1", "--add", "9:drummer", "--seconds", "5"}, 2, {"not within the mix"}},
        {{"mix", "--level", "1", "--add", "0:drummer", "--seconds", "1e300"}, 2, {"at most 3600"}},
        {{"mix", "--level", "1", "--add", "0:drummer", "--seconds", "0"}, 2, {"more than 0"}},
        {{"mix", "--level", "1", "--add", "0:drummer", "--seconds", "nan"}, 2, {"--seconds"}},
        {{"mix", "--level", "1"}, 2, {"--add"}},
        {{"dance"}, 2, {"dance"}},
        {{"mix", "--level", "1", "--add", "0:drummer", "--out", "no/such/folder/song.wav"}, 1, {"Cannot write", "does not exist"}},
        {{"mix", "--level", "1", "--add", "0:drummer", "--out", "."}, 1, {"Cannot write", "folder"}},
    };
    for (const auto& c : cases) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        Outcome run = Player(c.args);
        EXPECT_EQ(run.status, c.status);
        for (auto& text : c.said) EXPECT_THAT(run.err, HasSubstr(text));
        EXPECT_THAT(run.err, HasSubstr("groovlin: "));
        EXPECT_EQ(run.out, "");
        ExpectCleanEnd(run);
    }
    // No song and no half-written file were left behind.
    for (auto& entry : fs::directory_iterator(dir_)) EXPECT_NE(entry.path().extension(), ".wav") << entry.path();
    for (auto& entry : fs::directory_iterator(dir_)) EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

struct Wav {
    SF_INFO info{};
    std::vector<short> samples;  // interleaved stereo
};

Wav ReadWav(const fs::path& path) {
    Wav wav;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &wav.info);
    if (!file) return wav;
    wav.samples.resize(static_cast<size_t>(wav.info.frames * wav.info.channels));
    sf_readf_short(file, wav.samples.data(), wav.info.frames);
    sf_close(file);
    return wav;
}

double SummaryTime(const std::string& out, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(out, m, std::regex(pattern))) return -1;
    return std::stod(m[1]);
}

TEST_F(PlayerCommandLine, FiveSecondMixWhoseSummaryMatchesTheWav) {
    // An earlier song under the same name is replaced only by a complete one.
    std::ofstream(dir_ / "song.wav") << "an earlier song";
    Outcome run = Player({"mix", "--level", "1", "--add", "0:bassist", "--remove", "2:bassist", "--add", "3:keys", "--add", "4.5:drummer",
                      "--seconds", "5", "--out", "song.wav"});
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectCleanEnd(run);
    EXPECT_EQ(run.err, "");

    // Report lines at the sample each start sounds; the drummer waits for the next beat, after the end.
    // The slots are numbered as the stage names them, from Slot1.
    EXPECT_THAT(run.out, HasSubstr("    0.000 s  slot 1  bassist\n"));
    EXPECT_THAT(run.out, HasSubstr("    3.000 s  slot 1  keys\n"));
    EXPECT_EQ(SummaryTime(run.out, R"(bassist +slot 1 +joined at 0\.000 s, 0 restarts, left at ([0-9.]+) s)"), 2.0);
    EXPECT_EQ(SummaryTime(run.out, R"(keys +slot 1 +joined at ([0-9.]+) s, 0 restarts, on stage at the end)"), 3.0);
    EXPECT_EQ(SummaryTime(run.out, R"(drummer +slot 2 +added at ([0-9.]+) s, still waiting for its first start at the end)"), 4.5);
    EXPECT_THAT(run.out, HasSubstr("  restarts: 0\n"));
    double peak = SummaryTime(run.out, R"(peak: (-[0-9.]+) dBFS)");
    EXPECT_THAT(run.out, HasSubstr("Wrote song.wav (5.000 s, 48 kHz stereo 16-bit)\n"));

    Wav wav = ReadWav(dir_ / "song.wav");
    ASSERT_EQ(wav.info.samplerate, 48000);
    ASSERT_EQ(wav.info.channels, 2);
    ASSERT_EQ(wav.info.frames, 5 * 48000);
    auto loud = [&](int64_t frame) { return wav.samples[static_cast<size_t>(2 * frame)] != 0 || wav.samples[static_cast<size_t>(2 * frame + 1)] != 0; };
    int64_t lastBeforeLeave = -1, firstAfterLeave = -1;
    for (int64_t f = 0; f < 2 * 48000; ++f)
        if (loud(f)) lastBeforeLeave = f;
    for (int64_t f = 2 * 48000; f < wav.info.frames && firstAfterLeave < 0; ++f)
        if (loud(f)) firstAfterLeave = f;
    EXPECT_GT(lastBeforeLeave, 2 * 48000 - 48) << "the bassist sounds until it leaves";
    EXPECT_GE(firstAfterLeave, 3 * 48000) << "silence between the bassist leaving and the keys joining";
    EXPECT_LT(firstAfterLeave, 3 * 48000 + 48) << "the keys sound from the sample the report gives";

    int peakSample = 0;
    for (short s : wav.samples) peakSample = std::max(peakSample, std::abs(static_cast<int>(s)));
    ASSERT_GT(peakSample, 0);
    EXPECT_NEAR(peak, 20 * std::log10(peakSample / 32767.0), 0.06);
    for (auto& entry : fs::directory_iterator(dir_)) EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// A mix that fails or is stopped part way over an earlier song under its name leaves that song as it
// was and no temporary file beside it.
TEST_F(PlayerCommandLine, AMixThatFailsOrIsStoppedPartWayLeavesTheEarlierSongAsItWas) {
    const std::vector<std::string> mix = {"mix", "--level", "1", "--add", "0:bassist", "--seconds", "600", "--out", "song.wav"};
    struct Case {
        const char* name;
        std::function<void()> inChild;
        std::function<void(pid_t)> whileRunning;
        int status;
        std::string said;
    };
    auto stopOnceWriting = [this](pid_t pid) {
        // The song is under way once its temporary file holds a few blocks of samples.
        const fs::path pending = dir_ / ("song.wav." + std::to_string(pid) + ".tmp");
        for (int i = 0; i < 6000; ++i) {
            std::error_code error;
            if (fs::file_size(pending, error) > 100'000 && !error) break;
            usleep(10'000);
        }
        EXPECT_TRUE(fs::exists(pending)) << "the mix was writing when it was stopped";
        kill(pid, SIGTERM);
    };
    const std::vector<Case> cases = {
        // Any file of the player's that grows past 256 kB fails to write: the song after about 1.4 s.
        {"the disk takes no more",
         [] {
             rlimit limit{256 * 1024, 256 * 1024};
             setrlimit(RLIMIT_FSIZE, &limit);
             signal(SIGXFSZ, SIG_IGN);
         },
         {}, 1, "song.wav"},
        {"stopped by SIGTERM", {}, stopOnceWriting, 128 + SIGTERM, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir_ / "song.wav") << "an earlier song";
        RunSettings settings;
        settings.inChild = c.inChild;
        settings.whileRunning = c.whileRunning;
        Outcome run = Player(mix, settings);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.said));
        EXPECT_THAT(run.err, Not(HasSubstr("Sanitizer")));
        EXPECT_EQ(ReadFile(dir_ / "song.wav"), "an earlier song");
        for (auto& entry : fs::directory_iterator(dir_)) EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

TEST_F(PlayerCommandLine, QuietWritesTheSongWithNoReportButTheWarnings) {
    Outcome run = Player({"--quiet", "mix", "--level", "2", "--add", "0:keys", "--remove", "0.5:lead", "--seconds", "1", "--out", "quiet.wav"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "groovlin: warning: --remove 0.5:lead: lead is not on the stage then\n");
    EXPECT_EQ(ReadWav(dir_ / "quiet.wav").info.frames, 48000);
}

TEST_F(PlayerCommandLine, PlayRefusesMissingAndMalformedInputsBeforeTheGameStarts) {
    std::ofstream(dir_ / "bad.play") << "wait 1\n# then\njump 2\n";
    std::ofstream(dir_ / "bad-ads.json") << R"({"formats": {"interstitial": {"loadLatency": "soon"}}})";
    std::ofstream(dir_ / "bad-values.json") << "not json";
    std::ofstream(dir_ / "a-file") << "";
    const std::vector<BadLine> cases = {
        {{"play", "--script", "none.play"}, 2, {"Cannot read the script none.play"}},
        {{"play", "--script", "."}, 2, {"Cannot read the script", "folder"}},
        {{"play", "--script", "bad.play"}, 2, {"bad.play:3: unknown command \"jump\""}},
        {{"play", "--ads", "none.json"}, 2, {"--ads: ", "none.json"}},
        {{"play", "--ads", "bad-ads.json"}, 2, {"--ads: ", "bad-ads.json", "loadLatency"}},
        {{"play", "--remote-config", "none.json"}, 2, {"--remote-config: ", "none.json"}},
        {{"play", "--remote-config", "bad-values.json"}, 2, {"--remote-config: ", "not JSON"}},
        {{"play", "--seed", "many"}, 2, {"--seed"}},
        {{"play", "--out", "a-file"}, 1, {"Cannot use the output folder a-file"}},
    };
    for (const auto& c : cases) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        Outcome run = Player(c.args);
        EXPECT_EQ(run.status, c.status);
        for (auto& text : c.said) EXPECT_THAT(run.err, HasSubstr(text));
        EXPECT_EQ(run.out, "");
        ExpectCleanEnd(run);
    }
}

// The lines of an analytics log that send an event (the other lines set properties or ids).
int AnalyticsEventLines(const fs::path& log) {
    std::ifstream in(log);
    int events = 0;
    for (std::string line; std::getline(in, line);) {
        auto entry = nlohmann::json::parse(line);
        const std::string call = entry.value("call", std::string());
        if (call == "LogEvent" || call == "SendEvent") ++events;
    }
    return events;
}

// The player records in a preference database: its keys under the records' prefix.
int StoredRecords(const fs::path& database) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM prefs WHERE key LIKE 'LD-%'", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            count = sqlite3_column_int(query, 0);
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return count;
}

struct Start {
    double seconds;
    std::string slot, character;
};

// The singers' start lines of a play run's report, in the order they sounded.
std::vector<Start> Starts(const std::string& out) {
    std::vector<Start> starts;
    std::regex line(R"((?:^|\n) +([0-9.]+) s  (Slot[0-9]+)  ([a-z]+) sings(?=\n))");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        starts.push_back({std::stod((*it)[1]), (*it)[2], (*it)[3]});
    return starts;
}

struct ScreenEvent {
    double seconds;  // game time
    long frame;
    std::string what;
};

// The lines of a play run's screen log.
std::vector<ScreenEvent> ScreenEvents(const std::string& log) {
    std::vector<ScreenEvent> events;
    std::regex line(R"((?:^|\n) *([0-9.]+) s  frame ([0-9]+)  ([^\n]*))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        events.push_back({std::stod((*it)[1]), std::stol((*it)[2]), (*it)[3]});
    return events;
}

// The frame of the first screen-log line at or after frame `from` that reads `what`, or -1.
long FrameOf(const std::vector<ScreenEvent>& events, const std::string& what, long from = 0) {
    for (const auto& e : events)
        if (e.frame >= from && e.what == what) return e.frame;
    return -1;
}

// Leaving the stage: the ad stand-in shows, displays and closes the way out's interstitial after the
// stage opened, and only then does the main scene start loading again.
void ExpectLeavingThroughAnInterstitial(const fs::path& run) {
    auto screens = ScreenEvents(ReadFile(run / "screens.log"));
    const long stage = FrameOf(screens, "opened    screen  GameUIPresenter");
    const long reload = FrameOf(screens, "loading   scene   1.MainScene", stage);
    ASSERT_GE(stage, 0);
    ASSERT_GE(reload, 0);
    std::ifstream ads(run / "ads.jsonl");
    std::vector<std::string> leaving;
    for (std::string line; std::getline(ads, line);) {
        auto entry = nlohmann::json::parse(line);
        std::string name = entry.value("call", entry.value("event", std::string()));
        std::string placement = entry.contains("ad") ? entry["ad"].value("placement", std::string()) : entry.value("placement", std::string());
        if (placement != "back_button" || (name != "ShowInterstitial" && name != "InterstitialDisplayed" && name != "InterstitialHidden"))
            continue;
        const long frame = entry["frame"];
        EXPECT_GT(frame, stage) << line;
        EXPECT_LE(frame, reload) << line;
        leaving.push_back(name);
    }
    EXPECT_EQ(leaving, (std::vector<std::string>{"ShowInterstitial", "InterstitialDisplayed", "InterstitialHidden"}));
}

TEST_F(PlayerCommandLine, PlayRunsTheGameFromTheDefaultScriptAndASecondRunContinuesTheFirst) {
    // Profiles given by paths relative to where the player was called from.
    fs::copy_file(fs::path(GROOVLIN_CONTENT_DIR) / "Resources/Sdk/AdNetworkProfile.json", dir_ / "ads.json");
    fs::copy_file(fs::path(GROOVLIN_CONTENT_DIR) / "Resources/Sdk/RemoteValues.json", dir_ / "values.json");
    Outcome run = Player({"play", "--out", "run", "--ads", "ads.json", "--remote-config", "values.json", "--seed", "7"});
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectCleanEnd(run);
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(run.out, HasSubstr("Wrote run: song.wav ("));
    // A first start shows no app-open ad; level 1 was played with four characters and the bells,
    // unlocked through the rewarded ad, the stage's own interstitial came round, and another was
    // shown on leaving.
    std::smatch summary;
    ASSERT_TRUE(std::regex_search(run.out, summary,
                                  std::regex(R"(\nSummary: level 1, characters sung 5, ads shown 3, events sent ([0-9]+), records saved ([0-9]+)\n$)")))
        << run.out;
    // The events are the analytics log's event lines; the records, those in the player's store.
    const int eventsSent = std::stoi(summary[1]);
    EXPECT_GT(eventsSent, 0);
    EXPECT_EQ(eventsSent, AnalyticsEventLines(dir_ / "run" / "analytics.jsonl"));
    const int recordsSaved = std::stoi(summary[2]);
    EXPECT_GT(recordsSaved, 0);
    EXPECT_EQ(recordsSaved, StoredRecords(data_ / "PlayerPrefs.sqlite"));

    // The loading screen, the carousel, the stage, the no-internet notice while the network was
    // off, and the main scene loaded again on leaving the stage.
    std::string screens = ReadFile(dir_ / "run" / "screens.log");
    std::vector<std::string> expected = {"opened    screen  LoadingScreenPresenter", "loaded    scene   1.MainScene",
                                         "opened    screen  MainMenuPresenter",      "opened    screen  GameUIPresenter",
                                         "opened    popup   CheckInternetPresenter", "closed    popup   CheckInternetPresenter",
                                         "loaded    scene   1.MainScene",            "opened    screen  MainMenuPresenter"};
    size_t at = 0;
    for (const auto& event : expected) {
        at = screens.find(event, at);
        ASSERT_NE(at, std::string::npos) << event << " in order in\n" << screens;
        at += event.size();
    }
    ExpectLeavingThroughAnInterstitial(dir_ / "run");

    // The rewarded ad and the interstitials pause every sound; the loops resume where they were when
    // the ad closes, which the report shows as a start at that moment. Each frame adds a sixtieth
    // of a second to the song, whether game time runs or not, so the ad log's frames give song times.
    std::string adLog = ReadFile(dir_ / "run" / "ads.jsonl");
    std::vector<double> adsClosed;
    std::regex closed(R"(\{"t":[0-9.]+,"frame":([0-9]+),[^\n]*"event":"(?:Rewarded|Interstitial)Hidden")");
    for (auto it = std::sregex_iterator(adLog.begin(), adLog.end(), closed); it != std::sregex_iterator(); ++it)
        adsClosed.push_back(std::stod((*it)[1]) / 60.0);
    EXPECT_EQ(adsClosed.size(), 3u) << adLog;
    auto resumed = [&](double seconds) {
        for (double t : adsClosed)
            if (std::abs(seconds - t) < 0.1) return true;
        return false;
    };

    // Game time stands still behind the no-internet notice while the song goes on, so a start's
    // beat is read in game time: its song time less the time the game stood still before it.
    const auto screenEvents = ScreenEvents(screens);
    auto gameTime = [&](double songSeconds) {
        double stood = 0;
        for (const auto& e : screenEvents)
            if (e.frame <= std::lround(songSeconds * 60.0)) stood = static_cast<double>(e.frame) / 60.0 - e.seconds;
        return songSeconds - stood;
    };

    // The dropped characters sing on one beat: every start on the level's 4-second grid from the
    // first (but for the resumes after an ad), each character first heard there, the one tapped
    // away not after its removal.
    auto starts = Starts(run.out);
    ASSERT_FALSE(starts.empty()) << run.out;
    const double first = starts.front().seconds;
    std::map<std::string, double> firstHeard;
    for (const auto& s : starts) {
        firstHeard.emplace(s.character, s.seconds);
        if (resumed(s.seconds)) continue;
        double beats = (gameTime(s.seconds) - gameTime(first)) / 4.0;
        EXPECT_NEAR(beats, std::round(beats), 1e-3) << s.character << " at " << s.seconds;
    }
    EXPECT_EQ(firstHeard.size(), 5u);
    for (const char* character : {"drummer", "bassist", "keys", "lead", "bells"})
        EXPECT_TRUE(firstHeard.count(character)) << character;
    double lastBassist = 0;
    for (const auto& s : starts)
        if (s.character == "bassist") lastBassist = s.seconds;
    EXPECT_LT(lastBassist, starts.back().seconds);

    // The song: silence until the first start, the loops audible from its sample on.
    Wav wav = ReadWav(dir_ / "run" / "song.wav");
    ASSERT_EQ(wav.info.samplerate, 48000);
    const auto firstSample = static_cast<int64_t>(std::llround(first * 48000));
    ASSERT_LT(firstSample + 48000, wav.info.frames);
    auto loudest = [&](int64_t from, int64_t to) {
        int peak = 0;
        for (int64_t f = from; f < to; ++f)
            for (int c = 0; c < wav.info.channels; ++c)
                peak = std::max(peak, std::abs(static_cast<int>(wav.samples[static_cast<size_t>(f * wav.info.channels + c)])));
        return peak;
    };
    EXPECT_GT(loudest(firstSample, firstSample + 4800), 100);
    for (const char* log : {"ads.jsonl", "analytics.jsonl"}) EXPECT_GT(fs::file_size(dir_ / "run" / log), 0u) << log;

    // The same data folder: the records carry the session count on, so this second session opens
    // with the app-open ad the remote values start from the second session.
    Outcome again = Player({"play", "--out", "again", "--ads", "ads.json", "--remote-config", "values.json", "--seed", "7"});
    ASSERT_EQ(again.status, 0) << again.err;
    ExpectCleanEnd(again);
    // The bells stay unlocked: they are dragged on without a rewarded ad.
    EXPECT_THAT(again.out, testing::ContainsRegex("Summary: level 1, characters sung 5, ads shown 3, "));
    ExpectLeavingThroughAnInterstitial(dir_ / "again");
    std::string againAds = ReadFile(dir_ / "again" / "ads.jsonl");
    EXPECT_THAT(againAds, HasSubstr("\"event\":\"AppOpenDisplayed\""));
    EXPECT_THAT(againAds, testing::Not(HasSubstr("\"call\":\"ShowRewarded\"")));
    EXPECT_THAT(again.out, HasSubstr("bells sings"));
}

TEST_F(PlayerCommandLine, APlayLineThatCannotBeCarriedOutStopsTheRunAndKeepsItsOutputs) {
    const std::string stage = "wait 8\ntap MainMenuItemView[0]/Button\nwait 2\n";
    struct Case {
        std::string script;
        std::string said;
    };
    const std::vector<Case> cases = {
        {stage + "tap Nothing/Here\nwait 60\n", "s.play:4: tap Nothing/Here: no object in the loaded scenes is named \"Nothing/Here\""},
        {stage + "drag Row[0]/MelodyItemView(Clone)[0] onto GameUIView(Clone)/Setting\nwait 60\n",
         "s.play:4: drag Row[0]/MelodyItemView(Clone)[0] onto GameUIView(Clone)/Setting: the drop onto RootUICanvas/ScreenLayer/GameUIView(Clone)/Setting misses every slot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::ofstream(dir_ / "s.play") << c.script;
        // What an earlier run left in the folder is replaced by this run's.
        fs::create_directories(dir_ / "out");
        std::ofstream(dir_ / "out" / "ads.jsonl") << "{\"earlier\": true}\n";
        Outcome run = Player({"play", "--script", "s.play", "--out", "out"});
        EXPECT_EQ(run.status, 1);
        ExpectCleanEnd(run);
        EXPECT_THAT(run.err, HasSubstr("groovlin: " + c.said));
        EXPECT_THAT(run.out, HasSubstr("Summary: level 1, "));
        EXPECT_THAT(ReadFile(dir_ / "out" / "screens.log"), HasSubstr("opened    screen  GameUIPresenter"));
        EXPECT_THAT(ReadFile(dir_ / "out" / "ads.jsonl"), Not(HasSubstr("earlier")));
        // A whole song up to the error, not the minute after it.
        Wav wav = ReadWav(dir_ / "out" / "song.wav");
        EXPECT_GT(wav.info.frames, 48000 * 10);
        EXPECT_LT(wav.info.frames, 48000 * 14);
    }
}

TEST_F(PlayerCommandLine, AMixPlaysLockedCharactersOfALockedLevelOnTheStageWithNoAdInTheSong) {
    // Level 3 and the plucker are locked in a fresh game; 32 seconds outlast the stage's own
    // interstitial clock (25 s and its 5 s warning), which with an ad would pause every sound.
    Outcome run = Player({"mix", "--level", "3", "--add", "0:plucker", "--add", "1:shuffler", "--remove", "20:plucker", "--seconds", "32",
                          "--out", "night.wav"});
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectCleanEnd(run);
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(run.out, testing::ContainsRegex(R"(plucker +slot 1 +joined at 0\.000 s, [0-9]+ restarts, left at 20\.000 s)"));
    EXPECT_THAT(run.out, testing::ContainsRegex(R"(shuffler +slot 2 +joined at 2\.500 s, [0-9]+ restarts, on stage at the end)"));
    // Every start on the level's 2.5-second beat, the shuffler's on every beat to the end.
    std::regex line(R"((?:^|\n) +([0-9.]+) s  slot ([0-9])  ([a-z]+)(?=\n))");
    std::vector<double> shuffler;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), line); it != std::sregex_iterator(); ++it) {
        double seconds = std::stod((*it)[1]);
        EXPECT_NEAR(std::fmod(seconds + 1e-6, 2.5), 0, 1e-3) << (*it)[0];
        if ((*it)[3] == "plucker") {
            EXPECT_LT(seconds, 20) << "the plucker is heard only until its slot is tapped";
        }
        if ((*it)[3] == "shuffler") shuffler.push_back(seconds);
    }
    std::vector<double> beats;
    for (double t = 2.5; t < 32; t += 2.5) beats.push_back(t);
    EXPECT_EQ(shuffler, beats);
    // No stretch of the song is silent, as it would be behind an ad.
    Wav wav = ReadWav(dir_ / "night.wav");
    ASSERT_EQ(wav.info.frames, 32 * 48000);
    for (int64_t from = 0; from + 4800 <= wav.info.frames; from += 4800) {
        int peak = 0;
        for (int64_t f = from; f < from + 4800; ++f) peak = std::max(peak, std::abs(static_cast<int>(wav.samples[static_cast<size_t>(2 * f)])));
        EXPECT_GT(peak, 0) << "silence from " << static_cast<double>(from) / 48000 << " s";
    }
    // The mix played a game of its own: the player's records and data folder are as they were.
    for (auto& entry : fs::directory_iterator(data_))
        EXPECT_THAT(entry.path().filename().string(), testing::AnyOf("groovlin.log", "groovlin.lock", "PlayerPrefs.sqlite")) << entry.path();
}

// Waits (a minute of real time at most) until `ready` holds, for runs under way in the background.
bool WaitFor(const std::function<bool()>& ready) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1); std::chrono::steady_clock::now() < until;) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

// The files of `folder` that are written beside their names (".tmp").
std::vector<std::string> TemporaryFiles(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(PlayerCommandLine, APlayerHoldsItsDataFolderAndAnInterruptedPlayLeavesTheEarlierFiles) {
    std::ofstream(dir_ / "long.play") << "wait 600\n";
    std::ofstream(dir_ / "ten.play") << "wait 10\n";
    const std::vector<std::string> outputs = {"song.wav", "screens.log", "ads.jsonl", "analytics.jsonl"};
    fs::create_directories(dir_ / "out");
    for (const auto& name : outputs) std::ofstream(dir_ / "out" / name) << "earlier " << name;
    // SIGKILL last: it leaves its temporary files behind, which nothing can remove.
    for (int sig : {SIGTERM, SIGINT, SIGKILL}) {
        SCOPED_TRACE(strsignal(sig));
        RunSettings first;
        first.name = "first";
        pid_t pid = Start({"play", "--script", "long.play", "--out", "out"}, first);
        // Under way: the game has loaded the player records.
        if (!WaitFor([&] { return ReadFile(data_ / "groovlin.log").find("Device Id: ") != std::string::npos; })) {
            kill(pid, SIGKILL);
            FAIL() << Wait(pid, first).err;
        }

        // A second player on the same data folder is refused before it touches anything.
        Outcome second = Player({"play", "--script", "ten.play", "--out", "other"});
        EXPECT_EQ(second.status, 1);
        EXPECT_EQ(second.err, "groovlin: The data folder " + data_.string() +
                                  " is in use by another groovlin run; wait for it to end, or give another --data-dir\n");
        EXPECT_FALSE(fs::exists(dir_ / "other"));
        EXPECT_THAT(ReadFile(data_ / "groovlin.log"), HasSubstr("Device Id: "));
        // Every output is being written beside its name.
        EXPECT_EQ(TemporaryFiles(dir_ / "out").size(), outputs.size());

        kill(pid, sig);
        EXPECT_EQ(Wait(pid, first).status, 128 + sig);
        for (const auto& name : outputs) EXPECT_EQ(ReadFile(dir_ / "out" / name), "earlier " + name) << name;
        if (sig != SIGKILL) {
            EXPECT_THAT(TemporaryFiles(dir_ / "out"), testing::IsEmpty());
        }
        // The system let go of the folder with the process, however it ended.
        Outcome after = Player({"levels"});
        EXPECT_EQ(after.status, 0) << after.err;
    }
}

TEST_F(PlayerCommandLine, AnInterruptedMixLeavesNeitherItsTemporaryFolderNorItsSong) {
    fs::create_directories(dir_ / "tmp");
    std::ofstream(dir_ / "song.wav") << "an earlier song";
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        RunSettings mix;
        mix.name = "mix";
        mix.temporary = dir_ / "tmp";
        pid_t pid = Start({"mix", "--level", "1", "--add", "0:drummer", "--seconds", "3600", "--out", "song.wav"}, mix);
        // Under way: the mix's game has its folder, with its SDK logs in it.
        if (!WaitFor([&] {
                std::error_code error;
                for (auto& folder : fs::directory_iterator(dir_ / "tmp", error))
                    if (fs::exists(folder.path() / "analytics.jsonl", error)) return true;
                return false;
            })) {
            kill(pid, SIGKILL);
            FAIL() << Wait(pid, mix).err;
        }
        kill(pid, sig);
        EXPECT_EQ(Wait(pid, mix).status, 128 + sig);
        EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
        EXPECT_THAT(TemporaryFiles(dir_), testing::IsEmpty());
        EXPECT_EQ(ReadFile(dir_ / "song.wav"), "an earlier song");
    }
}

TEST_F(PlayerCommandLine, AClosingSaveThatFailsEndsThePlayWithStatusOne) {
    std::ofstream(dir_ / "ten.play") << "wait 10\n";
    ASSERT_EQ(Player({"play", "--script", "ten.play", "--out", "out"}).status, 0);
    // Another program holds the store's write lock for the whole run.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data_ / "PlayerPrefs.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Outcome run = Player({"play", "--script", "ten.play", "--out", "out"});
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("groovlin: warning: the player records were not saved at the end: "));
    EXPECT_THAT(run.err, HasSubstr("database is locked"));
    ExpectCleanEnd(run);
}

TEST_F(PlayerCommandLine, AnOutputThatCannotBeWrittenKeepsTheEarlierFilesAndCostsNoRecords) {
    std::ofstream(dir_ / "ten.play") << "wait 10\n";
    fs::create_directories(dir_ / "out");
    std::ofstream(dir_ / "out" / "song.wav") << "an earlier song";
    // The disk fills up at 1 MB, half of the ten seconds' song.
    RunSettings full;
    full.maxFileBytes = 1 << 20;
    Outcome run = Player({"play", "--script", "ten.play", "--out", "out"}, full);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr("groovlin: Writing out/song.wav failed: "));
    EXPECT_THAT(run.err, HasSubstr(std::strerror(EFBIG)));
    ExpectCleanEnd(run);
    EXPECT_EQ(ReadFile(dir_ / "out" / "song.wav"), "an earlier song");
    EXPECT_THAT(TemporaryFiles(dir_ / "out"), testing::IsEmpty());
    // The session's records were saved all the same.
    EXPECT_THAT(run.out, testing::ContainsRegex("records saved [1-9]"));
    Outcome next = Player({});
    EXPECT_TRUE(std::regex_search(next.out, std::regex(R"(Loaded ([0-9]+) records \(\1 stored, 0 new\))"))) << next.out;
}

TEST_F(PlayerCommandLine, ADamagedStoreThatIsMovedAsideIsSaidAlsoWhenQuiet) {
    fs::create_directories(data_);
    const std::string damaged = "not a database, but the player's records all the same";
    std::ofstream(data_ / "PlayerPrefs.sqlite") << damaged;
    Outcome run = Player({"--quiet", "levels"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, HasSubstr("Garage Groove"));
    std::smatch kept;
    ASSERT_TRUE(std::regex_search(run.err, kept, std::regex(R"(groovlin: warning: the player records in \S+ were damaged and could not be read; the file is kept as (\S+), )")))
        << run.err;
    EXPECT_EQ(ReadFile(kept[1].str()), damaged);
}

TEST_F(PlayerCommandLine, ATableThatRejectsARowIsSaidByEveryJobThatReadsIt) {
    // The packaged resources, with a beat of 0 s for level 1.
    const fs::path packaged = fs::path(GROOVLIN_CONTENT_DIR) / "Resources";
    RunSettings tables;
    tables.resources = dir_ / "resources";
    fs::create_directories(tables.resources / "BlueprintData");
    for (auto& entry : fs::directory_iterator(packaged))
        if (entry.path().filename() != "BlueprintData") fs::create_symlink(entry.path(), tables.resources / entry.path().filename());
    for (auto& entry : fs::directory_iterator(packaged / "BlueprintData"))
        if (entry.path().filename() != "Level.csv") fs::create_symlink(entry.path(), tables.resources / "BlueprintData" / entry.path().filename());
    std::string levels = ReadFile(packaged / "BlueprintData" / "Level.csv");
    const std::string beat = "\",4.0,SoundTrackManagerBaseOnFixedBeatTime,GameUIView,,,";
    ASSERT_NE(levels.find(beat), std::string::npos);
    levels.replace(levels.find(beat), beat.size(), "\",0,SoundTrackManagerBaseOnFixedBeatTime,GameUIView,,,");
    std::ofstream(tables.resources / "BlueprintData" / "Level.csv") << levels;
    std::ofstream(dir_ / "ten.play") << "wait 10\n";

    const std::string said =
        "groovlin: warning: the design table Level.csv was not read whole: LevelBlueprint rejects level 1: BeatTime is 0, not a positive "
        "number of seconds\n";
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const std::vector<Case> cases = {
        {{"--quiet", "levels"}, 0},
        {{"characters"}, 0},
        {{"mix", "--level", "1", "--add", "0:drummer"}, 2},
        {{"--quiet", "mix", "--level", "2", "--add", "0:drummer", "--seconds", "1", "--out", "two.wav"}, 0},
        {{"--quiet", "play", "--script", "ten.play", "--out", "out"}, 0},
    };
    for (const auto& c : cases) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        Outcome run = Player(c.args, tables);
        EXPECT_EQ(run.status, c.status) << run.err;
        ExpectCleanEnd(run);
        // Once, though the mix reads the tables twice (before its game and in it).
        ASSERT_NE(run.err.find(said), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(said, run.err.find(said) + 1), std::string::npos) << run.err;
        if (c.status == 2) {
            EXPECT_THAT(run.err, HasSubstr("Unknown level \"1\"; the levels are 2, 3"));
        }
        if (c.args.back() == "levels") {
            EXPECT_THAT(run.out, Not(HasSubstr("Garage Groove")));
        }
    }
}

TEST(ColourTags, BecomeTerminalColoursOrAreDropped) {
    const std::string tagged = "a <color=#FF8000>warm</color> b";
    EXPECT_EQ(app::RenderColorTags(tagged, false), "a warm b");
    EXPECT_EQ(app::RenderColorTags(tagged, true), "a \x1b[38;2;255;128;0mwarm\x1b[39m b");
    // Nested tags restore the outer colour; what is not a whole tag is left as it is.
    EXPECT_EQ(app::RenderColorTags("<color=#000001>x<color=#000002>y</color>z</color>", true),
              "\x1b[38;2;0;0;1mx\x1b[38;2;0;0;2my\x1b[38;2;0;0;1mz\x1b[39m");
    for (const char* text : {"<color=#12345>x", "</color>", "<color=#GGGGGG>x</color>", "a < b"})
        EXPECT_EQ(app::RenderColorTags(text, false), text);
}

} // namespace
