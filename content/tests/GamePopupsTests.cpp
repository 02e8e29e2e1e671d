// The rate and settings popups over their real templates, clicked through their feature buttons:
// the stars and the store page, the switches and what the store keeps of them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "content/game/GamePopupsContent.h"
#include "content/ui/ScreenFlowContent.h"
#include "features/ads/FeatureAdsServices.h"
#include "features/controllers/FeatureUserSettingDataControllerData.h"
#include "features/services/FeatureVibrateServices.h"
#include "features/signals/FeatureSignals.h"
#include "features/userdata/FeatureDataState.h"
#include "features/userdata/FeatureLocalData.h"
#include "foundation/log/LogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "game/RegisterTypes.h"
#include "game/progress/GameProgressDataController.h"
#include "game/rate/RatePopupPresenter.h"
#include "game/settings/SettingPresenter.h"
#include "platform/assets/AssetSystem.h"
#include "platform/context/SceneContext.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Screen.h"
#include "platform/sdk/haptics/HapticPatterns.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenManager.h"

namespace {

using features::ButtonStatus;
using platform::FrameLoop;
using platform::sdk::HapticPatterns;

// The ads facade as the popups see it: it keeps every banner request and shows nothing; it has no
// start-up or per-frame work, so it needs none of the facade's services.
class RecordingAdsFacade : public features::FeatureAdsServices {
public:
    // The services are passed as null, which holds as long as a test stays with the members
    // overridden here; another base method could reach for one of them.
    RecordingAdsFacade()
        : FeatureAdsServices(nullptr, nullptr, nullptr, {}, {}, nullptr, nullptr, {}, nullptr, nullptr, nullptr, nullptr,
                             nullptr) {}
    void Initialize() override {}
    void Tick() override {}
    using FeatureAdsServices::CheckToShowCollapseOrMRect;
    // Overriding this overload would hide the base class's others of the same name, so the using
    // declaration above brings them back for callers.
    void CheckToShowCollapseOrMRect(std::type_index, std::string_view screenName,
                                    services::AdViewPosition adViewPosition) override {
        // The name is copied into a string because a view may not outlast the call.
        bannerRequests.emplace_back(std::string(screenName), adViewPosition);
    }

