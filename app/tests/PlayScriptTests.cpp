// The play script's reader: what each kind of line reads as, and the errors that name the line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlayScript.h"

namespace {

using app::ObjectPath;
using app::ScriptAction;
using ::testing::HasSubstr;

// A line and what it must read as; what the action does not use stays 0 or empty.
struct GoodLine {
    const char* text;
    ScriptAction action;
    double seconds;
    const char* object;
    const char* target;
};

TEST(PlayScript, ReadsEveryKindOfLine) {
    // A # after a space opens a comment but is part of the name in Score#1, and names may hold
    // spaces. Case matters, so Onto Me is a name and the lower-case onto separates the two paths.
    const std::vector<GoodLine> cases = {
        {"wait 2", ScriptAction::Wait, 2, "", ""},
        {"  wait 0.25s   # the intro", ScriptAction::Wait, 0.25, "", ""},
        {"wait 0", ScriptAction::Wait, 0, "", ""},
        {"pause 3", ScriptAction::Pause, 3, "", ""},
        {"tap OpenPopup", ScriptAction::Tap, 0, "OpenPopup", ""},
        {"tap Panel/Close Button", ScriptAction::Tap, 0, "Panel/Close Button", ""},
        {"tap Score#1", ScriptAction::Tap, 0, "Score#1", ""},
        {"drag Tray/Character[2] onto Stage/Slot[0]", ScriptAction::Drag, 0, "Tray/Character[2]", "Stage/Slot[0]"},
        {"drag Onto Me onto Slot", ScriptAction::Drag, 0, "Onto Me", "Slot"},
        {"back", ScriptAction::Back, 0, "", ""},
        {"network off", ScriptAction::NetworkOff, 0, "", ""},
        {"network on # again", ScriptAction::NetworkOn, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The heading and the blank line yield no script line but still count, so the line under
        // test is number 3.
        auto script = app::ParseScript(std::string("# heading\n\n") + c.text + "\n", "t.play");
        // Fatal on failure, because lines[0] below needs an element.
        ASSERT_EQ(script.lines.size(), 1u);
        const auto& line = script.lines[0];
        EXPECT_EQ(line.number, 3);
        EXPECT_EQ(line.action, c.action);
        EXPECT_DOUBLE_EQ(line.seconds, c.seconds);
        EXPECT_EQ(line.object.text, c.object);
        EXPECT_EQ(line.target.text, c.target);
    }
}

TEST(PlayScript, PathsHoldNamesIndexesAndARootMark) {
    ObjectPath path = app::ParseObjectPath("/Canvas/List/Row(Clone)[12]/Body");
    // The leading slash only sets fromRoot; it adds no empty step, which leaves four.
    EXPECT_TRUE(path.fromRoot);
    ASSERT_EQ(path.steps.size(), 4u);
    // Square brackets are split off as the index, while the round ones stay in the name.
    EXPECT_EQ(path.steps[2], (ObjectPath::Step{"Row(Clone)", 12}));
    // A step without an index holds nullopt, which keeps it apart from index 0.
    EXPECT_EQ(path.steps[3], (ObjectPath::Step{"Body", std::nullopt}));
    EXPECT_FALSE(app::ParseObjectPath("Body").fromRoot);
}

// A line and a part of the message that its error must hold.
struct BadLine {
    const char* text;
    const char* said;
};

TEST(PlayScript, BadLinesAreErrorsNamingTheLine) {
    // Numbers have to be finite and not negative: 1e400 is beyond the range of a double, and nan
    // is refused like a word. 3601 reads as a number but is one second over the limit.
    const std::vector<BadLine> cases = {
        {"jump 3", "unknown command \"jump\""},
        {"Wait 3", "unknown command \"Wait\""},
        {"wait", "wait: missing the number of seconds"},
        {"wait soon", "wait: \"soon\" is not a number of seconds"},
        {"wait -1", "not a number of seconds"},
        {"wait 1e400", "not a number of seconds"},
        {"wait nan", "not a number of seconds"},
        {"wait 2 3", "wait: unexpected \"3\""},
        {"wait 3601", "more than the 3600"},
        {"pause x", "pause: \"x\" is not a number"},
        {"tap", "tap: missing the name path"},
        {"tap A//B", "empty name"},
        {"tap A/", "empty name"},
        {"tap Row[x]", "[x] is no index"},
        {"tap Row[-1]", "is no index"},
        {"tap [2]", "no name with an index"},
        {"drag", "drag: missing the name path of the object to drag"},
        {"drag A B", "expected \"drag PATH onto PATH\""},
        {"drag A onto", "missing the name path of the object to drop onto"},
        {"drag onto B", "missing the name path of the object to drag"},
        {"back now", "back: unexpected \"now\""},
        {"network", "network: missing on or off"},
        {"network down", "expected on or off, got \"down\""},
        {"network off now", "unexpected \"now\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // The wait and the note put the bad line third; it also has no newline after it, so
            // the last line is checked without one.
            app::ParseScript(std::string("wait 1\n# note\n") + c.text, "my.play");
            // Reached only when nothing was thrown. It does not stop the loop, so the remaining
            // cases still run.
            ADD_FAILURE() << "read without an error";
        } catch (const app::ScriptError& e) {
            EXPECT_EQ(e.line(), 3);
            EXPECT_THAT(e.what(), HasSubstr("my.play:3: "));
            EXPECT_THAT(e.what(), HasSubstr(c.said));
        }
    }
}

TEST(PlayScript, WaitsAndPausesTogetherLastAtMostAnHour) {
    // Neither line is too long by itself; the sum, 3600, is exactly the most allowed.
    EXPECT_EQ(app::ParseScript("wait 1800\npause 1800\n", "s").lines.size(), 2u);
    try {
        app::ParseScript("wait 1800\npause 1800\nwait 1\n", "s");
        ADD_FAILURE() << "read without an error";
    } catch (const app::ScriptError& e) {
        // The error names the line that takes the sum over the limit, 3600 + 1, not the longer
        // ones before it.
        EXPECT_EQ(e.line(), 3);
        EXPECT_THAT(e.what(), HasSubstr("3601 seconds"));
    }
}

} // namespace
