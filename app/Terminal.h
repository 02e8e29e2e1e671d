// The player's side of the user's terminal: reports on stdout, diagnostics on stderr, a progress bar
// that is drawn only on a terminal, and the colour tags of the kit's log rendered or dropped.
// Safe from any thread: kit log lines can come from the thread pool while the main thread draws.
#pragma once

#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

namespace app {

// Rewrites every "<color=#RRGGBB>text</color>" in `text` as a 24-bit terminal colour when `color`
// is set, else drops the tags and keeps the text. Anything that is not a whole tag stays as it is.
std::string RenderColorTags(std::string_view text, bool color);

// Whether the file descriptor is a terminal, and whether colour may be used on it (a terminal, and
// NO_COLOR unset or empty).
bool IsTerminal(int fd);
bool ColorAllowed(int fd);

struct TerminalSettings {
    // Silences the reports and the progress bar; diagnostics still go to stderr.
    bool quiet = false;
    // stderr is a terminal: the progress bar may be drawn.
    bool progress = false;
    // Colour on stderr.
    bool color = false;
};

class Terminal {
public:
    Terminal(std::ostream& out, std::ostream& err, TerminalSettings settings);

    const TerminalSettings& settings() const { return settings_; }

    // One line of the report (no newline in `line`), written and flushed at once so a reader of a
    // pipe sees it as it happens.
    void Report(std::string_view line);
    // A line that is the job's output itself (a listing): written even when quiet.
    void Output(std::string_view line);
    // One diagnostic line on stderr, colour tags rendered or dropped.
    void Diagnostic(std::string_view line);
    // "groovlin: warning: ..." on stderr.
    void Warning(std::string_view text);

    // Draws the bar at `fraction` (0 to 1) when the bar is allowed; redraws only on a new percent.
    void Progress(double fraction);
    // Moves past a drawn bar so that what follows starts on a line of its own.
    void EndProgress();

private:
    void ClearBarLocked();

    std::mutex mutex_;
    std::ostream& out_;
    std::ostream& err_;
    TerminalSettings settings_;
    int shownPercent_ = -1;  // the percentage on the bar, -1 when no bar is on the line
};

} // namespace app
