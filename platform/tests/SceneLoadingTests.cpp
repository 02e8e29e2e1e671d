/*
 * Checks scene loading and unloading: which objects live on, in what order they wake and die, and
 * which events are sent. The fixture registers three scenes by builder, each making a root with a
 * child. Recorder components write their lifecycle calls to a log that Take hands over and
 * empties, while the scene events go to a separate list. Direct loads take effect within the call,
 * whereas asynchronous ones need frames of the main loop.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/SceneManager.h"

using namespace platform;
using namespace enginetest;

namespace {

// Counts the scene's objects when it wakes: every object of the scene is there by then.
class Census : public Cloneable<Census> {
public:
    size_t seen = 0;
    std::string activeScene;

protected:
    void Awake() override {
        // Census is added to the root before either Recorder exists, so it sees 2 only if waking
        // waits until the builder has made the root's Recorder and the child's.
        seen = FindObjectsOfType<Recorder>().size();
        activeScene = SceneManager::GetActiveScene().name();
    }
};

class SceneLoading : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The builder keeps its own copy of the name, because it runs long after this loop's
        // variable is gone.
        for (std::string name : {"Menu", "Level", "Hud"})
            SceneManager::RegisterScene(name, [name](Scene scene) {
                EXPECT_EQ(scene.name(), name);
                auto& root = GameObject::Create(name + "Root");
                root.AddComponent<Census>();
                root.AddComponent<Recorder>(name);
                GameObject::Create("Child", &root.transform()).AddComponent<Recorder>(name + "Child");
            });
        subscriptions.push_back(SceneManager::sceneLoaded().Subscribe([this](Scene s, LoadSceneMode mode) {
            events.push_back("loaded " + s.name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
        }));
        subscriptions.push_back(
            SceneManager::sceneUnloaded().Subscribe([this](Scene s) { events.push_back("unloaded " + s.name()); }));
        subscriptions.push_back(SceneManager::activeSceneChanged().Subscribe(
            [this](Scene, Scene next) { events.push_back("active " + next.name()); }));
    }
    // The handlers write here through this; the handles are declared after it and so are destroyed
    // before it.
    std::vector<std::string> events;
    std::vector<platform::Subscription> subscriptions;
};

} // namespace

TEST_F(SceneLoading, SingleLoadReplacesScenesAndObjectsWakeAfterTheBuilder) {
    Scene menu = SceneManager::LoadScene("Menu");
    EXPECT_TRUE(menu.IsValid());
    EXPECT_EQ(SceneManager::GetActiveScene(), menu);
    EXPECT_EQ(Take(), (Log{"Menu.Awake", "Menu.OnEnable", "MenuChild.Awake", "MenuChild.OnEnable"}));
    auto census = menu.GetRootGameObjects().at(0)->GetComponent<Census>();
    EXPECT_EQ(census->seen, 2u);
    EXPECT_EQ(census->activeScene, "Menu");

    Scene level = SceneManager::LoadScene("Level");
    EXPECT_FALSE(menu.IsValid());
    // The handle is no longer valid but still gives the name, which the unloaded event handler
    // also relies on.
    EXPECT_EQ(menu.name(), "Menu");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
    // The whole old scene is disabled, then destroyed, before an object of the new one wakes.
    EXPECT_EQ(Take(), (Log{"Menu.OnDisable", "MenuChild.OnDisable", "Menu.OnDestroy", "MenuChild.OnDestroy", "Level.Awake",
                           "Level.OnEnable", "LevelChild.Awake", "LevelChild.OnEnable"}));
    // The active scene changes before the new scene is told as loaded, and the old one is told as
    // unloaded before either.
    EXPECT_EQ(events, (std::vector<std::string>{"active Menu", "loaded Menu single", "unloaded Menu", "active Level",
                                                "loaded Level single"}));
    EXPECT_TRUE(census.IsNone());
    EXPECT_EQ(level.rootCount(), 1);
}

TEST_F(SceneLoading, AdditiveKeepsTheActiveSceneAndUnloadPicksAnother) {
    Scene menu = SceneManager::LoadScene("Menu");
    Scene hud = SceneManager::LoadScene("Hud", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), menu);
    EXPECT_EQ(SceneManager::GetSceneAt(1), hud);
    EXPECT_EQ(SceneManager::GetSceneByName("Hud"), hud);

    auto& loose = GameObject::Create("Loose");  // new objects go to the active scene
    EXPECT_EQ(loose.scene(), menu);
    EXPECT_TRUE(SceneManager::SetActiveScene(hud));
    EXPECT_EQ(GameObject::Create("Other").scene(), hud);

    events.clear();
    // hud is active here, so the unload has to pick menu, and that change is told before the
    // unload itself.
    EXPECT_TRUE(SceneManager::UnloadScene(hud));
    EXPECT_EQ(SceneManager::GetActiveScene(), menu);
    EXPECT_EQ(events, (std::vector<std::string>{"active Menu", "unloaded Hud"}));

    ConsoleCapture console;
    EXPECT_FALSE(SceneManager::UnloadScene(menu));  // the last loaded scene stays
    EXPECT_TRUE(menu.IsValid());
    EXPECT_EQ(console.Texts(LogType::Warning).size(), 1u);
}

TEST_F(SceneLoading, DontDestroyOnLoadObjectsSurviveSingleLoads) {
    SceneManager::LoadScene("Menu");
    auto& keeper = GameObject::Create("Keeper");
    auto& kept = GameObject::Create("KeptChild", &keeper.transform());
    keeper.AddComponent<Recorder>("Keep");
    DontDestroyOnLoad(keeper);
    // The move takes the children along, and the scene it leads to is not part of sceneCount,
    // which is still 1 after the next load.
    EXPECT_EQ(keeper.scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(kept.scene(), keeper.scene());

    ConsoleCapture console;
    DontDestroyOnLoad(kept);  // only root objects
    EXPECT_EQ(console.Texts(LogType::Warning).size(), 1u);

    Take();
    SceneManager::LoadScene("Level");
    Ref<GameObject> keeperRef = keeper;
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // Being alive is not enough: a frame must still reach the kept object's Update.
    FrameLoop::Main().RunFrame();
    auto log = Take();
    EXPECT_NE(std::find(log.begin(), log.end(), "Keep.Update"), log.end());
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 3u);  // Level, LevelChild, Keep
}

TEST_F(SceneLoading, AsyncLoadCompletesNextFrameAndWaitsForActivation) {
    SceneManager::LoadScene("Menu");
    auto op = SceneManager::LoadSceneAsync("Level");
    ASSERT_TRUE(op);
    // With activation held back, the load stands at progress 0.9 through the three frames below
    // and the old scene stays active; once allowed, it ends on the next frame.
    op->SetAllowSceneActivation(false);
    int completed = 0;
    op->OnCompleted([&](AsyncOperation& done) {
        ++completed;
        EXPECT_EQ(done.scene().name(), "Level");
    });
    auto task = op->AsTask();
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");

    FrameLoop::Main().RunFrames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");

    op->SetAllowSceneActivation(true);
    FrameLoop::Main().RunFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
    op->OnCompleted([&](AsyncOperation&) { ++completed; });  // already done: at once
    EXPECT_EQ(completed, 2);

    auto additive = SceneManager::LoadSceneAsync("Hud", LoadSceneMode::Additive);
    FrameLoop::Main().RunFrame();
    ASSERT_TRUE(additive->isDone());
    auto unload = SceneManager::UnloadSceneAsync(additive->scene());
    ASSERT_TRUE(unload);
    // Like the load, the unload waits for the next frame: Level and Hud still make 2 here, and 1
    // after it.
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    FrameLoop::Main().RunFrame();
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneLoading, UnknownSceneChangesNothing) {
    SceneManager::LoadScene("Menu");
    ConsoleCapture console;
    // The two ways of loading tell failure differently: an invalid Scene here, a null operation
    // from the asynchronous call. Each logs one error, which makes the 2.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere").IsValid());
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(console.Texts(LogType::Error).size(), 2u);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1);
}
