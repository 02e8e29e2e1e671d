// The packaged loading screen view: built under a loading scene's UI root it is the standing view
// the loading screen drives from the first frame to the main scene; the registered template has
// the same parts.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/features/FeatureLoadingContent.h"
#include "features/loading/FeatureLoadingScreenPresenter.h"
#include "features/tests/LoadingScreenSupport.h"
#include "platform/assets/AssetSystem.h"

namespace {

using features::FeatureLoadingScreenPresenter;
using features::FeatureLoadingScreenView;

class LoadingContentTest : public loadingtest::LoadingScreenTest {
protected:
    void SetUp() override {
        LoadingScreenTest::SetUp();
        content::RegisterFeatureLoadingContent(platform::AssetSystem::Catalog());
        // Hands the base fixture the packaged builder, so the view under test is the one the
        // content code makes.
        buildView = [](platform::Transform& parent) { content::BuildFeatureLoadingScreenView(parent); };
        thirdParties->mAdvertisingSettings->mAOAThreshHold = 0.5f;
    }
};

TEST_F(LoadingContentTest, TheBuiltViewStandsUnderTheUiRootAndFollowsTheLoadingToTheMainScene) {
    OpenLoadingScene();
    ASSERT_TRUE(view) << "built under the screen layer by the view key";
    ASSERT_TRUE(presenter) << "the screen manager found the standing view";
    EXPECT_EQ(view->gameObject().name(), FeatureLoadingScreenPresenter::ViewKey);
    ASSERT_TRUE(view->LoadingSlider);
    ASSERT_TRUE(view->loadingProgressTxt);
    // The {0} is where the percentage goes: a progress of 0.5 reads "Loading 50%", as the template
    // test below shows.
    EXPECT_EQ(view->loadingText, "Loading {0}%");

    ASSERT_TRUE(RunUntil([] { return MainSceneOpen(); }, 10));
    EXPECT_TRUE(Errors().empty());
    auto percents = ShownPercents();
    // An empty list has to stop the test here, since back() on an empty vector is undefined.
    // is_sorted lets equal neighbours through, so 0, 40, 40, 100 passes while 0, 40, 30 fails: the
    // shown figure may stand still but not drop.
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(ui::SceneDirector::CurrentSceneName, FeatureLoadingScreenPresenter::MainSceneName);
}

TEST_F(LoadingContentTest, TheRegisteredTemplateHasTheViewsParts) {
    auto root = platform::AssetSystem::TemplateRoot(FeatureLoadingScreenPresenter::ViewKey);
    ASSERT_TRUE(root);
    auto& canvas = platform::GameObject::Create("Canvas");
    auto& copy = platform::Instantiate(*root, &canvas.transform());
    auto copied = copy.GetComponent<FeatureLoadingScreenView>();
    ASSERT_TRUE(copied);
    ASSERT_TRUE(copied->LoadingSlider);
    // Comparing addresses shows that the copied view's slider reference points into the copy; a
    // reference still aimed at the template's slider would have a different parent object.
    EXPECT_EQ(&copied->LoadingSlider->gameObject().transform().parent()->gameObject(), &copy) << "the copy's own bar";
    ASSERT_TRUE(copied->loadingProgressTxt);
    EXPECT_TRUE(copy.GetComponent<ui::UIScreenTransition>());
    copied->loadingText = "Loading {0}%";
    copied->SetProgress(0.5f);
    // The bar and the text are read after 0.6 s of frames, which leaves room for a change that
    // plays out over time.
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(copied->LoadingSlider->value(), 0.5f);
    EXPECT_EQ(copied->loadingProgressTxt->text(), "Loading 50%");
}

} // namespace
