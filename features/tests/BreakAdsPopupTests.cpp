// The break-ads popup: it closes on the interstitial's first news or after two seconds of game time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "features/RegisterTypes.h"
#include "features/ads/FeatureBreakAdsPopup.h"
#include "foundation/log/LogService.h"
#include "platform/RegisterTypes.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/di/Binder.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "services/ads/AdSignals.h"
#include "ui/screenflow/ScreenFlowSignals.h"
#include "ui/views/UIScreenTransition.h"

namespace {

using features::FeatureBreakAdsPopupPresenter;
using features::FeatureBreakAdsPopupView;
using ui::ScreenStatus;

// Keeps one popup per test, made by a container with the ads feature installed. Time passes only
// when a test runs frames, so the two-second limit can be checked without waiting.
class BreakAdsPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Reset();
        container = platform::di::DiContainer::Create();
        auto& bus = container->Signals();
        // Covers the three interstitial signals the popup reacts to and the screen signals of the
        // ui layer. They are declared before the installer runs and before the first popup is
        // created.
        for (auto declare : {&platform::di::SignalBus::DeclareSignal<services::InterstitialAdClosedSignal>,
                             &platform::di::SignalBus::DeclareSignal<services::InterstitialAdDisplayedFailedSignal>,
                             &platform::di::SignalBus::DeclareSignal<services::InterstitialAdDisplayedSignal>,
                             &platform::di::SignalBus::DeclareSignal<ui::ScreenShowSignal>,
                             &platform::di::SignalBus::DeclareSignal<ui::ScreenCloseSignal>,
                             &platform::di::SignalBus::DeclareSignal<ui::PopupShowedSignal>,
                             &platform::di::SignalBus::DeclareSignal<ui::PopupHiddenSignal>})
            (bus.*declare)();
        container->Install<features::FeatureBreakAdsInstaller>();
        popup = NewPopup();
    }
    // Lets go of the presenter before the container is disposed. The time scale is global, so it
    // goes back to 1 here for the tests that follow the one that stops time.
    void TearDown() override {
        popup.reset();
        container->Dispose();
        platform::Time::SetTimeScale(1);
        platform::Engine::Reset();
    }

    // A presenter from the container, with a view ready to use.
    std::shared_ptr<FeatureBreakAdsPopupPresenter> NewPopup() {
        auto presenter = container->Instantiate<FeatureBreakAdsPopupPresenter>();
        auto& root = platform::GameObject::Create("FeatureBreakAdsPopupView");
        root.AddComponent<ui::UIScreenTransition>();
        auto view = root.AddComponent<FeatureBreakAdsPopupView>();
        presenter->SetView(view);
        Frames(1);
        return presenter;
    }
    // Starts the opening without waiting for its task and runs two frames to let it finish. A
    // failed ASSERT leaves just this helper, and the calling test goes on.
    void Open(FeatureBreakAdsPopupPresenter& p) {
        p.OpenViewAsync().Forget();
        Frames(2);
        ASSERT_EQ(p.ScreenStatus(), ScreenStatus::Opened);
    }
    static void Frames(int n) { platform::FrameLoop::Main().RunFrames(n); }
    // Counts 60 frames to a second. Adding 0.5 before the cut to an integer rounds to the nearest
    // frame, so 1.9 seconds give 114 frames even if the product lands slightly below.
    static void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    platform::di::SignalBus& Bus() { return container->Signals(); }

    std::shared_ptr<platform::di::DiContainer> container;
    std::shared_ptr<FeatureBreakAdsPopupPresenter> popup;
    // Collects console output from the creation of the fixture on, so that the last test can look
    // for errors of tasks nobody waited for.
    platform::ConsoleCapture console;
};

// A helper shared by two presenters would mix up their views and their timers. The test therefore
// compares the two helpers and checks that the first one points back to its own presenter.
TEST_F(BreakAdsPopupTest, EveryPresenterGetsAViewHelperOfItsOwn) {
    auto other = NewPopup();
    ASSERT_TRUE(popup->Helper());
    ASSERT_TRUE(other->Helper());
    EXPECT_NE(popup->Helper(), other->Helper());
    EXPECT_EQ(popup->Helper()->BreakAdsPopupPresenter, popup.get());
    EXPECT_TRUE(popup->Helper()->View);
}

