/*
 * Turns script text into a Script of typed lines. LoadScript reads the file and passes its text to
 * ParseScript, which cuts it into lines, drops comments and blank lines and gives the rest to
 * ParseLine. That picks the action by its first word and reads the arguments through ParseSeconds,
 * RequirePath and ParseObjectPath. These helpers report a fault as std::invalid_argument without a
 * position; ParseScript catches it and throws a ScriptError with the source and line number. The
 * first bad line ends the parse, so a caller gets a whole Script or none.
 */
#include "PlayScript.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "ExitCodes.h"
#include "blueprint/converters/NumberText.h"

namespace app {

const char* const kScriptFormatHelp =
    "Script: one action a line; '#' starts a comment, blank lines are skipped.\n"
    "  wait SECONDS             let SECONDS of game time pass, frame by frame (a time scale of 0 does not stop it)\n"
    "  tap PATH                 tap the middle of the object PATH through the UI input dispatcher\n"
    "  drag PATH onto PATH      drag the first object onto the second and let go there\n"
    "  back                     press the back key\n"
    "  pause SECONDS            send the application to the background for SECONDS, then back\n"
    "  network off | network on switch the network off or on\n"
    "PATH: object names from a parent down, '/' between them (Panel/Close); Name[N] is the N-th\n"
    "(from 0) of the siblings of that name; a leading '/' starts at a scene's root.";

namespace {

using blueprint::TrimWhiteSpace;

// The line without its comment: '#' at the start or after a blank.
std::string_view StripComment(std::string_view line) {
    // A '#' inside a word belongs to the word, so "tap Row#2 # note" is cut to "tap Row#2 " and
    // the name survives.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

// The first word and the rest, both trimmed.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
    // Expects text without leading blanks; with one, the first word would come out empty. A single
    // word leaves the rest empty, which callers read as a missing argument.
    auto end = text.find_first_of(" \t");
    if (end == std::string_view::npos) return {text, {}};
    return {text.substr(0, end), TrimWhiteSpace(text.substr(end))};
}

// Reads one word as seconds, with or without a unit: "2.5" and "2.5s" both give 2.5. The command
// is passed in for the messages only.
double ParseSeconds(std::string_view command, std::string_view text) {
    if (text.empty()) throw std::invalid_argument(fmt::format("{}: missing the number of seconds", command));
    std::string_view number = text;
    // Only one 's' is taken off, so "2ss" leaves "2s", which the check of the end position below
    // refuses.
    if (number.size() > 1 && number.back() == 's') number.remove_suffix(1);
    double value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so "2x" is
    // caught by comparing the end. It also reads "inf" and "nan", which is why the value must be
    // finite.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value) || value < 0)
        throw std::invalid_argument(fmt::format("{}: \"{}\" is not a number of seconds (0 or more)", command, text));
    // Exactly kMaxScriptSeconds passes. This looks at one line alone; ParseScript checks the sum.
    if (value > kMaxScriptSeconds)
        throw std::invalid_argument(fmt::format("{}: {} seconds is more than the {} a script may last", command, text, kMaxScriptSeconds));
    return value;
}

// Handles empty text itself so that the message can say which path is missing; other faults of the
// path get the command put in front of them.
ObjectPath RequirePath(std::string_view command, std::string_view what, std::string_view text) {
    if (text.empty()) throw std::invalid_argument(fmt::format("{}: missing {}", command, what));
    try {
        return ParseObjectPath(text);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(fmt::format("{}: {}", command, e.what()));
    }
}

void RequireNothingMore(std::string_view command, std::string_view rest) {
    if (!rest.empty()) throw std::invalid_argument(fmt::format("{}: unexpected \"{}\" after it", command, rest));
}

// Expects a trimmed, non-empty action without its comment. The number is left at 0 for ParseScript
// to fill in. Commands are matched by exact case, so "Tap" is unknown.
ScriptLine ParseLine(std::string_view text) {
    ScriptLine line;
    line.text = std::string(text);
    auto [command, rest] = SplitWord(text);
    if (command == "wait" || command == "pause") {
        line.action = command == "wait" ? ScriptAction::Wait : ScriptAction::Pause;
        auto [number, more] = SplitWord(rest);
        line.seconds = ParseSeconds(command, number);
        RequireNothingMore(command, more);
    } else if (command == "tap") {
        line.action = ScriptAction::Tap;
        // The whole rest is the path, not just its next word, because object names may hold
        // blanks: "tap Main Menu/Play" has the steps "Main Menu" and "Play".
        line.object = RequirePath(command, "the name path of the object to tap", rest);
    } else if (command == "drag") {
        line.action = ScriptAction::Drag;
        // " onto " splits the two paths; a name may hold blanks, so the last one counts.
        size_t onto = std::string_view::npos;
        // Keeps the last "onto" that stands as a word. For "Monto onto Slot" the match at 1 has
        // 'M' before it and is passed over; the one at 6 counts, giving "Monto" and "Slot" after
        // trimming.
        for (size_t at = rest.find("onto"); at != std::string_view::npos; at = rest.find("onto", at + 1)) {
            // The start and end of the text count as word edges, so "drag onto Slot" finds its
            // separator with nothing before it and RequirePath can say which path is missing.
            bool before = at == 0 || rest[at - 1] == ' ' || rest[at - 1] == '\t';
            bool after = at + 4 == rest.size() || rest[at + 4] == ' ' || rest[at + 4] == '\t';
            if (before && after) onto = at;
        }
        if (onto == std::string_view::npos) {
            if (rest.empty()) throw std::invalid_argument("drag: missing the name path of the object to drag");
            throw std::invalid_argument("drag: expected \"drag PATH onto PATH\"");
        }
        line.object = RequirePath(command, "the name path of the object to drag", TrimWhiteSpace(rest.substr(0, onto)));
        line.target = RequirePath(command, "the name path of the object to drop onto", TrimWhiteSpace(rest.substr(onto + 4)));
    } else if (command == "back") {
        line.action = ScriptAction::Back;
        RequireNothingMore(command, rest);
    } else if (command == "network") {
        auto [state, more] = SplitWord(rest);
        if (state == "off") {
            line.action = ScriptAction::NetworkOff;
        } else if (state == "on") {
            line.action = ScriptAction::NetworkOn;
        } else if (state.empty()) {
            throw std::invalid_argument("network: missing on or off");
        } else {
            throw std::invalid_argument(fmt::format("network: expected on or off, got \"{}\"", state));
        }
        RequireNothingMore(fmt::format("network {}", state), more);
    } else {
        throw std::invalid_argument(
            fmt::format("unknown command \"{}\" (the commands: wait, tap, drag, back, pause, network)", command));
    }
    return line;
}

} // namespace

ScriptError::ScriptError(const std::string& source, int line, const std::string& message)
    : std::runtime_error(fmt::format("{}:{}: {}", source, line, message)), line_(line) {}

// Splits at each '/', so "/Canvas/Row[2]" gives fromRoot and the steps "Canvas" and "Row" with
// index 2. The result has at least one step, which the matching in ScriptRunner relies on.
ObjectPath ParseObjectPath(std::string_view text) {
    ObjectPath path;
    path.text = std::string(text);
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '/') {
        path.fromRoot = true;
        rest.remove_prefix(1);
    }
    while (true) {
        auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        // Refuses "", "/", "A//B" and "A/": in the last, the slash after A leaves an empty rest
        // for the next pass.
        if (part.empty()) throw std::invalid_argument(fmt::format("\"{}\" has an empty name in it", text));
        ObjectPath::Step step;
        if (part.back() == ']') {
            // Only the last bracket pair is the index: "A[1][2]" is the name "A[1]" with index 2.
            // A bracket at position 0 would leave no name.
            auto open = part.rfind('[');
            if (open == std::string_view::npos || open == 0)
                throw std::invalid_argument(fmt::format("\"{}\": \"{}\" is no name with an index such as Row[2]", text, part));
            // For "Row[2]" the size is 6 and the bracket is at 3, so 6 - 3 - 2 = 1 character is
            // taken, the "2".
            std::string_view digits = part.substr(open + 1, part.size() - open - 2);
            int index = -1;
            auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            // from_chars accepts a minus sign, hence the test below 0; a number too large for an
            // int comes back as an error.
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || index < 0)
                throw std::invalid_argument(fmt::format("\"{}\": [{}] is no index (0 or more)", text, digits));
            step.index = index;
            part = part.substr(0, open);
        }
        step.name = std::string(part);
        path.steps.push_back(std::move(step));
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return path;
}

