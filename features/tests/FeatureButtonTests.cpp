/*
 * Checks how a FeatureButtonView turns a click on its engine button into signals and a handler
 * call, and how its image and label follow the bound model. Tests load the main scene, build a
 * button with MakeButton, in some cases bind a handler and model through InitButtonEvent, and then
 * invoke onClick directly or read the shown sprite and text. Record writes both click signals into
 * the journal, which a handler can write to as well, so one vector shows the whole order. Record
 * has to run before the click, since it only hears signals fired after it subscribes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FeatureTemplatesFixture.h"
#include "features/button/FeatureButtonView.h"

namespace fttest {
namespace {

using features::ButtonStatus;
using features::FeatureButtonModel;
using features::FeatureButtonView;

std::shared_ptr<Sprite> MakeSprite(std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    return sprite;
}

class FeatureButtonTest : public FeatureScreenTest {
protected:
    // A button object "PlayButton" with its image showing `woken` and an inactive label under it;
    // it wakes (and injects itself) once everything is set.
    Ref<FeatureButtonView> MakeButton(std::shared_ptr<Sprite> on, std::shared_ptr<Sprite> off) {
        auto& go = GameObject::Create("PlayButton");
        // The object stays inactive while it is built. On an active object the view would wake as
        // soon as it is added, before its button and sprites are assigned below.
        go.SetActive(false);
        auto button = go.AddComponent<platform::ui::Button>();
        go.AddComponent<platform::ui::Image>()->SetSprite(woken);
        auto& label = GameObject::Create("Label", &go.transform());
        label.AddComponent<platform::ui::Text>();
        label.SetActive(false);
        auto view = go.AddComponent<FeatureButtonView>();
        view->btnOnClick = button;
        view->spOn = std::move(on);
        view->spOff = std::move(off);
        go.SetActive(true);
        return view;
    }
    std::shared_ptr<Sprite> ShownSprite(const FeatureButtonView& view) {
        return view.btnOnClick->GetComponent<platform::ui::Image>()->sprite();
    }

    // Every click signal and handler call, in order.
    void Record() {
        subscriptions.push_back(Bus().Subscribe<features::FeaturePreProcessButtonClickSignal>(
            [this](const features::FeaturePreProcessButtonClickSignal& s) {
                // An entry reads phase, button, screen view and presenter, such as "pre
                // PlayButton|HomeView|presenter"; an empty view name leaves nothing between the
                // bars.
                journal.push_back("pre " + s.ButtonName + "|" + s.ScreenViewName + "|" + (s.ScreenPresenter ? "presenter" : "none"));
            }));
        subscriptions.push_back(Bus().Subscribe<features::FeaturePostProcessButtonClickSignal>(
            [this](const features::FeaturePostProcessButtonClickSignal& s) {
                journal.push_back("post " + s.ButtonName + "|" + s.ScreenViewName + "|" + (s.ScreenPresenter ? "presenter" : "none"));
            }));
    }

    std::shared_ptr<Sprite> woken = MakeSprite("woken");
    std::vector<std::string> journal;
    // Declared after the journal and therefore destroyed before it, as the subscribed lambdas
    // write to the journal through this.
    std::vector<Subscription> subscriptions;
};

TEST_F(FeatureButtonTest, AClickRunsTheHandlerBetweenItsTwoSignals) {
    LoadMain();
    auto home = Open<HomeScreen>();
    Record();
    auto view = MakeButton(nullptr, nullptr);
    auto model = std::make_shared<FeatureButtonModel>();
    model->ScreenViewName = "HomeView";
    model->ScreenPresenter = home;
    model->ButtonName = "Play now";
    view->InitButtonEvent(
        [this, model](const std::shared_ptr<FeatureButtonModel>& clicked) {
            // Compares the pointers, so a copy of the model with equal fields would count as
            // another model.
            journal.push_back(clicked == model ? "handler with model" : "handler with another model");
        },
        model);
    view->btnOnClick->onClick.Invoke();
    // Named by the object, not by the model's label key.
    EXPECT_EQ(journal, (std::vector<std::string>{"pre PlayButton|HomeView|presenter", "handler with model",
                                                 "post PlayButton|HomeView|presenter"}));
}

TEST_F(FeatureButtonTest, AClickOnAnUnboundButtonAnnouncesEmptyScreenFields) {
    LoadMain();
    Record();
    auto view = MakeButton(nullptr, nullptr);
    // InitButtonEvent was not called, so there is neither handler nor model, yet both signals are
    // still expected, with the name taken from the object.
    view->btnOnClick->onClick.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"pre PlayButton||none", "post PlayButton||none"}));
}

TEST_F(FeatureButtonTest, TheImageAndLabelFollowTheModel) {
    struct Case {
        const char* name;
        bool withSprites;
        ButtonStatus status;
        const char* shown;
    };
    const std::vector<Case> cases{
        {"on", true, ButtonStatus::On, "on"},
        {"off", true, ButtonStatus::Off, "off"},
        {"on without sprites", false, ButtonStatus::On, "woken"},
        {"off without sprites", false, ButtonStatus::Off, "woken"},
    };
    LoadMain();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = c.withSprites ? MakeButton(MakeSprite("on"), MakeSprite("off")) : MakeButton(nullptr, nullptr);
        ASSERT_TRUE(view->TxtButtonName()) << "the label is found while inactive";
        auto model = std::make_shared<FeatureButtonModel>();
        model->ButtonStatus = c.status;
        model->ButtonName = "Label_Play";
        view->InitButtonEvent(nullptr, model);
        EXPECT_EQ(ShownSprite(*view)->name, c.shown);
        EXPECT_EQ(view->TxtButtonName()->text(), "Label_Play");
        // An empty label key leaves the label as it is.
        model->ButtonName.clear();
        // The view shares this model, so flipping the status here and refreshing is enough; no
        // second InitButtonEvent is needed.
        model->ButtonStatus = c.status == ButtonStatus::On ? ButtonStatus::Off : ButtonStatus::On;
        view->RefreshButtonStatus();
        EXPECT_EQ(view->TxtButtonName()->text(), "Label_Play");
        // With no sprites to switch to, both statuses must leave the very same sprite object in
        // place, not just one of that name.
        if (!c.withSprites) {
            EXPECT_EQ(ShownSprite(*view), woken);
        }
    }
}

TEST_F(FeatureButtonTest, ACopiedButtonListensToItsOwnEngineButton) {
    LoadMain();
    Record();
    auto original = MakeButton(nullptr, nullptr);
    auto& copy = Instantiate(original->gameObject());
    // The new name tells the two buttons apart in the journal. A copy still wired to the
    // original's engine button would fail the pointer check below, and a reaction from the
    // original would add PlayButton entries.
    copy.SetName("CopyButton");
    auto copied = copy.GetComponent<FeatureButtonView>();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->btnOnClick, original->btnOnClick);
    copied->btnOnClick->onClick.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"pre CopyButton||none", "post CopyButton||none"}));
}

} // namespace
} // namespace fttest
