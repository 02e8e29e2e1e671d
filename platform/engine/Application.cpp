/*
 * Holds the application's state in one process-wide object and tells scenes and listeners when
 * pause, focus or quit changes it. The raising methods set the flag, broadcast through the scene
 * system and then invoke the event, while Quit reaches that path at once or at the end of the
 * running frame. The plain getters and setters work on the same object, and Reset restores its
 * defaults in place. Only the reachability field is atomic; the others rely on callers staying on
 * one thread. The device identifier comes from an override, a session value or PlayerPrefs, in
 * that order of checks.
 */
#include "platform/engine/Application.h"

#include <memory>

#include "platform/core/FrameLoop.h"

#include <atomic>
#include <random>
#include <system_error>

#include "platform/core/Console.h"
#include "platform/core/Random.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneSystem.h"

namespace platform {

namespace {

struct AppState {
    bool paused = false;
    bool focused = true;
    // Set when RaiseQuit starts, whereas quitRequested is set as soon as Quit is called; between
    // the two, the current frame is still finishing.
    bool quitting = false;
    bool quitRequested = false;
    // Empty until it is set or first read; persistentDataPath then fills in a folder under the
    // system's temporary directory.
    std::filesystem::path dataPath;
    // The application's own files: the content folder it was built with.
    std::filesystem::path appDataPath = GROOVLIN_CONTENT_DIR;
    std::string identifier = "com.groovlin.game";
    std::string version = "1.0.0";
    RuntimePlatform platform = RuntimePlatform::Android;
    ApplicationInstallMode installMode = ApplicationInstallMode::Unknown;
    int targetFrameRate = -1;
    std::string language = "English";
    ScreenOrientation screen = ScreenOrientation::Portrait;
    DeviceOrientation device = DeviceOrientation::Portrait;
    // Read by the HTTP client's transfer threads while a test or the player switches it.
    std::atomic<NetworkReachability> reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
    // An override; while it is empty, the identifier comes from sessionDeviceId or PlayerPrefs.
    std::string deviceId;
    std::string sessionDeviceId;
    std::string absoluteURL;
    std::vector<std::string> openedURLs;
    Event<const std::string&> deepLinkActivated;
    std::string deviceModel = "Groovlin Headless";
    Event<bool> pauseChanged;
    Event<bool> focusChanged;
    Event<> quitting_;
};

AppState& State() {
    // Built on the first call, so static initialisers elsewhere can use it whatever order they run
    // in.
    static AppState state;
    return state;
}

// Keeps a std::exception thrown by a listener from reaching whoever raised the event; it is
// reported to the console. Other thrown types pass through.
template <class F>
void Raise(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Console::Exception(e);
    }
}

void MakeFolder(const std::filesystem::path& path) {
    // The error_code overload reports a failure here instead of throwing, so the path stays in use
    // even when the folder could not be made.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Console::Error("Cannot create the data folder " + path.string() + ": " + ec.message());
}

} // namespace

// There is no default label, so a compiler can warn about an enumerator without a case; the final
// return serves values outside the enumeration.
const char* ToString(ScreenOrientation value) {
    switch (value) {
    case ScreenOrientation::Portrait: return "Portrait";
    case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight: return "LandscapeRight";
    case ScreenOrientation::AutoRotation: return "AutoRotation";
    }
    return "Unknown";
}

const char* ToString(DeviceOrientation value) {
    switch (value) {
    case DeviceOrientation::Unknown: return "Unknown";
    case DeviceOrientation::Portrait: return "Portrait";
    case DeviceOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
    case DeviceOrientation::LandscapeLeft: return "LandscapeLeft";
    case DeviceOrientation::LandscapeRight: return "LandscapeRight";
    case DeviceOrientation::FaceUp: return "FaceUp";
    case DeviceOrientation::FaceDown: return "FaceDown";
    }
    return "Unknown";
}

