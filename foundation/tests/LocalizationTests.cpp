/*
 * Checks how localized labels, the service that supplies their text and the event between them
 * behave together. A label takes its key from the authored text when it wakes, shows what the
 * published service answers for it, and subscribes to that service's language event;
 * ChangeLanguage then makes it show its key again. The published service is shared global state,
 * so the tests watch who owns it and what is left once it goes. The last tests drive the event
 * from several threads and build the service through the container.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/localization/BaseLocalizedText.h"
#include "foundation/localization/ConcurrentEvent.h"
#include "foundation/localization/LocalizationService.h"
#include "foundation/localization/LocalizationTypes.h"
#include "platform/core/Console.h"
#include "platform/di/Binder.h"
#include "platform/di/DiContainer.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"

using foundation::BaseLocalizedText;
using foundation::LocalizationService;
using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::ui::Text;

namespace {

// Counts the hook and the texts it was shown, as a derived label would use the hook.
class CountingLabel : public platform::Cloneable<CountingLabel, BaseLocalizedText> {
public:
    // Stays at 1 across a language change, because the hook belongs to the wake step and not to
    // the refresh.
    int hookCalls = 0;
    std::string textAtHook;

protected:
    void BeforeSetLocalization() override {
        ++hookCalls;
        textAtHook = txtText->text();
    }
};

// The service is a member, so it is constructed and published before SetUp and destroyed after
// TearDown. The engine reset in TearDown therefore runs while the service is still alive, and
// labels torn down there can still leave its event.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Engine::Reset(); }
    void TearDown() override { platform::Engine::Reset(); }

    // An object with a label authored with `text` and a localized-text component on it.
    template <class L = BaseLocalizedText>
    Ref<L> Label(const std::string& text, Color color = Color{0.2f, 0.2f, 0.2f, 1}) {
        // The order matters: the localized component wakes inside AddComponent and reads the text
        // and font it finds at that moment, so the Text has to be complete before it is added.
        auto& go = GameObject::Create("Label");
        auto label = go.AddComponent<Text>();
        label->SetText(text);
        label->SetColor(color);
        label->font = "Body";
        return go.AddComponent<L>();
    }

    LocalizationService service;
};

} // namespace

TEST_F(LocalizationTest, ServiceAnswersKeysWithThemselvesAndHasNoFont) {
    EXPECT_EQ(service.GetTextWithKey("Play"), "Play");
    EXPECT_EQ(service.GetTextWithKey(""), "");
    auto font = service.GetFontAsset();
    // A fatal assertion, so that Result is read only from a finished task.
    ASSERT_TRUE(font.IsCompleted());
    EXPECT_EQ(font.Result(), std::nullopt);
    service.ChangeLanguage("French");  // nobody listens: nothing happens
}

TEST_F(LocalizationTest, InstanceIsTheNewestServiceAndIsClearedWhenThatOneGoes) {
    EXPECT_EQ(LocalizationService::Instance(), &service);
    {
        // Constructing a service publishes it, replacing the fixture's one although that one is
        // still alive.
        LocalizationService newer;
        EXPECT_EQ(LocalizationService::Instance(), &newer);
    }
    // The earlier service is not put back: publication is one pointer, not a stack, so it goes to
    // null while the fixture's service still exists.
    EXPECT_EQ(LocalizationService::Instance(), nullptr);
    auto older = std::make_unique<LocalizationService>();
    LocalizationService newest;
    // By now the pointer names the newer service, so a destructor has to compare it with itself
    // before clearing it.
    older.reset();
    EXPECT_EQ(LocalizationService::Instance(), &newest) << "an older service going does not unpublish the newest";
}

TEST_F(LocalizationTest, LabelShowsItsAuthoredTextOnWakeAndAgainAfterALanguageChange) {
    auto label = Label<CountingLabel>("Settings");
    EXPECT_EQ(label->hookCalls, 1);
    EXPECT_EQ(label->textAtHook, "Settings");
    EXPECT_EQ(label->lastKey, "Settings");
    EXPECT_EQ(label->currentFont, "Body");
    EXPECT_EQ(label->txtText->text(), "Settings");

    // Overwriting the text by hand shows that the refresh works from the stored key and not from
    // what the label currently displays.
    label->txtText->SetText("changed by someone else");
    service.ChangeLanguage("German");
    EXPECT_EQ(label->txtText->text(), "Settings");
    EXPECT_EQ(label->txtText->color(), (Color{0.2f, 0.2f, 0.2f, 1})) << "a language change keeps the colour";
    EXPECT_EQ(label->hookCalls, 1);
}

// Transparent black stands for "no colour given" and leaves the label's colour alone. The
// comparison has a tolerance: with black channels, an alpha of 1e-6 still counts as no colour,
// while 1e-4 is applied.
TEST_F(LocalizationTest, ColourIsAppliedUnlessItIsTransparentBlack) {
    const Color grey{0.2f, 0.2f, 0.2f, 1};
    struct Case {
        Color given;
        Color expected;
    } cases[] = {
        {Color{}, grey},
        {Color{1, 0, 0, 1}, Color{1, 0, 0, 1}},
        {Color{0, 0, 0, 1e-6f}, grey},            // below the threshold: still transparent black
        {Color{0, 0, 0, 1e-4f}, Color{0, 0, 0, 1e-4f}},
        {Color{0, 0, 0, 1}, Color{0, 0, 0, 1}},  // opaque black is a colour
    };
    for (const auto& c : cases) {
        // A new grey label for each case, so that grey afterwards means the colour was left
        // untouched and not carried over from the case before.
        auto label = Label("Title", grey);
        label->SetTextWithLocalization("Next", c.given);
        EXPECT_EQ(label->txtText->text(), "Next");
        EXPECT_EQ(label->txtText->color(), c.expected) << c.given.a;
        EXPECT_EQ(label->lastKey, "Next");
    }
}

TEST_F(LocalizationTest, LabelUsesTheTextItIsGivenOverTheOneOnItsObject) {
    auto& other = GameObject::Create("Other");
    auto otherText = other.AddComponent<Text>();
    auto& go = GameObject::Create("Holder");
    // An inactive object delays the wake step, which leaves time to assign txtText before the
    // component would look for a Text of its own.
    go.SetActive(false);
    go.AddComponent<Text>()->SetText("own");
    auto label = go.AddComponent<BaseLocalizedText>();
    label->txtText = otherText;
    otherText->SetText("Shop");
    go.SetActive(true);
    EXPECT_EQ(otherText->text(), "Shop");
    EXPECT_EQ(go.GetComponent<Text>()->text(), "own");
}

TEST_F(LocalizationTest, FailuresAreReportedAndDoNotReachTheCaller) {
    platform::ConsoleCapture console;
    auto label = Label("Start");
    Ref<Text> text = label->txtText;
    // Destroyed at once and not at the end of the frame, so the very next call already meets a
    // dead reference.
    platform::DestroyImmediate(text);
    label->SetTextWithLocalization("Quit");  // the label is gone: reported, not thrown
    // The old key survives the failed call, so lastKey never names a text that was not shown.
    EXPECT_EQ(label->lastKey, "Start");
    EXPECT_EQ(console.Texts(platform::LogType::Exception).size(), 1u);

    // Waking without a label on the object fails in the wake step, as the engine reports it.
    console.Clear();
    GameObject::Create("Bare").AddComponent<BaseLocalizedText>();
    EXPECT_FALSE(console.Texts(platform::LogType::Exception).empty());
}

TEST_F(LocalizationTest, LabelWakingBeforeAnyServiceFailsWithANullReference) {
    platform::ConsoleCapture console;
    // A service made and gone again leaves none published.
    std::make_unique<LocalizationService>().reset();
    ASSERT_EQ(LocalizationService::Instance(), nullptr);
    auto label = Label("Orphan");
    EXPECT_EQ(label->txtText->text(), "Orphan") << "the text is set before the subscription fails";
    // The failure happens while the component wakes, so it ends up in the console and Label still
    // returns a usable reference.
    EXPECT_TRUE(console.ContainsSubstring("Object reference not set to an instance of an object."));
}

TEST_F(LocalizationTest, DestroyedLabelIsNoLongerCalledOnALanguageChange) {
    auto kept = Label("Kept");
    auto gone = Label("Gone");
    platform::Destroy(gone->gameObject());
    // Destroy takes effect when the frame is run; before that the reference would still be alive.
    platform::FrameLoop::Main().RunFrame();
    ASSERT_TRUE(gone.IsNone());
    kept->txtText->SetText("x");
    service.ChangeLanguage("Italian");  // under the address sanitizer a call into the freed label fails here
    EXPECT_EQ(kept->txtText->text(), "Kept");
    platform::Destroy(kept->gameObject());
    platform::FrameLoop::Main().RunFrame();
    // With both labels destroyed the event is empty, so each one gave up its subscription on the
    // way out.
    EXPECT_FALSE(service.OnLanguageChange.HasListeners());
}

TEST_F(LocalizationTest, CopiedLabelHasASubscriptionOfItsOwn) {
    auto original = Label("Copy me");
    auto copy = platform::Instantiate(*original);
    // If the copy shared the original's subscription handle, destroying the original would also
    // silence the copy, and the text would stay "x".
    platform::DestroyImmediate(original->gameObject());
    copy->txtText->SetText("x");
    service.ChangeLanguage("Spanish");
    EXPECT_EQ(copy->txtText->text(), "Copy me");
}

TEST(LocalizationConcurrentEvent, ListenersJoiningFromManyThreadsAreAllCalled) {
    foundation::ConcurrentEvent event;
    std::atomic<int> calls{0};
    // Sized up front so that the threads write without a lock: thread t fills only slots t * 50 to
    // t * 50 + 49, for example 150 to 199 for t = 3.
    std::vector<std::shared_ptr<platform::IDisposable>> handles(8 * 50);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) handles[t * 50 + i] = event.Add([&] { ++calls; });
        });
    // Joining first makes sure that all 400 listeners and their handles are in place before the
    // raise.
    for (auto& th : threads) th.join();
    event.Invoke();
    EXPECT_EQ(calls, 400);
    // Disposing every second handle removes 200 of the 400 listeners, so the next raise must count
    // exactly 200.
    for (size_t i = 0; i < handles.size(); i += 2) handles[i]->Dispose();
    calls = 0;
    event.Invoke();
    EXPECT_EQ(calls, 200);
}

TEST(LocalizationConcurrentEvent, ListenerLeavingDuringARaiseIsNotCalledAndHandlesOutliveTheEvent) {
    std::shared_ptr<platform::IDisposable> second;
    int secondCalls = 0;
    {
        foundation::ConcurrentEvent event;
        // The lambda captures the handle by reference because it is assigned only on the next
        // line. Invoke has to check each listener just before calling it, or the second would
        // still run after being disposed of by the first.
        auto first = event.Add([&] { second->Dispose(); });
        second = event.Add([&] { ++secondCalls; });
        event.Invoke();
        EXPECT_EQ(secondCalls, 0);
        EXPECT_TRUE(event.HasListeners());
    }
    second->Dispose();  // the event is gone: harmless
}

TEST(LocalizationRegistration, ContainerBuildsThePublishedService) {
    platform::TypeRegistry registry;
    foundation::RegisterLocalizationTypes(registry);
    const auto* type = registry.Find(typeid(LocalizationService));
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->GetAttribute<platform::di::Injectable>(), nullptr);
    EXPECT_NE(registry.Find(typeid(BaseLocalizedText)), nullptr);

    auto container = platform::di::DiContainer::Create();
    // NonLazy makes Start build the service without anyone asking for it, and AsCached makes the
    // later Resolve return that same instance.
    container->Bind<LocalizationService>().AsCached().NonLazy();
    container->Start();
    auto built = container->Resolve<LocalizationService>();
    EXPECT_EQ(LocalizationService::Instance(), built.get());
}
