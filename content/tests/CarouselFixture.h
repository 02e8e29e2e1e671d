// Support for the level carousel's tests: the stage fixture with the carousel standing in the
// main scene, initialised by the scene's installer as the game's main scene does, over a level
// table the test chooses (the packaged one by default), unlock conditions the test decides, and
// the game-start signal declared.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StageFixture.h"
#include "content/game/GamePopupsContent.h"
#include "content/game/MainMenuContent.h"
#include "content/ui/ScreenFlowContent.h"
#include "features/conditions/ConditionHandler.h"
#include "foundation/audio/AudioService.h"
#include "game/blueprints/LevelBlueprint.h"
#include "game/gamestates/GameStartSignal.h"
#include "game/menu/MainMenuPresenter.h"
#include "ui/root/RootUICanvasBuilder.h"
#include "ui/screenflow/ScreenFlowSignals.h"

namespace carouseltest {

using namespace platform;

// A condition whose answer the test sets; unmet until then.
class FakeCondition : public features::ICondition {
public:
    explicit FakeCondition(std::string id) : id(std::move(id)) {}
    std::string id;
    bool met = false;
    std::string ConditionId() const override { return id; }
    // The parameter is ignored, so levels that share a condition id get the same answer whatever
    // their own parameter says.
    bool IsMet(const std::string&) override { return met; }
    float GetProgress(const features::IConditionRecord&) override { return met ? 1.0f : 0.0f; }
};

// Stands the level carousel in the main scene and lets a test open it, tap its cards and watch
// what follows. A test first chooses the level table and the condition answers, then calls
// OpenCarousel, which loads the scene through BuildScene and picks up the presenter and its view.
// Presenters that get shown are collected in shown and game-start signals are counted in starts. A
// test may open the carousel several times; the scene's own objects are fetched anew each time,
// while these two records carry on until the test clears them.
class CarouselTest : public stagetest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        content::RegisterScreenFlowTypes(TypeRegistry::Instance());
        content::RegisterScreenFlowContent(AssetSystem::Catalog());
        content::RegisterGamePopupContent(AssetSystem::Catalog());
        content::RegisterMainMenuContent(AssetSystem::Catalog());
        // The pooled source the audio service plays the home music on.
        AssetSystem::Catalog().RegisterTemplate(foundation::AudioService::AudioSourceKey,
                                                [](GameObject& root) { root.AddComponent<AudioSource>(); });
        // Cleared so that a manager found in the state later on must have come from opening a
        // level.
        state->ISoundTrackManager.reset();
        for (const char* id : {"Level", "Ads_reach"}) conditions[id] = std::make_shared<FakeCondition>(id);
        UseLevels(Resources::LoadText("BlueprintData/Level")->text);
        startSubscription.reset();
        showSubscription = Bus().Subscribe<::ui::ScreenShowSignal>([this](const ::ui::ScreenShowSignal& s) {
            shown.push_back(s.ScreenPresenter);
        });
    }
    void TearDown() override {
        // The handler writes to shown through this fixture, so it is ended before the list is
        // cleared and the base fixture takes the rest down.
        showSubscription.End();
        startSubscription.reset();
        shown.clear();
        carousel.reset();
        StageTest::TearDown();
    }

    // Makes a new table object, which BuildScene hands to the next scene it builds. Call this
    // before OpenCarousel; a scene already loaded keeps the table it was given.
    void UseLevels(const std::string& csv) {
        levels = std::make_shared<game::LevelBlueprint>();
        levels->DeserializeFromCsv(csv).Result();
    }
    // A table of `count` levels like the packaged first one, each with its own id and name.
    static std::string LevelTable(int count, const std::string& mode = "SoundTrackManagerBaseOnFixedBeatTime") {
        std::string csv =
            "Level,PrefabId,Description,Thumb,Background,Foreground1,Foreground2,Foreground3,SpeakerSkin,Character,BeatTime,"
            "SoundTrackLogicMode,UIView,ConditionId,ConditionType,ConditionParam\n";
        for (int i = 1; i <= count; ++i) {
            auto n = std::to_string(i);
            csv += n;
            csv += ",Levels/Level" + n + ",Level " + n + ",Thumbs/level1,Backgrounds/garage,Foregrounds/garage-1,";
            // The character list is quoted because it holds a comma itself. The three empty fields
            // at the end are the condition columns, so these levels carry no unlock condition.
            csv += "Foregrounds/garage-2,Foregrounds/garage-3,speaker-1,\"drummer,bassist\",4.0," + mode + ",GameUIView,,,\n";
        }
        return csv;
    }

    // Loads the main scene afresh with the carousel standing in it and waits until it is bound.
    void OpenCarousel() {
        // BuildScene reads this flag, so it is set before the scene is loaded.
        withCarousel = true;
        // On a repeated opening these still refer to the previous scene, so they are released
        // before it is replaced.
        carousel.reset();
        startSubscription.reset();
        LoadMain();
        // The carousel is looked up again on each check, since the scene's container may not exist
        // yet when the wait begins.
        FrameLoop::Main().RunUntil([this] { return Carousel() && Carousel()->ScreenStatus() == ::ui::ScreenStatus::Opened; }, 120);
        carousel = Carousel();
        // A fatal assertion returns from this helper alone; the calling test carries on, with
        // carousel still null.
        ASSERT_TRUE(carousel);
        menu = Ref<game::MainMenuView>(carousel->CurrentTransform()->gameObject().GetComponent<game::MainMenuView>());
        Frames(3);
        auto scene = SceneContainer();
        // The signal is declared in the scene's container, so the subscription has to be made
        // again after each load. The count itself is not reset here; a test that opens more than
        // once sets it back to 0.
        startSubscription = std::make_shared<Subscription>(
            scene->Resolve<di::SignalBus>()->Subscribe<game::GameStartSignal>([this](const game::GameStartSignal&) { ++starts; }));
    }
    // Answers from the first context that has a container, and gives null while there is none or
    // while no presenter is bound in it.
    std::shared_ptr<game::MainMenuPresenter> Carousel() {
        for (auto& context : FindObjectsOfType<SceneContext>())
            if (auto container = context->Container()) return container->TryResolve<game::MainMenuPresenter>();
        return nullptr;
    }
    std::shared_ptr<di::DiContainer> SceneContainer() {
        for (auto& context : FindObjectsOfType<SceneContext>())
            if (auto container = context->Container()) return container;
        return nullptr;
    }

    // Gives the card's Button child rather than the card itself, or an empty reference when no
    // card stands under that name.
    Ref<GameObject> Card(int index) const {
        auto* found = menu->transform().Find("Carousel/Content/" + game::MainMenuAdapter::CardName(index) + "/Button");
        return found ? Ref<GameObject>(found->gameObject()) : Ref<GameObject>();
    }
    // Calls the button's handler directly, without input or hit testing, so the card need not be
    // in view. The card must exist, as the reference is not checked.
    void Tap(int index) { Card(index)->GetComponent<features::FeatureButtonView>()->OnClick(); }
    std::shared_ptr<foundation::IAudioService> Audio() { return ProjectContext::Container().Resolve<foundation::IAudioService>(); }
    template <class T>
    int Shown() const {
        // Types are compared exactly, so a presenter of a class derived from T is not counted as a
        // T.
        int count = 0;
        for (auto& p : shown)
            if (typeid(*p) == typeid(T)) ++count;
        return count;
    }
    // Runs the opening through: the outro, the stage's load and binding.
    void LetItOpen() { FrameLoop::Main().RunUntil([this] { return carousel && !carousel->IsLoadingLevel(); }, 600); }

    void BuildScene() override {
        auto root = ::ui::BuildRootUICanvas();
        if (withCarousel) content::BuildMainMenuView(*root);
        GameObject::Create("EventSystem").AddComponent<platform::ui::EventSystem>();
        auto context = GameObject::Create("SceneContext").AddComponent<SceneContext>();
        Ref<::ui::RootUICanvas> canvasRef = root;
        // The installer gets copies of the flag, the table pointer and the condition list, so
        // later changes to these members wait for the next scene. The condition objects themselves
        // are shared, so a changed met is still seen by a scene already built.
        bool manual = withCarousel;
        auto table = levels;
        std::vector<std::shared_ptr<features::ICondition>> held;
        for (auto& [id, condition] : conditions) held.push_back(condition);
        context->installers.push_back([canvasRef, manual, table, held](di::DiContainer& c) {
            ::ui::BaseSceneInstaller installer(canvasRef);
            c.Install(installer);
            c.DeclareSignal<game::GameStartSignal>();
            if (table) c.Bind<game::LevelBlueprint>().FromInstance(table);
            c.Bind<features::ConditionHandler>().FromInstance(std::make_shared<features::ConditionHandler>(held));
            // The presenter is initialised last, once the signal, the level table and the
            // conditions it works with are in the container.
            if (manual) ::ui::ExtensionMethod::InitScreenManually<game::MainMenuPresenter>(c);
        });
    }

    bool withCarousel = false;
    std::shared_ptr<game::LevelBlueprint> levels;
    std::map<std::string, std::shared_ptr<FakeCondition>> conditions;
    std::shared_ptr<game::MainMenuPresenter> carousel;
    Ref<game::MainMenuView> menu;
    std::vector<std::shared_ptr<::ui::IScreenPresenter>> shown;
    Subscription showSubscription;
    std::shared_ptr<Subscription> startSubscription;
    int starts = 0;
};

} // namespace carouseltest
