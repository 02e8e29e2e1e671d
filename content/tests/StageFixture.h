// Support for the stage tests: the screen-flow fixture with the game's stage content, the packaged
// character table and clips, a fixed-beat manager on the data state, the player records loaded,
// and stand-ins for the ads facade, the time marks and the remote values that the test drives.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/game/StageContent.h"
#include "content/game/StageProject.h"
#include "features/flying/FeatureFlyingAnimationController.h"
#include "features/tests/FeatureProjectFixture.h"
#include "features/tests/FeatureTemplatesFixture.h"
#include "features/userdata/FeatureDataState.h"
#include "features/userdata/FeatureLocalDataInstaller.h"
#include "features/userdata/FeatureUserDataManager.h"
#include "foundation/audio/SoundManager.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "foundation/userdata/UserDataLoadedSignal.h"
#include "game/RegisterTypes.h"
#include "game/audio/AudioServiceGroovlin.h"
#include "game/audio/GeneratedClips.h"
#include "game/soundtrack/SoundTrackManagerBaseOnFixedBeatTime.h"
#include "game/stage/GameUIPresenter.h"
#include "game/stage/WarningAdsPopup.h"
#include "platform/anim/skeleton/AnimationState.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "services/remoteconfig/IRemoteConfig.h"

namespace stagetest {

using namespace platform;

// The ads facade as the test drives it: every request is kept, and completes when the test says.
class FakeAds : public game::IGameAdsServices {
public:
    struct Call {
        std::string kind;
        std::string place;
        bool force = false;
        bool operator==(const Call&) const = default;
    };
    bool interstitialReady = true;
    std::vector<Call> calls;
    // Callbacks wait here in the order of the requests, so a test can look at the game while an ad
    // is still up.
    std::deque<std::function<void(bool)>> pendingInterstitials;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> pendingRewarded;

    bool IsInterstitialAdReady(const std::string&) override { return interstitialReady; }
    // Reports true even when interstitialReady is false: that flag answers the readiness question
    // alone, and force is recorded without changing anything.
    bool ShowInterstitialAd(const std::string& place, std::function<void(bool)> done, bool force) override {
        calls.push_back({"interstitial", place, force});
        pendingInterstitials.push_back(std::move(done));
        return true;
    }
    void ShowRewardedAd(const std::string& place, std::function<void()> onComplete, std::function<void()> onFail) override {
        calls.push_back({"rewarded", place, false});
        pendingRewarded.emplace_back(std::move(onComplete), std::move(onFail));
    }
    // The position goes into the kind as its number, so a value of 1 is recorded as
    // "banner-or-mrec 1" with the screen's name as the place.
    void CheckToShowCollapseOrMRect(std::type_index, std::string_view screenName, services::AdViewPosition position) override {
        calls.push_back({"banner-or-mrec " + std::to_string(static_cast<int>(position)), std::string(screenName), false});
    }
    // Needs a pending request, since front() on an empty deque is undefined. The callback leaves
    // the queue before it runs, so one that asks for another ad finds the queue without its own
    // entry; an empty callback is skipped, as calling it would throw.
    void FinishInterstitial(bool shown = true) {
        auto done = std::move(pendingInterstitials.front());
        pendingInterstitials.pop_front();
        if (done) done(shown);
    }
    // Ends the oldest rewarded request with one outcome; the other callback is dropped with the
    // pair. A pending request is needed here too.
    void FinishRewarded(bool completed) {
        auto [complete, fail] = std::move(pendingRewarded.front());
        pendingRewarded.pop_front();
        if (completed && complete) complete();
        if (!completed && fail) fail();
    }
};

// Time marks whose clocks the test sets by hand.
class FakeTimeMarks : public game::IGameTimeMarks {
public:
    std::map<std::string, ReactiveProperty<float>> clocks;
    std::vector<std::string> removed;
    Task<ReactiveProperty<float>> GetOrCreateTimeSpan(std::string key) override {
        // try_emplace leaves an existing clock alone, so asking again for a key does not set it
        // back; a new key starts at 0. The key is taken by value and so lives on in the coroutine.
        co_return clocks.try_emplace(key, ReactiveProperty<float>(0.0f)).first->second;
    }
    void RemoveTimeMark(const std::string& key) override {
        // The name is kept for the test, and the erased clock starts again at 0 if the key is
        // asked for later.
        removed.push_back(key);
        clocks.erase(key);
    }
};

class FakeRemote : public services::DummyRemoteConfig {
public:
    std::map<std::string, float> floats;
    float GetRemoteConfigFloatValue(const std::string& key, float defaultValue) override {
        // find tells an unset key from one set to 0: the first gives the caller's default, the
        // second gives 0.
        auto it = floats.find(key);
        return it == floats.end() ? defaultValue : it->second;
    }
};

class StageTest : public fttest::FeatureScreenTest {
protected:
    void SetUp() override {
        // Every layer in the player's order, before the fixtures below register their own. The
        // platform's hook contracts among them: a class whose initialise or tick contract the
        // registry does not know is bound without that hook.
        game::RegisterTypesOfAllLayers(TypeRegistry::Instance());
        FeatureScreenTest::SetUp();
        // Fixes the time per frame, so frame counts in the tests are times: 30 frames are half a
        // second.
        FrameLoop::Main().SetFixedStep(1.0 / 60.0);
        AudioMixer::Main().Reset();
        foundation::SoundManager::RunOnRuntimeInitialized();
        PlayerPrefs::OpenInMemory();
        content::RegisterStageContent(AssetSystem::Catalog());
        game::RegisterGeneratedClips();

        characters = std::make_shared<game::CharacterBlueprint>();
        characters->DeserializeFromCsv(Resources::LoadText("BlueprintData/Character")->text).Result();
        // The step reads the members when it runs, so the character table must be made before the
        // project is built, and the step must be added before LoadMain.
        ProjectContext::AddInstallStep([this](di::DiContainer& c) {
            content::InstallStageProject(c, {state, characters, ads, marks, remote});
        });
        LoadMain();
        auto& project = ProjectContext::Container();
        auto load = project.Resolve<features::FeatureUserDataManager>()->LoadUserData();
        Finish(load);
        auto dataState = project.Resolve<features::FeatureDataState>();
        // Both flags are raised after the user records have loaded, and a frame runs so that code
        // waiting on them can go on before progress is resolved.
        dataState->IsLocalDataLoaded = dataState->IsBlueprintLoaded = true;
        Frames(1);
        progress = project.Resolve<game::GameProgressDataController>();
        state->BeatTime = 4.0f;
        state->ISoundTrackManager = project.Instantiate<game::SoundTrackManagerBaseOnFixedBeatTime>();
    }
    // Objects resolved from the project are let go before the base tears it down. The sound track
    // manager is held by state, a member of the fixture, so it has to be cleared there.
    void TearDown() override {
        stage.reset();
        progress.reset();
        state->ISoundTrackManager.reset();
        FeatureScreenTest::TearDown();
        PlayerPrefs::Close();
        AudioMixer::Main().Reset();
        foundation::SoundManager::RunOnRuntimeInitialized();
    }