    std::vector<std::pair<std::string, services::AdViewPosition>> bannerRequests;
};

// Opens the rate and settings popups through the real screen manager and presses their buttons,
// with the ads facade replaced by a recorder. SetUp prepares the types, templates and an in-memory
// store once for each test and ends with StartRun, which reads the records, builds the services
// over them and loads the scene. A test can call StartRun again to play a second launch on the
// same stored data. Controllers and records are shared between the fixture and the popups, so a
// button's effect can be read straight from them.
class GamePopupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::ProjectContext::Reset();
        // Opened here and not in StartRun, so what one run saves is still there for the next run
        // within the same test.
        platform::PlayerPrefs::OpenInMemory();
        HapticPatterns::Reset();
        platform::Screen::SetResolution(1080, 1920);
        platform::Application::SetIdentifier("com.groovlin.test");
        auto& registry = platform::TypeRegistry::Instance();
        game::RegisterTypesOfAllLayers(registry);
        content::RegisterScreenFlowTypes(registry);
        auto& catalog = platform::AssetSystem::Catalog();
        catalog.Clear();
        content::RegisterScreenFlowContent(catalog);
        content::RegisterGamePopupContent(catalog);
        // StartRun comes last because it loads a scene that needs the registered types and
        // templates.
        StartRun();
    }
    void TearDown() override {
        // The fixture's references are dropped first, so they do not keep these objects alive past
        // the container that is reset below.
        manager.reset();
        ads.reset();
        settings.reset();
        soundSetting.reset();
        progress.reset();
        platform::ProjectContext::Reset();
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::AssetSystem::Catalog().Clear();
        ui::SceneDirector::CurrentSceneName.clear();
        HapticPatterns::Reset();
        platform::PlayerPrefs::Close();
    }

    // One run of the game: the records read from the store, the popups' services, the scene.
    void StartRun() {
        platform::ProjectContext::Reset();
        // A new store object is made for each run, so the records are read again and not taken
        // from the earlier run's objects.
        store = std::make_shared<foundation::HandleLocalUserDataServices>(std::make_shared<foundation::LogService>());
        auto settingData = Loaded(store->Load<features::FeatureUserSettingData>());
        soundSetting = Loaded(store->Load<foundation::SoundSetting>());
        progressData = Loaded(store->Load<game::GameProgressData>());
        settings = std::make_shared<features::FeatureUserSettingDataControllerData>(settingData, *soundSetting);
        // An empty character table and a fresh feature state will do, as the popups use the
        // progress controller for the rating record.
        progress = std::make_shared<game::GameProgressDataController>(
            progressData, std::make_shared<game::CharacterBlueprint>(), std::make_shared<features::FeatureDataState>(), store);
        ads = std::make_shared<RecordingAdsFacade>();
        platform::ProjectContext::AddInstallStep(content::InstallScreenFlowProject);
        // The step reads the members when it runs, so the services above are created before the
        // scene and the container are asked for.
        platform::ProjectContext::AddInstallStep([this](platform::di::DiContainer& c) {
            c.Bind<features::FeatureAdsServices>().FromInstance(ads);
            c.Bind<features::FeatureUserSettingDataControllerData>().FromInstance(settings);
            c.Bind<game::GameProgressDataController>().FromInstance(progress);
            c.Bind<features::IFeatureVibrationService>().To<features::FeatureVibrateServices>().AsCached();
            c.DeclareSignal<features::FeaturePreProcessButtonClickSignal>();
            c.DeclareSignal<features::FeaturePostProcessButtonClickSignal>();
        });
        platform::SceneManager::LoadScene(content::ShowcaseSceneName);
        ui::SceneDirector::CurrentSceneName = content::ShowcaseSceneName;
        manager = platform::ProjectContext::Container().Resolve<ui::ScreenManager>();
    }
    template <class T>
    static T Loaded(platform::Task<T> task) {
        // Pumps the main loop so the task can make progress, for at most 60 frames, and then takes
        // its result.
        FrameLoop::Main().RunUntil([&] { return task.IsCompleted(); }, 60);
        return task.Result();
    }
    template <class TPresenter>
    std::shared_ptr<TPresenter> Open() {
        auto task = manager->OpenScreen<TPresenter>();
        FrameLoop::Main().RunUntil([&] { return task.IsCompleted(); }, 600);
        // A non-fatal check, because an assertion that returns early cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        return task.Result();
    }
    static void Frames(int count) { FrameLoop::Main().RunFrames(count); }
    // An empty reference counts as not shown, the same as an inactive object.
    static bool Shown(const platform::Ref<platform::GameObject>& go) { return go && go->activeSelf(); }

    std::shared_ptr<foundation::HandleLocalUserDataServices> store;
    std::shared_ptr<foundation::SoundSetting> soundSetting;
    // Kept beside its controller so that a test can reset and read the stored rating record
    // directly.
    std::shared_ptr<game::GameProgressData> progressData;
    std::shared_ptr<features::FeatureUserSettingDataControllerData> settings;
    std::shared_ptr<game::GameProgressDataController> progress;
    std::shared_ptr<ui::ScreenManager> manager;
    std::shared_ptr<RecordingAdsFacade> ads;
    platform::ConsoleCapture console;
};

