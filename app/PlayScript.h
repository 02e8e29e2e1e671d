// The script of player actions that `groovlin play` runs: a text file of one action a line, read
// whole before the run so a fault in any line shows before the game starts. The format is
// described in content/play/README.md and in `groovlin play --help`.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A name path of a scene object: names from a parent down to the object, '/' between them, each
// name optionally followed by [N], the N-th (from 0) of the siblings with that name. A path that
// starts with '/' begins at a scene's root; otherwise its first name may be any ancestor.
struct ObjectPath {
    struct Step {
        std::string name;
        std::optional<int> index;
        friend bool operator==(const Step&, const Step&) = default;
    };
    bool fromRoot = false;
    std::vector<Step> steps;
    std::string text;  // as written
};

enum class ScriptAction { Wait, Tap, Drag, Back, Pause, NetworkOff, NetworkOn };

struct ScriptLine {
    int number = 0;     // line in the file, from 1
    std::string text;   // the action as written, without its comment
    ScriptAction action = ScriptAction::Wait;
    double seconds = 0;  // Wait, Pause
    ObjectPath object;   // Tap: what is tapped; Drag: what is dragged
    ObjectPath target;   // Drag: what it is dropped onto
};

struct Script {
    std::string source;  // the file's name, for messages
    std::vector<ScriptLine> lines;
};

// A line that cannot be read or carried out; the message starts with "SOURCE:LINE: ".
class ScriptError : public std::runtime_error {
public:
    ScriptError(const std::string& source, int line, const std::string& message);
    int line() const { return line_; }

private:
    int line_;
};

// Waits and pauses of a script add up to at most this many seconds (one hour, as for a mix).
constexpr double kMaxScriptSeconds = 3600;

// Reads a script; throws ScriptError naming the first line that does not read.
Script ParseScript(std::string_view text, const std::string& source);
// Reads the file; throws UsageError when it cannot be read, ScriptError for a bad line.
Script LoadScript(const std::filesystem::path& file);
// Throws std::invalid_argument saying what is wrong with the path.
ObjectPath ParseObjectPath(std::string_view text);

// The format in a few lines, for --help.
extern const char* const kScriptFormatHelp;

} // namespace app