const char* ToString(NetworkReachability value) {
    switch (value) {
    case NetworkReachability::NotReachable: return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    // A value outside the enumeration reads as no network, unlike the "Unknown" of the other two
    // conversions.
    return "NotReachable";
}

void Application::RaisePause(bool paused) {
    // Stored before the broadcast, so scene objects and listeners that ask isPaused already get
    // the new value.
    State().paused = paused;
    detail::SceneSystem::Get().Lifecycle().BroadcastPause(paused);
    Raise([&] { State().pauseChanged.Invoke(paused); });
}

void Application::RaiseFocus(bool focused) {
    State().focused = focused;
    detail::SceneSystem::Get().Lifecycle().BroadcastFocus(focused);
    Raise([&] { State().focusChanged.Invoke(focused); });
}

void Application::RaiseQuit() {
    State().quitting = true;
    detail::SceneSystem::Get().Lifecycle().BroadcastQuit();
    Raise([&] { State().quitting_.Invoke(); });
}

void Application::Quit() {
    auto& s = State();
    // Further calls do nothing until Reset clears the request.
    if (s.quitRequested) return;
    s.quitRequested = true;
    auto& loop = FrameLoop::Main();
    if (!loop.InFrame()) {
        // Outside a frame there is nothing to wait for. The check keeps quit from being raised
        // twice when RaiseQuit has already been called directly.
        if (!s.quitting) RaiseQuit();
        return;
    }
    // The frame in progress ends first, as a device finishes the frame in which quit was asked.
    auto token = std::make_shared<int>(0);
    *token = loop.Add(FramePhase::EndOfFrame, [token] {
        // The callback removes itself so that it runs once. The token is shared because its value
        // is known only after Add returns, when the lambda has already been made.
        FrameLoop::Main().Remove(*token);
        // Looks at the state again because it may have changed since Quit: a Reset in the same
        // frame cancels the quit, and a RaiseQuit in between has already done the work.
        if (State().quitRequested && !State().quitting) RaiseQuit();
    });
}

bool Application::isQuitRequested() { return State().quitRequested; }

Event<bool>& Application::pauseChanged() { return State().pauseChanged; }
Event<bool>& Application::focusChanged() { return State().focusChanged; }
Event<>& Application::quitting() { return State().quitting_; }

bool Application::isPaused() { return State().paused; }
bool Application::isFocused() { return State().focused; }
bool Application::isQuitting() { return State().quitting; }

const std::filesystem::path& Application::persistentDataPath() {
    auto& s = State();
    if (s.dataPath.empty()) {
        s.dataPath = std::filesystem::temp_directory_path() / "groovlin" / "persistent";
        MakeFolder(s.dataPath);
    }
    // The reference is to the shared state, so a later SetPersistentDataPath or Reset changes what
    // it shows; copy the path to keep it.
    return s.dataPath;
}

const std::filesystem::path& Application::dataPath() { return State().appDataPath; }
void Application::SetDataPath(const std::filesystem::path& path) { State().appDataPath = path; }

void Application::SetPersistentDataPath(const std::filesystem::path& path) {
    // An empty path creates no folder and brings back the temporary default on the next read.
    State().dataPath = path;
    if (!path.empty()) MakeFolder(path);
}

// The setters from here on store a value and raise no event, so code that must notice a change has
// to read the getter again.
const std::string& Application::identifier() { return State().identifier; }
void Application::SetIdentifier(std::string identifier) { State().identifier = std::move(identifier); }
const std::string& Application::version() { return State().version; }
void Application::SetVersion(std::string version) { State().version = std::move(version); }
RuntimePlatform Application::platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }
ApplicationInstallMode Application::installMode() { return State().installMode; }
void Application::SetInstallMode(ApplicationInstallMode mode) { State().installMode = mode; }
int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int rate) { State().targetFrameRate = rate; }
const std::string& Application::systemLanguage() { return State().language; }
void Application::SetSystemLanguage(std::string language) { State().language = std::move(language); }
ScreenOrientation Application::screenOrientation() { return State().screen; }
void Application::SetScreenOrientation(ScreenOrientation orientation) { State().screen = orientation; }
DeviceOrientation Application::deviceOrientation() { return State().device; }
void Application::SetDeviceOrientation(DeviceOrientation orientation) { State().device = orientation; }
NetworkReachability Application::internetReachability() { return State().reachability.load(); }
void Application::SetInternetReachability(NetworkReachability reachability) { State().reachability.store(reachability); }

