// Queue actions on the screen flow: actions run only while their screen is current, one at a time,
// after their dependencies and delays; inserting, removing and moving; popups, tweens and timelines.
#include "ScreenFlowFixture.h"

#include "platform/anim/tween/Tween.h"
#include "ui/queue/GameQueueActionServices.h"
#include "ui/screenflow/ScreenHelper.h"

namespace flowtest {
namespace {

using ::ui::GameQueueActionContext;
using ::ui::GameQueueActionServices;
using ::ui::IGameQueueAction;
using ActionPtr = std::shared_ptr<IGameQueueAction>;

class QueueActionTest : public ScreenFlowTest {
protected:
    void SetUp() override {
        ScreenFlowTest::SetUp();
        ProjectContext::AddInstallStep([](di::DiContainer& c) { c.Install<::ui::GameQueueActionInstaller>(); });
        LoadMain();
        atA = ::ui::ScreenHelper::GetScreenId<ScreenAView>();
        atB = ::ui::ScreenHelper::GetScreenId<ScreenBView>();
        Open<ScreenA>();
        context = ProjectContext::Container().Resolve<GameQueueActionContext>();
        services = ProjectContext::Container().Resolve<GameQueueActionServices>();
    }
    void TearDown() override {
        context.reset();
        services.reset();
        ScreenFlowTest::TearDown();
    }
    // An action that notes its id when it starts and completes only when asked (or at once).
    ActionPtr Note(const std::string& id, const std::string& location, bool autoComplete = false) {
        return context->AddCommonActionToQueueAction([this, id](const ActionPtr&) { ran.push_back(id); }, id, location,
                                                     autoComplete);
    }

    std::string atA, atB;
    std::shared_ptr<GameQueueActionContext> context;
    std::shared_ptr<GameQueueActionServices> services;
    std::vector<std::string> ran;
};

TEST_F(QueueActionTest, ActionsRunOneAtATimeOnlyWhileTheirScreenIsCurrent) {
    EXPECT_EQ(services->CurrentLocation(), atA);
    auto a1 = Note("a1", atA);
    auto a2 = Note("a2", atA);
    auto b1 = Note("b1", atB, true);
    EXPECT_TRUE(services->IsDequeuing());
    EXPECT_TRUE(ran.empty());  // deferred to the frame's post-late-update step
    Frames(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"a1"}));
    EXPECT_TRUE(a1->isExecuting());
    a1->Complete();
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2"}));
    EXPECT_FALSE(services->IsTracked("a1"));
    a2->Complete();
    Frames(2);
    EXPECT_EQ(ran.size(), 2u);
    // The other screen's action runs once that screen is current.
    Open<ScreenB>();
    Frames(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2", "b1"}));
    EXPECT_TRUE(services->QueuedIds(atB).empty());
}

TEST_F(QueueActionTest, DependenciesAndDelaysHoldAnActionBack) {
    Note("late", atA, true)->SetDependActions({"first", "never-queued"});
    Note("first", atA, true)->SetDelay(0.5f);
    Frames(2);
    EXPECT_TRUE(ran.empty());
    Frames(30);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "late"}));
    // A delay of 0 or below starts at once inside the run.
    Note("now", atA, true)->SetDelay(0);
    Frames(1);
    EXPECT_EQ(ran.back(), "now");
}

TEST_F(QueueActionTest, InsertRemoveAndMoveKeepTheHeadInPlace) {
    Open<ScreenB>();  // nothing runs at A meanwhile
    auto head = Note("head", atA);
    auto second = Note("second", atA);
    auto third = Note("third", atA);
    EXPECT_FALSE(services->Remove(head));
    context->SetPriority(head, 2);
    EXPECT_EQ(services->QueuedIds(atA), (std::vector<std::string>{"head", "second", "third"}));
    services->UpdateIndexInQueue(third, 0);
    EXPECT_EQ(services->QueuedIds(atA), (std::vector<std::string>{"third", "head", "second"}));
    EXPECT_TRUE(services->Remove(second));
    EXPECT_FALSE(services->Remove(second));
    // An action with a queued id replaces it.
    auto replacement = std::make_shared<::ui::BaseQueueAction>("head", atA);
    EXPECT_FALSE(services->Insert(atA, replacement, 0));
    EXPECT_EQ(services->QueuedIds(atA), (std::vector<std::string>{"head", "third"}));
    // With no current screen only the empty location runs.
    Manager().CloseAllScreen();
    Frames(30);
    EXPECT_EQ(services->CurrentLocation(), "");
    Note("nowhere", "", true);
    Frames(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"nowhere"}));
}

TEST_F(QueueActionTest, PopupActionCompletesWhenThePopupCloses) {
    auto popup = context->AddScreenToQueueAction<Popup>();
    EXPECT_EQ(popup->actionId(), "ShowScreen_Popup");
    EXPECT_EQ(popup->location(), atA);
    Note("after", atA, true);
    Frames(3);
    auto presenter = std::dynamic_pointer_cast<Popup>(Manager().CurrentActiveScreen().Value());
    ASSERT_TRUE(presenter);
    EXPECT_TRUE(ran.empty());
    // The popup is current, so the queue of A waits; once it closes A is current again.
    presenter->CloseView();
    Frames(5);
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
}

TEST_F(QueueActionTest, TweenCompletedAndThenKilledCompletesItsActionOnce) {
    auto& go = GameObject::Create("Target");
    auto tween = tween::DOScale(go.transform(), 2.0f, 10.0f);
    auto action = context->AddTweenToQueueAction(tween, "tween", atA);
    int completions = 0;
    action->AddOnComplete([&](const ActionPtr&) { ++completions; });
    Frames(2);
    EXPECT_TRUE(tween->IsPlaying());
    tween->Complete();
    tween->Kill();
    action->Complete();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(action->isExecuting());
}

} // namespace
} // namespace flowtest
