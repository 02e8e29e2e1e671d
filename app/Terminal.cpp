/*
 * Writes lines to an output and an error stream and keeps a one-line progress bar from getting
 * mixed into them. Every write to the streams happens under the mutex; a line first erases a drawn
 * bar, and the next progress report draws it again below. The mutex is not recursive, so Report
 * and Warning leave the locking to the Output and Diagnostic they call. The settings are fixed at
 * construction and are read without the lock.
 */
#include "Terminal.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace app {

namespace {

constexpr std::string_view kOpenPrefix = "<color=#";
constexpr std::string_view kClose = "</color>";
constexpr int kBarWidth = 40;

// The colour of an opening tag at the start of `text`, and the tag's length; 0 when it is not one.
size_t ParseOpenTag(std::string_view text, unsigned& rgb) {
    // The prefix's 8 characters, six hex digits and the closing bracket make 15.
    constexpr size_t length = kOpenPrefix.size() + 6 + 1;
    if (text.size() < length || text.substr(0, kOpenPrefix.size()) != kOpenPrefix || text[length - 1] != '>') return 0;
    rgb = 0;
    for (size_t i = kOpenPrefix.size(); i < length - 1; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c)) return 0;
        // Each digit moves the value up four bits, so FFC000 ends as 0xFFC000 with red in the top
        // byte, where Foreground looks for it.
        rgb = rgb * 16 + static_cast<unsigned>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return length;
}

std::string Foreground(unsigned rgb) { return fmt::format("\x1b[38;2;{};{};{}m", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

constexpr std::string_view kDefaultForeground = "\x1b[39m";

} // namespace

std::string RenderColorTags(std::string_view text, bool color) {
    std::string out;
    out.reserve(text.size());
    std::vector<unsigned> open;  // the colours of the tags not closed yet, innermost last
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            unsigned rgb = 0;
            if (size_t n = ParseOpenTag(text.substr(i), rgb)) {
                open.push_back(rgb);
                if (color) out += Foreground(rgb);
                i += n;
                continue;
            }
            // A closing tag with no open one is copied through as text.
            if (!open.empty() && text.substr(i, kClose.size()) == kClose) {
                open.pop_back();
                // The terminal keeps no stack of colours, so leaving an inner tag has to send the
                // enclosing colour again.
                if (color) out += open.empty() ? std::string(kDefaultForeground) : Foreground(open.back());
                i += kClose.size();
                continue;
            }
        }
        out += text[i++];
    }
    // A tag left open must not colour what is printed after this text.
    if (color && !open.empty()) out += kDefaultForeground;
    return out;
}

bool IsTerminal(int fd) { return isatty(fd) == 1; }

bool ColorAllowed(int fd) {
    const char* noColor = std::getenv("NO_COLOR");
    return IsTerminal(fd) && !(noColor && *noColor);
}

Terminal::Terminal(std::ostream& out, std::ostream& err, TerminalSettings settings)
    : out_(out), err_(err), settings_(settings) {}

// The caller holds the mutex.
void Terminal::ClearBarLocked() {
    if (shownPercent_ < 0) return;
    // The widest bar, at 100%, takes 1 + 40 + 2 + 4 = 47 columns, so 48 blanks cover it.
    err_ << "\r" << std::string(kBarWidth + 8, ' ') << "\r" << std::flush;
    // Makes the next Progress call draw even if the percent is the same as before.
    shownPercent_ = -1;
}

void Terminal::Report(std::string_view line) {
    if (settings_.quiet) return;
    Output(line);
}

void Terminal::Output(std::string_view line) {
    std::lock_guard lock(mutex_);
    ClearBarLocked();
    out_ << line << '\n' << std::flush;
}

void Terminal::Diagnostic(std::string_view line) {
    std::lock_guard lock(mutex_);
    ClearBarLocked();
    err_ << RenderColorTags(line, settings_.color) << '\n' << std::flush;
}

void Terminal::Warning(std::string_view text) {
    if (settings_.color) {
        Diagnostic(fmt::format("groovlin: <color=#FFC000>warning:</color> {}", text));
    } else {
        Diagnostic(fmt::format("groovlin: warning: {}", text));
    }
}

void Terminal::Progress(double fraction) {
    if (settings_.quiet || !settings_.progress) return;
    // Written as a negation so that NaN becomes 0 too; converting it to int would be undefined.
    if (!(fraction >= 0)) fraction = 0;
    if (fraction > 1) fraction = 1;
    int percent = static_cast<int>(fraction * 100);
    std::lock_guard lock(mutex_);
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    // Rounds down: 37% fills 37 * 40 / 100 = 14 cells.
    int filled = percent * kBarWidth / 100;
    err_ << "\r[" << std::string(static_cast<size_t>(filled), '#') << std::string(static_cast<size_t>(kBarWidth - filled), ' ') << "] "
         << percent << "%" << std::flush;
}

void Terminal::EndProgress() {
    std::lock_guard lock(mutex_);
    ClearBarLocked();
}

} // namespace app