// Restores field by field, because the atomic member rules out assigning a whole AppState. A new
// field must therefore be added here too, or its value survives a reset. The object itself stays,
// so references handed out by the getters remain valid.
void Application::Reset() {
    auto& s = State();
    s.pauseChanged.Clear();
    s.focusChanged.Clear();
    s.quitting_.Clear();
    s.deepLinkActivated.Clear();
    // Supplies the member initialisers again, so the defaults are written in one place.
    AppState fresh;
    s.paused = fresh.paused;
    s.focused = fresh.focused;
    s.quitting = fresh.quitting;
    s.quitRequested = fresh.quitRequested;
    s.dataPath.clear();
    s.appDataPath = fresh.appDataPath;
    s.identifier = fresh.identifier;
    s.version = fresh.version;
    s.platform = fresh.platform;
    s.installMode = fresh.installMode;
    s.targetFrameRate = fresh.targetFrameRate;
    s.language = fresh.language;
    s.screen = fresh.screen;
    s.device = fresh.device;
    s.reachability.store(fresh.reachability.load());
    s.deviceId = fresh.deviceId;
    s.sessionDeviceId.clear();
    s.absoluteURL.clear();
    s.openedURLs.clear();
    s.deviceModel = fresh.deviceModel;
}

const std::string& Application::absoluteURL() { return State().absoluteURL; }
void Application::SetAbsoluteURL(std::string url) { State().absoluteURL = std::move(url); }

void Application::ActivateDeepLink(const std::string& url) {
    // Stored before the event, so a listener can read absoluteURL, and code that subscribes too
    // late still finds the link there.
    State().absoluteURL = url;
    State().deepLinkActivated.Invoke(url);
}

Event<const std::string&>& Application::deepLinkActivated() { return State().deepLinkActivated; }

void Application::OpenURL(const std::string& url) {
    State().openedURLs.push_back(url);
    Console::Info("Application.OpenURL (recorded, not opened): " + url);
}

const std::vector<std::string>& Application::openedURLs() { return State().openedURLs; }

namespace {
std::string NewDeviceGuid() {
    std::random_device entropy;
    Guid guid;
    for (size_t i = 0; i < guid.bytes.size(); i += 4) {
        uint32_t word = entropy();
        // Takes the lowest byte first: the word 0x11223344 fills four bytes with 0x44, 0x33, 0x22,
        // 0x11. The array's size must be a multiple of 4.
        for (size_t b = 0; b < 4; ++b) guid.bytes[i + b] = static_cast<uint8_t>(word >> (8 * b));
    }
    // Replaces the high four bits and keeps the low ones: 0xA7 becomes 0x47.
    guid.bytes[6] = static_cast<uint8_t>((guid.bytes[6] & 0x0F) | 0x40);  // version 4
    // Replaces the top two bits with binary 10: 0xE5 becomes 0xA5.
    guid.bytes[8] = static_cast<uint8_t>((guid.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return guid.ToString();
}
} // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
    auto& s = State();
    if (!s.deviceId.empty()) return s.deviceId;
    if (!PlayerPrefs::IsOpen()) {
        // Kept in memory so that repeated calls agree while PlayerPrefs is closed. It is not
        // copied to the store, so the answer can differ once PlayerPrefs opens.
        if (s.sessionDeviceId.empty()) s.sessionDeviceId = NewDeviceGuid();
        return s.sessionDeviceId;
    }
    std::string stored = PlayerPrefs::GetString(DeviceUniqueIdentifierKey);
    // An empty stored string counts as no identifier, and a new one is made.
    if (!stored.empty()) return stored;
    stored = NewDeviceGuid();
    PlayerPrefs::SetString(DeviceUniqueIdentifierKey, stored);
    // Saved at once: an identifier that a crash could forget would not be the device's.
    try {
        PlayerPrefs::Save();
    } catch (const std::exception& e) {
        // A failed save is only reported; the caller still gets the new identifier.
        Console::Error(std::string("The device identifier could not be saved: ") + e.what());
    }
    return stored;
}
// Passing an empty string removes the override.
void SystemInfo::SetDeviceUniqueIdentifier(std::string id) { State().deviceId = std::move(id); }
const std::string& SystemInfo::deviceModel() { return State().deviceModel; }
void SystemInfo::SetDeviceModel(std::string model) { State().deviceModel = std::move(model); }

} // namespace platform
