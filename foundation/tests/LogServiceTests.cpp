/*
 * Checks what the log service writes to the console, and with which severity. Each test opens a
 * ConsoleCapture before it logs and then compares the captured entries, so order, type and text
 * are all covered. Levels, colour tags and exceptions take separate paths through the service and
 * are tested apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/utility/Exceptions.h"
#include "foundation/log/LogService.h"
#include "platform/core/Console.h"

using foundation::LogLevel;
using foundation::LogService;
using platform::ConsoleCapture;
using platform::LogType;

TEST(LogService, WritesEachLevelWithItsSeverityUnchanged) {
    ConsoleCapture capture;
    LogService log;
    log.Init();
    log.Log("plain");
    log.Log("info", LogLevel::LOG);
    log.Log("warn", LogLevel::WARNING);
    log.Log("err", LogLevel::ERROR);
    // Log accepts this level but writes nothing for it, so the expected list goes straight from
    // "err" to "w2". Exceptions are written through the Exception method instead.
    log.Log("dropped", LogLevel::EXCEPTION);
    log.Warning("w2");
    log.Error("e2");

    auto entries = capture.Entries();
    std::vector<std::pair<LogType, std::string>> got;
    for (auto& e : entries) got.emplace_back(e.type, e.text);
    std::vector<std::pair<LogType, std::string>> want{
        {LogType::Info, "--Init Log service!--"}, {LogType::Info, "plain"}, {LogType::Info, "info"},
        {LogType::Warning, "warn"}, {LogType::Error, "err"}, {LogType::Warning, "w2"}, {LogType::Error, "e2"},
    };
    EXPECT_EQ(got, want);
}

TEST(LogService, LevelOutsideTheEnumerationFailsNamingTheParameterAndWritesNothing) {
    ConsoleCapture capture;
    LogService log;
    // Zero is outside the range too, so a value-initialized level is refused and not treated as
    // LOG.
    for (int32_t bad : {0, 5, -1}) {
        try {
            log.Log("never", static_cast<LogLevel>(bad));
            // A non-fatal failure, so the remaining values are still tried.
            ADD_FAILURE() << "level " << bad << " was accepted";
        } catch (const foundation::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "logLevel");
            EXPECT_EQ(e.ActualValue(), std::to_string(bad));
        }
    }
    EXPECT_TRUE(capture.Entries().empty());
}

TEST(LogService, ColourTagsUseTruncatedClampedChannels) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::optional<platform::Color> color;
        const char* digits;
    };
    // Each channel is clamped to 0..1, multiplied by 255 and truncated. So 0.999 gives 254.7 and
    // FE, 0.004 gives 1.02 and 01, and 0.0039 gives 0.99 and 00. Clamping has to come before the
    // conversion, since turning an out-of-range float into an integer is undefined; NaN ends up as
    // 00. No colour at all means white.
    const Case cases[] = {
        {std::nullopt, "FFFFFF"},
        {platform::Color{0, 1, 0, 1}, "00FF00"},
        {platform::Color{0.5f, 0, 0, 0}, "7F0000"},  // 127.5 truncates; alpha 0 still writes
        {platform::Color{1, 1, 1, 1}, "FFFFFF"},
        {platform::Color{2.0f, -1.0f, 1e30f, 1}, "FF00FF"},
        {platform::Color{nan, inf, -inf, 1}, "00FF00"},
        {platform::Color{0.999f, 0.004f, 0.0039f, 1}, "FE0100"},
    };
    LogService log;
    for (const auto& c : cases) {
        // A capture for each case keeps the count at one entry.
        ConsoleCapture capture;
        log.LogWithColor("text", c.color);
        auto entries = capture.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].type, LogType::Info);
        EXPECT_EQ(entries[0].text, std::string("<color=#") + c.digits + ">text</color>");
    }
}

TEST(LogService, ExceptionWithMessageWritesTheMessageFirst) {
    ConsoleCapture capture;
    LogService log;
    std::runtime_error error("disk full");
    log.Exception(error, "while saving");
    log.Exception(error);
    auto entries = capture.Entries();
    // Two calls give three entries: the call with a message writes an Error line and then the
    // exception, the other only the exception.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type, LogType::Error);
    EXPECT_EQ(entries[0].text, "while saving");
    EXPECT_EQ(entries[1].type, LogType::Exception);
    EXPECT_NE(entries[1].text.find("disk full"), std::string::npos);
    EXPECT_EQ(entries[2].type, LogType::Exception);
}
