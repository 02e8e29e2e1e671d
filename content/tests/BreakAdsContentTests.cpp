// The ads facade's break-ads notice over the packaged template and the real screen flow: the notice
// opens before the interstitial and closes once the ad is displayed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/features/FeatureAdsContent.h"
#include "content/ui/ScreenFlowContent.h"
#include "features/RegisterTypes.h"
#include "features/ads/FeatureBreakAdsPopup.h"
#include "features/components/FeatureToastController.h"
#include "features/tests/AdsFacadeSupport.h"
#include "foundation/RegisterTypes.h"
#include "platform/RegisterTypes.h"
#include "platform/assets/AssetSystem.h"
#include "platform/context/SceneContext.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Text.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenManager.h"

namespace {

using features::FeatureBreakAdsPopupPresenter;
using platform::FrameLoop;

// Runs the ads facade against a real project container, so the notice is loaded from the packaged
// template and shown by the real screen manager. SetUp swaps the base fixture's bare scene for the
// showcase scene and points the inherited bus and screenManager at the project's own objects. The
// facade, the popup and the test's hand-fired signals then meet on one bus. TearDown lets go of
// these references before the container is reset.
class BreakAdsContentTest : public adstest::FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        // The showcase scene and the screen flow's project take the place of the bare scene.
        platform::Engine::Reset();
        platform::ProjectContext::Reset();
        platform::AssetSystem::Reset();
        platform::Screen::SetResolution(1080, 1920);
        auto& registry = platform::TypeRegistry::Instance();
        platform::RegisterTypes(registry);
        foundation::RegisterTypes(registry);
        content::RegisterScreenFlowTypes(registry);
        features::RegisterTypes(registry);
        auto& catalog = platform::AssetSystem::Catalog();
        catalog.Clear();
        content::RegisterScreenFlowContent(catalog);
        content::RegisterFeatureAdsContent(catalog);
        // The install steps are added before this method first asks for the container, from which
        // the bus and the screen manager are resolved below.
        platform::ProjectContext::AddInstallStep(content::InstallScreenFlowProject);
        platform::ProjectContext::AddInstallStep(
            [](platform::di::DiContainer& c) { c.Install<features::FeatureBreakAdsInstaller>(); });
        // The facade and the popup meet on the project's bus.
        bus = platform::ProjectContext::Container().Resolve<platform::di::SignalBus>();
        adstest::DeclareFacadeSignals(*bus);
        platform::SceneManager::LoadScene(content::ShowcaseSceneName);
        // The scene is loaded directly here, so the director's static scene name is set by hand;
        // TearDown clears it because it would outlive the test.
        ui::SceneDirector::CurrentSceneName = content::ShowcaseSceneName;
        manager = platform::ProjectContext::Container().Resolve<ui::ScreenManager>();
        screenManager = manager;
    }
    void TearDown() override {
        // Stopping comes first, while the bus and the screen manager still exist.
        Stop();
        manager.reset();
        screenManager.reset();
        bus.reset();
        // The project's screen manager goes with its container, before the engine drops its object.
        platform::ProjectContext::Reset();
        FacadeTest::TearDown();
        platform::AssetSystem::Reset();
        platform::AssetSystem::Catalog().Clear();
        ui::SceneDirector::CurrentSceneName.clear();
        platform::Screen::Reset();
    }
    std::shared_ptr<FeatureBreakAdsPopupPresenter> Current() const {
        // The cast gives null when the active screen is none or another type, so a test can poll
        // this while the notice is still loading.
        return std::dynamic_pointer_cast<FeatureBreakAdsPopupPresenter>(manager->CurrentActiveScreen().Value());
    }

    std::shared_ptr<ui::ScreenManager> manager;
};

TEST_F(BreakAdsContentTest, TheNoticeOpensFromThePackagedTemplateAndClosesOnceTheAdIsDisplayed) {
    // The switch is set before Start, so the facade starts with break ads already enabled.
    thirdParties->mAdvertisingSettings->enableBreakAds = true;
    Start({{"interstitial_ad_interval", "0"}});
    // Every callback is kept, so the final comparison with {true} checks both the answer and that
    // it came exactly once.
    std::vector<bool> completions;
    ASSERT_TRUE(facade->ShowInterstitialAd("back_button", [&](bool shown) { completions.push_back(shown); }));
    FrameLoop::Main().RunUntil([&] { return Current() && Current()->ScreenStatus() == ui::ScreenStatus::Opened; }, 120);
    auto popup = Current();
    ASSERT_TRUE(popup);
    auto view = popup->Helper()->View;  // the view the screen manager loaded by its key
    ASSERT_TRUE(view);
    auto* message = view->transform().Find("Panel/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->gameObject().GetComponent<platform::ui::Text>()->text().empty());
    EXPECT_TRUE(view->gameObject().activeInHierarchy());
    EXPECT_TRUE(ads->calls.empty()) << "the ad waits half a second behind the notice";

    // 0.6 s is past the half second the ad waits and short of the notice's own two seconds, so a
    // close seen after the signal below is the signal's doing.
    Seconds(0.6);
    EXPECT_EQ(ads->calls, std::vector<std::string>{"ShowInterstitialAd(back_button)"});
    EXPECT_EQ(popup->ScreenStatus(), ui::ScreenStatus::Opened);
    // The test fires the signal itself, standing for the ad network's report that the ad is on
    // screen.
    bus->Fire(services::InterstitialAdDisplayedSignal("back_button", std::nullopt));
    FrameLoop::Main().RunUntil([&] { return popup->ScreenStatus() == ui::ScreenStatus::Closed; }, 30);
    EXPECT_EQ(popup->ScreenStatus(), ui::ScreenStatus::Closed) << "closed by the ad, well before its own two seconds";
    // Being displayed closes the notice but does not complete the request; the caller hears back
    // when the closed signal arrives.
    EXPECT_TRUE(completions.empty());
    bus->Fire(services::InterstitialAdClosedSignal("back_button", std::nullopt));
    EXPECT_EQ(completions, std::vector<bool>{true});
}

// The toast template under the scene's canvas: a message under the centre anchor that rises and goes.
TEST_F(BreakAdsContentTest, TheToastTemplateShowsAMessageUnderItsAnchor) {
    auto& root = platform::GameObject::Create("Toast");
    auto& toastRoot = platform::Instantiate(*platform::AssetSystem::TemplateRoot(content::FeatureToastKey), &root.transform());
    auto toast = toastRoot.GetComponent<features::FeatureToastController>();
    ASSERT_TRUE(toast);
    ASSERT_TRUE(toast->toastObj);
    EXPECT_FALSE(toast->toastObj->activeSelf());
    toast->ShowToast(features::FeatureAdsServices::NoAdsToast, 0, -200, features::ToastPosition::Center);
    EXPECT_TRUE(toast->toastObj->activeSelf());
    EXPECT_EQ(toast->toastObj->transform().parent(), &toast->centerObj->transform());
    EXPECT_EQ(toast->txtToast->text(), features::FeatureAdsServices::NoAdsToast);
    // By 1.1 s the message has gone and its object is inactive again, as it was before ShowToast.
    Seconds(1.1);
    EXPECT_FALSE(toast->toastObj->activeSelf());
}

} // namespace
