// Application: the application callbacks (pause, focus, quit) that the player or a test raises,
// delivered to the components of every loaded scene and then to subscribers; and the
// application's and device's facts (paths, identifier, version, language, orientation,
// reachability), all settable so that the player and tests decide them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace platform {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6
};

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer };

enum class ApplicationInstallMode { Unknown, Store, DeveloperBuild, Adhoc, Enterprise, Editor };

// Enumeration member names, as the engine prints them ("LandscapeLeft").
const char* ToString(ScreenOrientation value);
const char* ToString(DeviceOrientation value);
const char* ToString(NetworkReachability value);

class Application {
public:
    // Raised by the player (or tests): components get OnApplicationPause / OnApplicationFocus /
    // OnApplicationQuit first, in scene and tree order, then the subscribers in the order added.
    static void RaisePause(bool paused);
    static void RaiseFocus(bool focused);
    static void RaiseQuit();

    static Event<bool>& pauseChanged();
    static Event<bool>& focusChanged();
    static Event<>& quitting();

    static bool isPaused();
    static bool isFocused();
    static bool isQuitting();
    static bool isPlaying() { return true; }

    // Asks the application to end: at the end of the current frame (at once outside a frame) the
    // quit callbacks run, once; whoever runs the frames stops once isQuitRequested() holds.
    static void Quit();
    static bool isQuitRequested();

    // The folder for the player's files; made when set. Until set, a folder of our own under the
    // system's temporary folder.
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& path);
    // The application's own files, as packaged: the content folder. Its StreamingAssets/ holds the
    // files shipped as they are, which the package form "jar:file://" + dataPath + "!/assets/"
    // names as well (see net::WebRequest).
    static const std::filesystem::path& dataPath();
    static void SetDataPath(const std::filesystem::path& path);

    static const std::string& identifier();
    static void SetIdentifier(std::string identifier);
    static const std::string& version();
    static void SetVersion(std::string version);
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    static ApplicationInstallMode installMode();
    static void SetInstallMode(ApplicationInstallMode mode);
    // -1: the platform's default rate. The player steps at its own fixed rate whatever this says.
    static int targetFrameRate();
    static void SetTargetFrameRate(int rate);

    // The engine's name for the device language ("English", "SerboCroatian", "ChineseSimplified", "Unknown").
    static const std::string& systemLanguage();
    static void SetSystemLanguage(std::string language);
    static ScreenOrientation screenOrientation();
    static void SetScreenOrientation(ScreenOrientation orientation);
    static DeviceOrientation deviceOrientation();
    static void SetDeviceOrientation(DeviceOrientation orientation);

    // The one switch for the network: while NotReachable, every HTTP request fails at once and
    // transfers already running are aborted. Safe to read from any thread.
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Deep links: absoluteURL is the link the application was last opened through ("" when
    // none). SetAbsoluteURL is a start through a link (nothing is raised); ActivateDeepLink, sent
    // by the player or a test while running, sets it and then raises deepLinkActivated with it.
    static const std::string& absoluteURL();
    static void SetAbsoluteURL(std::string url);
    static void ActivateDeepLink(const std::string& url);
    static Event<const std::string&>& deepLinkActivated();

    // Opening a URL (a store page, a web page) is only recorded, never done on this machine: the
    // addresses asked for, in order, and a console line for each.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedURLs();

    // Back to the defaults, subscribers dropped (tests).
    static void Reset();
};

class SystemInfo {
public:
    // The preference key of the stored identifier.
    static constexpr const char* DeviceUniqueIdentifierKey = "platform.device_unique_identifier";

    // The device's identifier: the one set, else a GUID kept in the preference store (made and
    // saved at the first read in the installation's life, so it stays the same across runs). It
    // is drawn from the system's entropy, not from Random, so reading it never shifts the game's
    // random sequence. With the store closed, a GUID that lasts for the run.
    static std::string deviceUniqueIdentifier();
    // A fixed identifier (the player's option, tests); empty goes back to the stored one.
    static void SetDeviceUniqueIdentifier(std::string id);
    static const std::string& deviceModel();
    static void SetDeviceModel(std::string model);
};

} // namespace platform
