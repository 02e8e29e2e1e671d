/*
 * Checks snake-case conversion, MD5 file digests and JSON output against fixed expected results.
 * Conversion and digest cases share one table of callables, run by a single loop that prints the
 * row's label on failure. The fixture gives a test its own temporary folder, fills it with the
 * files a case needs and deletes it afterwards. The JSON test touches no files and relies on a
 * struct described through Boost.Describe.
 */
#include <gtest/gtest.h>

#include <boost/describe.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/text/MD5Utils.h"
#include "foundation/text/StringExtension.h"
#include "platform/core/Console.h"

namespace fs = std::filesystem;
using foundation::MD5Utils;
using foundation::StringExtension;

namespace {

class TextTimeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Test cases run as separate processes side by side, so the folder is per process.
        dir_ = fs::temp_directory_path() / ("groovlin-texttime-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    // Deletes the folder with whatever the test wrote; remove_all does not throw when the folder
    // is already gone.
    void TearDown() override { fs::remove_all(dir_); }

    // The stream is a temporary, so it is flushed and closed at the end of its statement and the
    // file is complete before the path is returned. Binary mode keeps the bytes exact, which the
    // digests depend on.
    std::string Write(const std::string& name, const std::string& content) {
        auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    // Creates nothing, so a name that was never written gives the path of a missing file.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

struct Sample {
    std::string Name;
    int Count = 0;
    std::vector<double> Values;
    std::map<std::string, bool> Flags;
};
// The empty parentheses say there are no base classes. The order of the names here does not show
// in the JSON, which sorts members by name.
BOOST_DESCRIBE_STRUCT(Sample, (), (Name, Count, Values, Flags))

} // namespace

TEST_F(TextTimeFiles, TextAndDigestCases) {
    struct Case {
        std::string what;
        std::function<std::string()> run;
        std::string expected;
    };
    // The string is captured by value, so the conversion runs in the loop and not while the table
    // is built.
    auto snake = [](std::string s) { return [s] { return StringExtension::ToSnakeCase(s); }; };
    auto md5 = [](std::string path) { return [path] { return MD5Utils::GetMD5HashFromFile(path); }; };
    // A capital gets an underscore before it unless it comes first, whatever its neighbours are:
    // "ABTest" gives "a_b_test", and "Level_Start" gets a second underscore. The Write calls run
    // while the table is built, so the files exist before the loop starts.
    const std::vector<Case> cases = {
        {"pascal case", snake("LevelStart"), "level_start"},
        {"capital run", snake("ABTest"), "a_b_test"},
        {"camel case", snake("levelStart"), "level_start"},
        {"already lower", snake("level_start"), "level_start"},
        {"first capital only", snake("Level"), "level"},
        {"empty", snake(""), ""},
        {"underscore", snake("_"), "_"},
        {"digits stay", snake("Level2Start"), "level2_start"},
        {"capital after underscore", snake("Level_Start"), "level__start"},
        {"invariant capital I", snake("AdImpression"), "ad_impression"},
        {"non-ASCII capitals", snake("ÉtéÀÖl"), "été_à_öl"},
        {"Greek capital", snake("aΣb"), "a_σb"},
        {"titlecase, Roman numeral and circled letter are no capitals", snake("LevelǅⅡⒶ"), "levelǆⅱⓐ"},
        {"capitals without a lower case", snake("a𝐀b"), "a_𝐀b"},
        {"invalid UTF-8 kept", snake("A\xFF" "B"), "a\xFF_b"},
        {"empty file", md5(Write("empty.bin", "")), "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", md5(Write("abc.txt", "abc")), "900150983CD24FB0D6963F7D28E17F72"},
        {"larger than one read", md5(Write("big.bin", std::string(200'000, 'x'))), "4B98146705D4B0B98B758A78FF6FB73F"},
        {"missing file", md5(Path("nope.zip")), ""},
        {"directory", md5(dir_.string()), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
}

TEST_F(TextTimeFiles, UnreadableFileIsLoggedAndNeverMatches) {
    std::string present = Write("a.zip", "abc");
    platform::ConsoleCapture console;
    struct Case {
        std::string file;
        std::string hash;
        bool matches;
    };
    const std::vector<Case> cases = {
        {present, "900150983CD24FB0D6963F7D28E17F72", true},
        {present, "900150983cd24fb0d6963f7d28e17f72", false},  // letter case counts
        {present, "", false},
        {Path("missing.zip"), "", false},  // empty digest of a missing file is no match
        {Path("missing.zip"), "900150983CD24FB0D6963F7D28E17F72", false},
        {dir_.string(), "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MD5Utils::HashMatches(c.file, c.hash), c.matches) << c.file << " " << c.hash;

    auto errors = console.Texts(platform::LogType::Exception);
    // The two missing-file rows and the directory row log one exception each; mismatches on a
    // readable file log none.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("missing.zip"), std::string::npos) << errors[0];
}

TEST(TextTime, ToJsonIsCompactWithMembersByName) {
    // The whole number 2 is stored as a double and must come out as 2.0, while the int 3 stays 3.
    Sample s{"mix", 3, {0.5, 2}, {{"on", true}}};
    EXPECT_EQ(StringExtension::ToJson(s), R"({"Count":3,"Flags":{"on":true},"Name":"mix","Values":[0.5,2.0]})");
    EXPECT_EQ(StringExtension::ToJson(std::string("a\"b")), R"("a\"b")");
}