TEST_F(GamePopupsTest, TheRatePopupsStarsDecideTheStorePageAndWhetherItIsOfferedAgain) {
    using Click = std::function<void(game::RatePopupView&)>;
    auto star = [](int n) -> Click {
        return [n](game::RatePopupView& v) {
            platform::Ref<features::FeatureButtonView> buttons[] = {v.btnRate1, v.btnRate2, v.btnRate3, v.btnRate4, v.btnRate5};
            // Stars are numbered from 1 and the array from 0, so star(5) presses the entry at
            // index 4, btnRate5.
            buttons[n - 1]->OnClick();
        };
    };
    const Click rate = [](game::RatePopupView& v) { v.btnRate->OnClick(); };
    const Click later = [](game::RatePopupView& v) { v.btnLater->OnClick(); };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        int litStars;
        bool hint2;
        bool storePage;
        bool neverAgain;
        bool closed;
    };
    // The last star pressed decides. Five then two leaves two lit, which is too few for the second
    // hint or the store page, yet rating still closes the popup and ends further offers. Four is
    // enough for the store page. Later closes the popup without ending the offers, and rating
    // without a star changes nothing.
    const std::vector<Case> cases = {
        {"rate without a star", {rate}, 0, false, false, false, false},
        {"five then two, rate", {star(5), star(2), rate}, 2, false, false, true, true},
        {"four, rate", {star(4), rate}, 4, true, true, true, true},
        {"five, rate twice quickly", {star(5), rate, rate}, 5, true, true, true, true},
        {"three, later", {star(3), later}, 3, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an unrated record and an empty list of opened pages. The
        // identifier is set again after the reset, since it ends the store address expected below.
        progressData->RatePopupData = {};
        platform::Application::Reset();
        platform::Application::SetIdentifier("com.groovlin.test");
        auto popup = Open<game::RatePopupPresenter>();
        auto view = platform::FindObjectOfType<game::RatePopupView>();
        ASSERT_TRUE(view);
        // The choices of an earlier opening are gone.
        EXPECT_FALSE(popup->IsRate());
        EXPECT_TRUE(Shown(view->hint1));
        // No frame runs between the clicks, so in the case that rates twice the second press
        // arrives while the panel is still closing, and the page must still open just once.
        for (const auto& click : c.clicks) click(*view);
        // The panel scales out in 0.2 s of real time before the popup closes.
        Frames(40);

        int lit = 0;
        // The lit stars are counted by their active objects, which keep their state when the popup
        // has closed.
        for (const auto& s : {view->star1, view->star2, view->star3, view->star4, view->star5})
            if (s->gameObject().activeSelf()) ++lit;
        if (!c.closed) {
            EXPECT_EQ(lit, c.litStars);
            EXPECT_EQ(Shown(view->hint2), c.hint2);
            EXPECT_EQ(popup->IsRateUp(), c.hint2);
        } else {
            EXPECT_EQ(lit, c.litStars);
            // Both hints are put away as it closes.
            EXPECT_FALSE(Shown(view->hint1));
            EXPECT_FALSE(Shown(view->hint2));
        }
        EXPECT_EQ(popup->ScreenStatus() == ui::ScreenStatus::Closed, c.closed);
        if (c.storePage)
            EXPECT_EQ(platform::Application::openedURLs(),
                      std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.groovlin.test"});
        else
            EXPECT_TRUE(platform::Application::openedURLs().empty());
        EXPECT_EQ(progressData->RatePopupData.IsNeverRatePopup, c.neverAgain);
        // The case that rates without a star leaves the popup open, so it is closed here before
        // the next case opens it again.
        if (!c.closed) popup->CloseView();
        Frames(30);
    }
}

TEST_F(GamePopupsTest, MusicAndSoundSwitchBetweenOffAndFullVolume) {
    struct Case {
        const char* name;
        // The volume and the button are given as functions because the view does not exist until
        // the popup is opened in the loop.
        std::function<platform::ReactiveProperty<float>&()> volume;
        std::function<platform::Ref<features::FeatureButtonView>(game::SettingView&)> button;
    };
    const std::vector<Case> cases = {
        {"music", [this]() -> platform::ReactiveProperty<float>& { return soundSetting->MusicValue; },
         [](game::SettingView& v) { return v.musicButton; }},
        {"sound", [this]() -> platform::ReactiveProperty<float>& { return soundSetting->SoundValue; },
         [](game::SettingView& v) { return v.soundButton; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 0.4 is neither off nor full. The switch must show it as On, and turning it off and on
        // again must give 1 rather than bring 0.4 back.
        c.volume().SetValue(0.4f);
        auto popup = Open<game::SettingPresenter>();
        auto view = platform::FindObjectOfType<game::SettingView>();
        auto button = c.button(*view);
        ASSERT_TRUE(button->ButtonModel());
        EXPECT_EQ(button->ButtonModel()->ButtonStatus, ButtonStatus::On);
        EXPECT_EQ(button->TxtButtonName()->text(), std::string(c.name == std::string("music") ? "Music" : "Sound"));
        button->OnClick();
        EXPECT_FLOAT_EQ(c.volume().Value(), 0);
        EXPECT_EQ(button->ButtonModel()->ButtonStatus, ButtonStatus::Off);
        button->OnClick();
        EXPECT_FLOAT_EQ(c.volume().Value(), 1);
        EXPECT_EQ(button->ButtonModel()->ButtonStatus, ButtonStatus::On);
        popup->CloseView();
        Frames(30);
    }
    // Vibration is on in a fresh store, so an empty list means these two switches give no tap of
    // their own.
    EXPECT_TRUE(HapticPatterns::Calls().empty());
}

// Every opening asks once for a collapsible banner or an MREC at the bottom, named after the popup.
TEST_F(GamePopupsTest, EachOpeningAsksTheAdsFacadeOnceForABottomBanner) {
    using Request = std::pair<std::string, services::AdViewPosition>;
    // The request carries the presenter's qualified type name as its screen name.
    const Request bottom{std::string(platform::QualifiedTypeName<game::SettingPresenter>()),
                         services::AdViewPosition::BottomCenter};
    EXPECT_TRUE(ads->bannerRequests.empty());
    for (size_t opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        auto popup = Open<game::SettingPresenter>();
        // The list grows by one equal request with each opening: one entry after the first, two
        // after the second.
        EXPECT_EQ(ads->bannerRequests, std::vector<Request>(opening, bottom));
        popup->CloseView();
        Frames(30);
        EXPECT_EQ(ads->bannerRequests.size(), opening) << "closing asks for nothing";
    }
}

TEST_F(GamePopupsTest, SwitchingVibrationOnGivesALightTapAndSwitchingItOffGivesNone) {
    auto popup = Open<game::SettingPresenter>();
    auto view = platform::FindObjectOfType<game::SettingView>();
    // With nothing stored, vibration starts switched on, so the first press turns it off.
    ASSERT_TRUE(settings->IsVibrationOn());
    EXPECT_EQ(view->vibrationButton->ButtonModel()->ButtonStatus, ButtonStatus::On);
    view->vibrationButton->OnClick();
    EXPECT_FALSE(settings->IsVibrationOn());
    EXPECT_EQ(view->vibrationButton->ButtonModel()->ButtonStatus, ButtonStatus::Off);
    EXPECT_TRUE(HapticPatterns::Calls().empty());
    view->vibrationButton->OnClick();
    EXPECT_TRUE(settings->IsVibrationOn());
    EXPECT_EQ(view->vibrationButton->ButtonModel()->ButtonStatus, ButtonStatus::On);
    // The list covers both presses, so its single entry belongs to the one that switched vibration
    // on.
    EXPECT_EQ(HapticPatterns::CallTexts(), std::vector<std::string>{"PlayPreset LightImpact"});

    // The close button scales the panel out, then closes the popup.
    view->closeButton->OnClick();
    // After 10 frames the panel has begun to shrink, but the popup still counts as open; it closes
    // once the scaling is done, within the 30 frames that follow.
    Frames(10);
    EXPECT_EQ(popup->ScreenStatus(), ui::ScreenStatus::Opened);
    EXPECT_LT(view->settingPanel->transform().localScale().x, 1.0f);
    Frames(30);
    EXPECT_EQ(popup->ScreenStatus(), ui::ScreenStatus::Closed);
}

TEST_F(GamePopupsTest, SwitchedSettingsAreKeptByTheNextSaveAndShownByTheNextRun) {
    auto popup = Open<game::SettingPresenter>();
    auto view = platform::FindObjectOfType<game::SettingView>();
    // Music and vibration are switched away from their defaults, while sound is left alone to show
    // that the save keeps an untouched value too.
    view->musicButton->OnClick();
    view->vibrationButton->OnClick();
    // The save has to finish before the next run begins, because that run reads its records from
    // the store.
    Loaded(store->SaveAll());
    popup->CloseView();
    Frames(30);

    // This replaces the fixture's controllers, records and scene, so the popup and view of the
    // first run are not used again.
    StartRun();
    EXPECT_FLOAT_EQ(soundSetting->MusicValue.Value(), 0);
    EXPECT_FLOAT_EQ(soundSetting->SoundValue.Value(), 1);
    EXPECT_FALSE(settings->IsVibrationOn());
    Open<game::SettingPresenter>();
    // The reopened popup has a new view, so it is looked up again before its buttons are read.
    view = platform::FindObjectOfType<game::SettingView>();
    EXPECT_EQ(view->musicButton->ButtonModel()->ButtonStatus, ButtonStatus::Off);
    EXPECT_EQ(view->soundButton->ButtonModel()->ButtonStatus, ButtonStatus::On);
    EXPECT_EQ(view->vibrationButton->ButtonModel()->ButtonStatus, ButtonStatus::Off);
}

} // namespace
