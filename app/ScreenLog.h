// The screen log of a play run: every screen and popup opened, hidden, closed or destroyed and every
// scene load, one line each with the game time and frame, as the screen-flow signals report them.
// Each line is flushed as it is written, so a run that stops early keeps every line before it.
//
//       1.250 s  frame 75  opened  screen  ShowcaseListScreen
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Subscription.h"
#include "platform/di/SignalBus.h"

namespace app {

class ScreenLog {
public:
    static constexpr const char* FileName = "screens.log";

    // Creates (empties) the file; throws std::runtime_error when it cannot be written.
    explicit ScreenLog(const std::filesystem::path& file);
    ScreenLog(const ScreenLog&) = delete;
    ScreenLog& operator=(const ScreenLog&) = delete;

    // Listens to the screen-flow signals the bus (or a parent of it) declares, until destroyed.
    void Listen(platform::di::SignalBus& bus);

    // Stops listening and closes the file.
    void Close();
    // Why a line could not be written (the system's reason); empty while every line was.
    const std::string& Failure() const { return failure_; }

    // The lines written so far, without the time and frame ("opened  screen  ShowcaseListScreen").
    const std::vector<std::string>& Events() const { return events_; }

private:
    void Write(const std::string& event);

    std::filesystem::path path_;
    std::ofstream out_;
    std::vector<std::string> events_;
    std::string failure_;
    std::vector<platform::Subscription> subscriptions_;
};

} // namespace app
