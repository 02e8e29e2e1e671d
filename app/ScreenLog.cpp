/*
 * Turns screen-flow signals into text lines. Listen subscribes a handler for each signal type; the
 * handler words the event through Describe or Scenes, and Write keeps it in events_ and appends it
 * to the file. The handlers hold this object's address, so subscriptions_ must not outlive it.
 * After construction a write fault is not thrown but kept in failure_ for the owner to ask for.
 */
#include "ScreenLog.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/core/Time.h"
#include "ui/presenters/RuntimeName.h"
#include "ui/presenters/ScreenContracts.h"
#include "ui/screenflow/ScreenFlowSignals.h"
#include "ui/screenflow/ScreenManager.h"

namespace app {

namespace {

// The event is padded to nine characters, the length of "destroyed", and "popup " to the length of
// "screen", so the columns line up. The class name is that of the object itself, not of the
// interface.
std::string Describe(const char* what, const std::shared_ptr<ui::IScreenPresenter>& presenter) {
    if (!presenter) return fmt::format("{:<9} screen  (none)", what);
    const char* kind = ui::ScreenManager::CheckScreenIsPopup(*presenter) ? "popup " : "screen";
    return fmt::format("{:<9} {}  {}", what, kind, ui::RuntimeClassName(typeid(*presenter)));
}

std::string Scenes(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

} // namespace

ScreenLog::ScreenLog(const std::filesystem::path& file) : path_(file), out_(file, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("Cannot write " + file.string());
}

void ScreenLog::Listen(platform::di::SignalBus& bus) {
    subscriptions_.push_back(bus.Subscribe<ui::ScreenShowSignal>([this](const ui::ScreenShowSignal& s) { Write(Describe("opened", s.ScreenPresenter)); }));
    subscriptions_.push_back(bus.Subscribe<ui::ScreenCloseSignal>([this](const ui::ScreenCloseSignal& s) { Write(Describe("closed", s.ScreenPresenter)); }));
    subscriptions_.push_back(bus.Subscribe<ui::ScreenHideSignal>([this](const ui::ScreenHideSignal& s) { Write(Describe("hidden", s.ScreenPresenter)); }));
    // A popup that closes reports itself hidden and then closed; only a popup that stays hidden is
    // logged as hidden.
    subscriptions_.push_back(bus.Subscribe<ui::PopupHiddenSignal>([this](const ui::PopupHiddenSignal& s) {
        if (s.ScreenPresenter && s.ScreenPresenter->ScreenStatus() == ui::ScreenStatus::Hide) Write(Describe("hidden", s.ScreenPresenter));
    }));
    subscriptions_.push_back(bus.Subscribe<ui::ScreenSelfDestroyedSignal>(
        [this](const ui::ScreenSelfDestroyedSignal& s) { Write(Describe("destroyed", s.ScreenPresenter)); }));
    subscriptions_.push_back(bus.Subscribe<ui::StartLoadingNewSceneSignal>(
        [this](const ui::StartLoadingNewSceneSignal& s) { Write(fmt::format("{:<9} scene   {}", "loading", Scenes(s.TargetScreenName))); }));
    subscriptions_.push_back(bus.Subscribe<ui::FinishLoadingNewSceneSignal>(
        [this](const ui::FinishLoadingNewSceneSignal& s) { Write(fmt::format("{:<9} scene   {}", "loaded", Scenes(s.TargetScreenName))); }));
}

// The event is kept in memory even after the stream has failed, so Events() stays whole while the
// file does not.
void ScreenLog::Write(const std::string& event) {
    events_.push_back(event);
    if (!out_) return;
    // Cleared because a stream need not set errno when it fails; an older value would be taken for
    // the reason.
    errno = 0;
    out_ << fmt::format("{:9.3f} s  frame {}  {}\n", platform::Time::timeAsDouble(), platform::Time::frameCount(), event);
    // Besides keeping the line, the flush makes a full disk show here rather than at some later
    // write.
    out_.flush();
    if (!out_ && failure_.empty()) failure_ = errno ? std::strerror(errno) : "the file cannot be written";
}

void ScreenLog::Close() {
    // Handlers go first, so no signal can write to a closed file. A second call finds the file
    // closed and returns.
    subscriptions_.clear();
    if (!out_.is_open()) return;
    errno = 0;
    out_.close();
    // Closing can itself fail while writing out what is buffered; an earlier reason is not
    // replaced.
    if (!out_ && failure_.empty()) failure_ = errno ? std::strerror(errno) : "the file cannot be written";
}

} // namespace app
