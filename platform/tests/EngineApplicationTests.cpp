/*
 * Tests application-wide state and events: pause, focus, quit, deep links, settable device facts
 * and a stored device identifier. Pause, focus and quit go to awake components first and then to
 * event subscribers; both write to HookLog(), so one list shows the whole order. This state is
 * shared by the tests, so Engine::Reset() restores the defaults and drops subscribers between
 * them. Temporary folders carry the process id, which keeps test processes running at the same
 * time apart.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Application.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Random.h"
#include "platform/engine/PlayerPrefs.h"

using namespace platform;
using namespace enginetest;

class EngineApplication : public EngineTest {};

TEST_F(EngineApplication, CallbacksReachAwakeComponentsOfEveryLoadedSceneThenSubscribers) {
    // Registration only stores the builder. The object "E" is created when LoadScene runs it.
    SceneManager::RegisterScene("Extra", [](Scene) { GameObject::Create("E").AddComponent<Recorder>("Extra"); });
    GameObject::Create("A").AddComponent<Recorder>("A");
    auto& kept = GameObject::Create("Kept");
    kept.AddComponent<Recorder>("Kept");
    // Moves the object into the surviving scene, which is visited last. That is why "Kept" follows
    // "Extra" although it was created earlier.
    DontDestroyOnLoad(kept);
    SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
    auto& sleeping = GameObject::Create("Sleeping");
    // Deactivated before the component is added, so this recorder never wakes and must be missing
    // from each expected log.
    sleeping.SetActive(false);
    sleeping.AddComponent<Recorder>("Sleeping");
    // Discards the Awake and OnEnable entries, leaving only the application callbacks to compare.
    Take();

    // Add returns a number that Remove takes later, while Subscribe returns a handle that has to
    // be kept for as long as the calls are wanted.
    int first = Application::pauseChanged().Add([](bool paused) { HookLog().push_back(paused ? "sub1 true" : "sub1 false"); });
    auto second = Application::pauseChanged().Subscribe([](bool paused) { HookLog().push_back(paused ? "sub2 true" : "sub2 false"); });
    Application::RaisePause(true);
    EXPECT_TRUE(Application::isPaused());
    EXPECT_EQ(Take(), (Log{"A.Pause(true)", "Extra.Pause(true)", "Kept.Pause(true)", "sub1 true", "sub2 true"}));

    // Removes only the first subscriber; the second must still hear the next change.
    Application::pauseChanged().Remove(first);
    Application::RaisePause(false);
    EXPECT_EQ(Take(), (Log{"A.Pause(false)", "Extra.Pause(false)", "Kept.Pause(false)", "sub2 false"}));

    auto focus = Application::focusChanged().Subscribe([](bool focused) { HookLog().push_back(focused ? "focus" : "blur"); });
    auto quit = Application::quitting().Subscribe([] { HookLog().push_back("quitting"); });
    Application::RaiseFocus(false);
    Application::RaiseQuit();
    EXPECT_FALSE(Application::isFocused());
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(Take(), (Log{"A.Focus(false)", "Extra.Focus(false)", "Kept.Focus(false)", "blur", "A.Quit", "Extra.Quit",
                           "Kept.Quit", "quitting"}));
}

TEST_F(EngineApplication, FactsAreSettableAndResetRestoresThem) {
    auto dir = std::filesystem::temp_directory_path() / ("groovlin-app-test-" + std::to_string(::getpid()));
    // Setting the path is expected to create the folder as well, which the next check confirms.
    Application::SetPersistentDataPath(dir / "data");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
    Application::SetIdentifier("com.example.test");
    Application::SetVersion("2.3.4");
    Application::SetTargetFrameRate(60);
    Application::SetSystemLanguage("SerboCroatian");
    Application::SetDeviceOrientation(DeviceOrientation::LandscapeLeft);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    SystemInfo::SetDeviceUniqueIdentifier("device-1");
    SystemInfo::SetDeviceModel("Phone X");
    EXPECT_EQ(Application::persistentDataPath(), dir / "data");
    EXPECT_EQ(Application::identifier(), "com.example.test");
    EXPECT_EQ(Application::version(), "2.3.4");
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(Application::systemLanguage(), "SerboCroatian");
    // ToString gives a C string, so the text is compared and not the pointers.
    EXPECT_STREQ(ToString(Application::deviceOrientation()), "LandscapeLeft");
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "device-1");
    EXPECT_EQ(SystemInfo::deviceModel(), "Phone X");

    Engine::Reset();
    // The default folder isn't spelled out here: it only has to differ from the one set above and
    // not be empty.
    EXPECT_NE(Application::persistentDataPath(), dir / "data");
    EXPECT_FALSE(Application::persistentDataPath().empty());
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(SystemInfo::deviceModel(), "Groovlin Headless");
    // Deleted after the reset, when the application no longer points into it.
    std::filesystem::remove_all(dir);
}

namespace {

// Uses no fixture, so it resets the engine itself at both ends.
TEST(ApplicationQuitTest, AQuitRequestEndsTheFrameThenRaisesQuitOnce) {
    platform::Engine::Reset();
    int quits = 0;
    auto quitting = platform::Application::quitting().Subscribe([&] { ++quits; });
    auto& loop = platform::FrameLoop::Main();
    // Two requests in one frame must lead to a single event, and that event must wait until the
    // callbacks are done: the count is 0 in here and 1 after RunFrame.
    int token = loop.Add(platform::FramePhase::Update, [&] {
        platform::Application::Quit();
        platform::Application::Quit();
        EXPECT_EQ(quits, 0);
    });
    loop.RunFrame();
    // The callback captures locals by reference, so it must not stay in the shared loop after this
    // test.
    loop.Remove(token);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(platform::Application::isQuitRequested());
    // A request left standing would carry over into later tests.
    platform::Engine::Reset();
    EXPECT_FALSE(platform::Application::isQuitRequested());
}

} // namespace

TEST_F(EngineApplication, DeepLinksAreRaisedWithTheirUrlAndOpenedUrlsAreOnlyRecorded) {
    Application::SetAbsoluteURL("groovlin://start?level=2");
    std::vector<std::string> links;
    auto sub = Application::deepLinkActivated().Subscribe([&](const std::string& url) { links.push_back(url); });
    EXPECT_TRUE(links.empty()) << "a start through a link raises nothing";
    // Activating a link raises the event and also replaces the URL the application was started
    // with.
    Application::ActivateDeepLink("groovlin://shop");
    EXPECT_EQ(links, std::vector<std::string>{"groovlin://shop"});
    EXPECT_EQ(Application::absoluteURL(), "groovlin://shop");

    // Captures the console because an opened URL is logged as well as recorded.
    ConsoleCapture console;
    Application::OpenURL("market://details?id=com.groovlin.game");
    Application::OpenURL("https://example.org/privacy");
    EXPECT_EQ(Application::openedURLs(),
              (std::vector<std::string>{"market://details?id=com.groovlin.game", "https://example.org/privacy"}));
    EXPECT_TRUE(console.ContainsSubstring("https://example.org/privacy"));

    Engine::Reset();
    EXPECT_EQ(Application::absoluteURL(), "");
    EXPECT_TRUE(Application::openedURLs().empty());
    // The handle is still in scope, so it is the reset that removed the subscriber.
    EXPECT_EQ(Application::deepLinkActivated().Count(), 0u);
}

TEST_F(EngineApplication, TheDeviceIdentifierIsAGuidKeptInThePreferenceStoreAcrossRuns) {
    auto dir = std::filesystem::temp_directory_path() / ("groovlin-device-id-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id could already hold an identifier.
    std::filesystem::remove_all(dir);
    PlayerPrefs::SetDataFolder(dir);
    // The first read in an empty store generates the identifier and saves it; later reads return
    // the saved one.
    std::string first = SystemInfo::deviceUniqueIdentifier();
    ASSERT_TRUE(Guid::TryParse(first)) << first;
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), first);

    // The next run opens the same file without saving anything itself.
    PlayerPrefs::Close();
    // Opens the folder again as a new run would, so the value has to come from the file and not
    // from memory.
    PlayerPrefs::SetDataFolder(dir);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), first);
    EXPECT_EQ(PlayerPrefs::GetString(SystemInfo::DeviceUniqueIdentifierKey), first);

    // A set identifier wins while it is set; another installation gets another identifier.
    SystemInfo::SetDeviceUniqueIdentifier("device-1");
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "device-1");
    SystemInfo::SetDeviceUniqueIdentifier("");
    // The override only hid the stored identifier, so the first one is back once the override is
    // lifted.
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), first);
    // Closed before the folder is deleted, so that the next open starts from an empty store, as a
    // new installation would.
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
    PlayerPrefs::SetDataFolder(dir);
    EXPECT_NE(SystemInfo::deviceUniqueIdentifier(), first);

    // Without a store the identifier lasts for the run.
    PlayerPrefs::Close();
    // With no store open the identifier is kept in memory, so a second read in the same run still
    // matches.
    std::string session = SystemInfo::deviceUniqueIdentifier();
    EXPECT_TRUE(Guid::TryParse(session));
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), session);
    std::filesystem::remove_all(dir);
}