Script ParseScript(std::string_view text, const std::string& source) {
    Script script;
    script.source = source;
    double seconds = 0;
    int number = 0;
    size_t start = 0;
    // The bound includes text.size() so that what follows the last newline is a line too, even
    // when empty. Without a further newline, start moves to size + 1, which ends the loop.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        std::string_view raw = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the file.
        ++number;
        std::string_view action = TrimWhiteSpace(StripComment(raw));
        if (action.empty()) continue;
        ScriptLine line;
        try {
            line = ParseLine(action);
        } catch (const std::invalid_argument& e) {
            throw ScriptError(source, number, e.what());
        }
        line.number = number;
        // Actions other than wait and pause carry 0 seconds, so they can be added without asking.
        // Two lines "wait 2000" each pass ParseSeconds, but the second brings the sum to 4000 and
        // is refused here.
        seconds += line.seconds;
        if (seconds > kMaxScriptSeconds)
            throw ScriptError(source, number, fmt::format("the waits and pauses up to here last {:g} seconds, more than the {} a script may last",
                                                          seconds, kMaxScriptSeconds));
        script.lines.push_back(std::move(line));
    }
    return script;
}

Script LoadScript(const std::filesystem::path& file) {
    std::error_code error;
    // Checked first because a folder can open as a stream on some systems and then yield no text,
    // which would pass for an empty script. The error_code form does not throw; a path that cannot
    // be examined goes on to the open below.
    if (std::filesystem::is_directory(file, error)) throw UsageError("Cannot read the script " + file.string() + ": it is a folder");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw UsageError("Cannot read the script " + file.string() + ": it does not exist or cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file parses to a Script without lines, which is not an error.
    return ParseScript(text.str(), file.string());
}

} // namespace app
