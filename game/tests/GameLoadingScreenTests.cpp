// The game's loading screen over the feature loading screen's run: the first banner is asked for
// only when the configured strategy is the manual one, and then at both loading moments.
#include <gtest/gtest.h>

#include <algorithm>

#include "features/tests/LoadingScreenSupport.h"
#include "game/RegisterTypes.h"
#include "game/loading/LoadingScreenPresenter.h"

namespace {

using services::BannerLoadStrategy;

// Takes the banner strategy as its test parameter, so the same run is repeated for the strategies
// listed at the end.
class GameLoadingScreenTest : public loadingtest::LoadingScreenTest,
                              public ::testing::WithParamInterface<BannerLoadStrategy> {
protected:
    void SetUp() override {
        // The game's types first: the feature loading screen's set-up starts the project.
        game::RegisterTypes(platform::TypeRegistry::Instance());
        LoadingScreenTest::SetUp();
        // Has to be set before the loading scene is opened, as it puts the game's presenter where
        // the scene's presenter is installed.
        installPresenter = [](platform::di::DiContainer& c) {
            ui::ExtensionMethod::InitScreenManually<game::LoadingScreenPresenter>(c);
        };
    }
    // Matches the recorded call text exactly, so a banner of another size would not be counted.
    int BannerShows() const { return static_cast<int>(std::count(ads->calls.begin(), ads->calls.end(), "ShowBannerAd(320x50)")); }
};

TEST_P(GameLoadingScreenTest, TheFirstBannerIsAskedForOnlyOnTheManualStrategyAtBothMoments) {
    const BannerLoadStrategy strategy = GetParam();
    // The settings are changed before the scene opens, because the loading run starts from there.
    thirdParties->mAdvertisingSettings->bannerLoadStrategy = strategy;
    thirdParties->mAdvertisingSettings->mAOAThreshHold = 0.5f;
    OpenLoadingScene();
    ASSERT_TRUE(std::dynamic_pointer_cast<game::LoadingScreenPresenter>(presenter)) << "the game's loading screen runs";
    RunSeconds(0.1);
    const bool manual = strategy == BannerLoadStrategy::Manually;
    // The count is cumulative: the manual strategy gives 1 here and 2 after the main scene opens,
    // while the others stay at 0 both times.
    EXPECT_EQ(BannerShows(), manual ? 1 : 0) << "while loading";
    ASSERT_TRUE(RunUntil([] { return MainSceneOpen(); }, 10));
    RunSeconds(0.1);
    EXPECT_EQ(BannerShows(), manual ? 2 : 0) << "after loading";
}

INSTANTIATE_TEST_SUITE_P(Strategies, GameLoadingScreenTest,
                         ::testing::Values(BannerLoadStrategy::Instantiate, BannerLoadStrategy::AfterLoading,
                                           BannerLoadStrategy::Manually),
                         [](const auto& info) {
                             // GoogleTest requires distinct test names within a suite. The default
                             // case names the manual strategy, so a further value in the list
                             // needs its own case, or its name would collide.
                             switch (info.param) {
                             case BannerLoadStrategy::Instantiate: return std::string("Instantiate");
                             case BannerLoadStrategy::AfterLoading: return std::string("AfterLoading");
                             default: return std::string("Manually");
                             }
                         });

} // namespace