TEST_F(BreakAdsPopupTest, ClosesAtOnceOnTheInterstitialsNewsEvenWithTheGameStopped) {
    const std::pair<const char*, std::function<void(platform::di::SignalBus&)>> cases[] = {
        {"displayed", [](auto& bus) { bus.Fire(services::InterstitialAdDisplayedSignal("", std::nullopt)); }},
        {"closed", [](auto& bus) { bus.Fire(services::InterstitialAdClosedSignal("", std::nullopt)); }},
        {"failed to display", [](auto& bus) { bus.Fire(services::InterstitialAdDisplayedFailedSignal("")); }},
    };
    // With the scale at 0 the automatic close can't come first, so a close seen below must come
    // from the signal.
    platform::Time::SetTimeScale(0);
    for (const auto& [name, fire] : cases) {
        SCOPED_TRACE(name);
        // Opens the same popup again in each turn, which also shows that it can be reopened after
        // a close.
        Open(*popup);
        Seconds(3);  // game time stands still: no automatic close
        EXPECT_EQ(popup->ScreenStatus(), ScreenStatus::Opened);
        fire(Bus());
        // No frame runs between the signal and this check: the popup has to be closed by the time
        // Fire returns.
        EXPECT_EQ(popup->ScreenStatus(), ScreenStatus::Closed);
        Frames(2);
        EXPECT_FALSE(popup->Helper()->Cts);
    }
}

TEST_F(BreakAdsPopupTest, ClosesByItselfAfterTwoSecondsOfGameTime) {
    Open(*popup);
    // The two checks lie on either side of the limit: 1.9 seconds after opening it is still open,
    // and at 2.1 seconds it must be closed.
    Seconds(1.9);
    EXPECT_EQ(popup->ScreenStatus(), ScreenStatus::Opened);
    Seconds(0.2);
    EXPECT_EQ(popup->ScreenStatus(), ScreenStatus::Closed);
    // A closed popup ignores the interstitial's later news.
    Frames(2);
    Bus().Fire(services::InterstitialAdClosedSignal("", std::nullopt));
    EXPECT_EQ(popup->ScreenStatus(), ScreenStatus::Closed);
}

TEST_F(BreakAdsPopupTest, BindingAgainRestartsTheAutomaticClose) {
    Open(*popup);
    Seconds(1.5);
    // Holds on to the first cancellation source, since binding again replaces the one in the
    // helper.
    auto first = popup->Helper()->Cts;
    popup->Helper()->BindData().Forget();
    EXPECT_TRUE(first->IsCancellationRequested());
    Seconds(1.0);  // 2.5 s after opening, 1 s after binding again
    EXPECT_EQ(popup->ScreenStatus(), ScreenStatus::Opened);
    // Now 2.1 seconds after the second binding, so the new wait has run out.
    Seconds(1.1);
    EXPECT_EQ(popup->ScreenStatus(), ScreenStatus::Closed);
}

TEST_F(BreakAdsPopupTest, APresenterGoneBeforeItsHelperLeavesNoCallBack) {
    // This pointer keeps the helper alive after the presenter is gone, so its state can still be
    // examined.
    auto helper = popup->Helper();
    Open(*popup);
    // Shows that the open popup does listen, which gives the zero counts below their meaning.
    ASSERT_EQ(Bus().SubscriberCount<services::InterstitialAdDisplayedSignal>(), 1);
    popup.reset();
    // The helper the container still holds forgets the presenter, listens to nothing and has no
    // automatic close left to run.
    EXPECT_EQ(helper->BreakAdsPopupPresenter, nullptr);
    EXPECT_FALSE(helper->Cts);
    ASSERT_EQ(Bus().SubscriberCount<services::InterstitialAdDisplayedSignal>(), 0);
    ASSERT_EQ(Bus().SubscriberCount<services::InterstitialAdClosedSignal>(), 0);
    ASSERT_EQ(Bus().SubscriberCount<services::InterstitialAdDisplayedFailedSignal>(), 0);
    // Fires the signal and lets more than two seconds pass, so a leftover subscription or timer
    // would get its chance to call the destroyed presenter.
    Bus().Fire(services::InterstitialAdDisplayedSignal("", std::nullopt));
    Seconds(3);
    EXPECT_FALSE(console.ContainsSubstring("Unhandled task error"));
}

} // namespace