    // Opens the stage with the given characters of the packaged table, in tray order.
    void OpenStage(std::vector<std::string> ids = {"drummer", "bassist", "keys", "bells"}) {
        auto model = std::make_shared<game::GameUIModel>();
        // The order of the ids becomes the order in the tray: with the default list, Item(0) is
        // the drummer and Item(3) the bells.
        for (auto& id : ids) model->Characters.push_back(characters->GetDataById(id));
        model->SpeakerSkin = "speaker-1";
        auto task = Manager().OpenScreen<game::GameUIPresenter, game::GameUIModel>(model);
        Finish(task);
        stage = task.Result();
        ASSERT_TRUE(stage);
        view = Ref<game::GameUIView>(stage->CurrentTransform()->gameObject().GetComponent<game::GameUIView>());
        Frames(2);
    }

    Ref<GameObject> Slot(int number) const {
        return Ref<GameObject>(view->transform().Find("Slots/Slot" + std::to_string(number))->gameObject());
    }
    std::shared_ptr<game::MelodyItemPresenter> Item(int index) const { return view->adapter->GetPresenterAtIndex(index); }
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre: (100, 200) and
    // (300, 600) give (200, 400).
    static Vector2 Centre(const GameObject& object) {
        auto corners = object.GetComponent<platform::ui::RectTransform>()->GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    // There is no current event system while the screen manager plays a transition, so this is for
    // use once the screen has opened.
    static platform::ui::EventSystem& Input() { return *platform::ui::EventSystem::current(); }
    // Drags tray item `index` onto `target` and lets it fly back.
    void DropOn(int index, Vector2 target) {
        Input().Drag(Centre(Item(index)->View()->gameObject()), target, 6);
        // The condition is never true, so this runs the full 30 frames, half a second for the
        // flight back.
        FrameLoop::Main().RunUntil([] { return false; }, 30);
    }
    void DropOnSlot(int index, int slot) { DropOn(index, Centre(*Slot(slot))); }
    static std::string Track0(const GameObject& object) {
        auto figure = object.GetComponent<anim::SkeletonGraphicComponent>();
        auto entry = figure->AnimationState()->GetCurrent(0);
        return entry ? entry->AnimationName() : std::string();
    }
    bool Darkened(int index) const { return Item(index)->View()->darkFadeLayer->gameObject().activeSelf(); }
    bool Locked(int index) const { return Item(index)->View()->lockImage->transform().parent()->gameObject().activeSelf(); }

    // GoogleTest builds a new fixture object for each test, so these four start fresh and exist
    // before SetUp hands them to the project. The pointers below them stay empty until SetUp, or
    // until OpenStage for stage and view.
    std::shared_ptr<game::GameDataState> state = std::make_shared<game::GameDataState>();
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
    std::shared_ptr<FakeTimeMarks> marks = std::make_shared<FakeTimeMarks>();
    std::shared_ptr<FakeRemote> remote = std::make_shared<FakeRemote>();
    std::shared_ptr<game::CharacterBlueprint> characters;
    std::shared_ptr<game::GameProgressDataController> progress;
    std::shared_ptr<game::GameUIPresenter> stage;
    Ref<game::GameUIView> view;
};

} // namespace stagetest
