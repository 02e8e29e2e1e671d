// Item presenters, the list and grid adapters, the extension operations and the notification popup.
#include "RecordingAudioService.h"
#include "ScreenFlowFixture.h"

#include "foundation/binding/BindingUtils.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/adapters/ListAdapters.h"
#include "ui/items/ItemPresenters.h"
#include "ui/popups/NotificationPopup.h"

namespace flowtest {
namespace {

// An empty view that gives the presenters here something to attach to. Only its name matters: the
// template holding it is registered under the same string, "RowView", and a presenter with no path
// of its own looks its template up by its view's class name. If one is renamed without the other,
// views that load by class name are no longer found.
class RowView : public Cloneable<RowView, ::ui::UIItemView> {};

// Logs "<model>:<step>" for the model it is bound to.
class RowPresenter : public ::ui::BaseUIItemPresenter<RowView, int> {
public:
    using Inject = di::Deps<foundation::IGameAssets>;
    explicit RowPresenter(std::shared_ptr<foundation::IGameAssets> assets) : BaseUIItemPresenter(std::move(assets)) {}
    // Stays -1 until BindData runs. The models used here start at 0, so -1 can only mean a
    // presenter that was never bound.
    int model = -1;
    // Counts OnViewReady calls, which lets a test tell a rebind (no change) from a newly attached
    // view (one more).
    int ready = 0;
    // Renames the view's object as well as keeping the model, so a test can check which model a
    // view last showed and not only what the presenter remembers.
    void BindData(const int& param) override {
        model = param;
        View()->gameObject().SetName("Row " + std::to_string(param));
    }
    // Logs the model held at the time of the call. When a row is bound again the entry therefore
    // names the old model, and since the value is not cleared, a second Dispose would log the same
    // line twice and fail the exact comparisons below.
    void Dispose() override { Log().push_back("dispose " + std::to_string(model)); }

protected:
    void OnViewReady() override { ++ready; }
};

class NumberList : public Cloneable<NumberList, ::ui::BasicListAdapter<int, RowView, RowPresenter>> {};
class NumberGrid : public Cloneable<NumberGrid, ::ui::BasicGridAdapter<int, RowView, RowPresenter>> {};

class ItemsTest : public ScreenFlowTest {
protected:
    // The template goes into the catalog before the main scene loads, so test bodies can use it as
    // soon as they start.
    void SetUp() override {
        ScreenFlowTest::SetUp();
        AssetSystem::Catalog().RegisterTemplate("RowView", [](GameObject& root) {
            platform::ui::EnsureRect(root);
            root.AddComponent<RowView>();
        });
        LoadMain();
    }
    // Builds a list or a grid under the current root screen. The object stays inactive while its
    // Parameters are filled in, so the adapter already has its content, prefab and sizes when it
    // is activated; the caller then passes the models to InitItemAdapter.
    template <class TList>
    Ref<TList> MakeList(bool grid = false) {
        auto* show = Manager().CurrentRootScreen().Get();
        auto& object = GameObject::Create("List", show);
        object.SetActive(false);
        // A height of 500 with the item size of 100 set below shows five rows at once. The
        // forced-refresh test counts on that number.
        platform::ui::EnsureRect(object)->sizeDelta = {600, 500};
        auto& content = GameObject::Create("Content", &object.transform());
        auto list = object.AddComponent<TList>();
        list->Parameters.Content = platform::ui::EnsureRect(content);
        list->Parameters.DefaultItemSize = 100;
        // The check is made at compile time, so the assignment is dropped for an adapter whose
        // Parameters lack ItemPrefab. With an ordinary if, the grid would not compile.
        if constexpr (requires { list->Parameters.ItemPrefab; }) list->Parameters.ItemPrefab = AssetSystem::TemplateRoot("RowView");
        if constexpr (requires { list->Parameters.CellPrefab; }) {
            list->Parameters.CellPrefab = AssetSystem::TemplateRoot("RowView");
            list->Parameters.CellsPerRow = 3;
        }
        (void)grid;
        object.SetActive(true);
        return list;
    }
    // Each model is its index times ten, so a test that mixes up index and model fails: index 100
    // holds 1000. Zero or a negative n gives an empty list.
    static std::vector<int> Range(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(i * 10);
        return out;
    }
    // Looks the container up on each call instead of keeping it, so the result is the one current
    // at that moment.
    std::shared_ptr<di::DiContainer> Scene() { return foundation::BindingUtils::GetCurrentContainer(); }
};

// Rows shown out of order (the list scrolled before its first rows were bound) keep one presenter
// per model index, so every presenter keeps serving its own model.
TEST_F(ItemsTest, OnePresenterPerModelIndexEvenWhenRowsAppearOutOfOrder) {
    auto list = MakeList<NumberList>();
    auto init = list->InitItemAdapter(Range(200), Scene());
    // The frames are run by hand here, and the assertion after them shows that two are enough for
    // the adapter to finish initialising.
    Frames(2);
    ASSERT_TRUE(init.IsCompleted());
    list->ScrollTo(100);
    EXPECT_EQ(list->GetPresenterAtIndex(100)->model, 1000);
    // Presenters are made as rows come into view. The list has shown its top rows and the rows
    // around 100, so index 7 has none yet and the lookup throws instead of returning null.
    EXPECT_THROW(list->GetPresenterAtIndex(7), std::out_of_range);
    list->ScrollTo(5);
    EXPECT_EQ(list->GetPresenterAtIndex(5)->model, 50);
    // Row 100 has left the view by now, yet its presenter stays registered and still holds its
    // model.
    EXPECT_EQ(list->GetPresenterAtIndex(100)->model, 1000);
    // Scrolled out and back: the same presenter binds again, after its Dispose; OnViewReady ran once.
    auto p100 = list->GetPresenterAtIndex(100);
    // Empties the log, so that its first entry below comes from scrolling back.
    Take();
    list->ScrollTo(100);
    EXPECT_EQ(list->GetPresenterAtIndex(100), p100);
    // Only the first entry is compared, because the other rows coming into view may log entries of
    // their own.
    EXPECT_EQ(Take().front(), "dispose 1000");
    EXPECT_EQ(p100->ready, 1);
    // BindData writes this name, so the presenter's view was last bound to this presenter's own
    // model and not to another row's.
    EXPECT_EQ(p100->View()->gameObject().name(), "Row 1000");
}

TEST_F(ItemsTest, InitialisingAgainDisposesEveryPresenterOnceAndAnEmptyListHasNone) {
    auto list = MakeList<NumberList>();
    Finish(list->InitItemAdapter(Range(3), Scene()));
    EXPECT_EQ(list->GetPresenters().size(), 3u);
    Take();
    // An empty model list is valid input: the old presenters are disposed in index order and none
    // take their place. Comparing the whole log also rules out a presenter being disposed twice.
    Finish(list->InitItemAdapter({}, Scene()));
    EXPECT_EQ(Take(), (std::vector<std::string>{"dispose 0", "dispose 10", "dispose 20"}));
    EXPECT_TRUE(list->GetPresenters().empty());
    EXPECT_EQ(list->GetItemsCount(), 0);
}

TEST_F(ItemsTest, ForcedRefreshRebindsTheVisibleRows) {
    auto list = MakeList<NumberList>();
    Finish(list->InitItemAdapter(Range(10), Scene()));
    Take();
    list->ForceUpdateFullVisibleItems();
    // Ten models exist but only five rows fit (500 / 100). BindData logs nothing, so five entries
    // mean one Dispose for each visible row and none for the rest.
    EXPECT_EQ(Take().size(), 5u);
}

TEST_F(ItemsTest, GridsBindOnePresenterPerCell) {
    auto grid = MakeList<NumberGrid>();
    Finish(grid->InitItemAdapter(Range(10), Scene()));
    // Ten models at three per row make rows of 3, 3, 3 and 1. The item count of a grid is its
    // number of rows, not of models.
    EXPECT_EQ(grid->GetItemsCount(), 4);  // rows of three
    // Four rows of 100 fit into the height of 500, so every cell with a model is in view and has
    // its presenter.
    EXPECT_EQ(grid->GetPresenters().size(), 10u);
    EXPECT_EQ(grid->GetPresenterAtIndex(9)->model, 90);
    // The last row holds cells 9, 10 and 11, but the models end at 9. Cell 11 still has a holder,
    // and its object is switched off.
    EXPECT_FALSE(grid->GetCellViewsHolderIfVisible(11)->root->gameObject().activeSelf());
}

TEST_F(ItemsTest, TemplateViewsLoadByTheViewClassNameAndASetViewIsKept) {
    auto presenter = Scene()->Instantiate<RowPresenter>();
    EXPECT_EQ(presenter->PrefabPath(), "RowView");
    presenter->SetActiveView(false);  // no view yet: nothing happens
    // Without a path argument, the template named by PrefabPath is loaded and placed under the
    // given parent.
    auto load = presenter->SetView(Manager().CurrentRootScreen());
    Finish(load);
    ASSERT_TRUE(presenter->View());
    auto first = presenter->View();
    // A view is already set, so the new path is ignored: the view, PrefabPath and the single
    // OnViewReady call all stay as they were.
    Finish(presenter->SetView(std::string("Other"), Manager().CurrentRootScreen()));
    EXPECT_EQ(presenter->View(), first);
    EXPECT_EQ(presenter->PrefabPath(), "RowView");
    EXPECT_EQ(presenter->ready, 1);
}

TEST_F(ItemsTest, ExtensionOperationsCreateAndBindPresenters) {
    std::shared_ptr<RowPresenter> presenter;
    auto view = Instantiate(*AssetSystem::TemplateRoot("RowView"), Manager().CurrentRootScreen().Get())
                    .GetComponentInChildren<RowView>();
    ::ui::ExtensionMethod::InstantiateUIPresenter<RowPresenter, RowView, int>(*Scene(), presenter, view, 5);
    // The first call above found a null pointer and created the presenter. Keeping that pointer
    // shows that the second call only binds the new model to it.
    auto made = presenter;
    ::ui::ExtensionMethod::InstantiateUIPresenter<RowPresenter, RowView, int>(*Scene(), presenter, view, 6);
    EXPECT_EQ(presenter, made);
    EXPECT_EQ(presenter->model, 6);

    auto list = std::make_shared<std::vector<std::shared_ptr<RowPresenter>>>();
    ::ui::ExtensionMethod::Add<RowPresenter, int>(list, Scene()->Instantiate<RowPresenter>(), Manager().CurrentRootScreen(), 7);
    // Add returns before the item is in the list, as the presenter's view has yet to load. Code
    // that needs the new entry has to let frames pass first.
    EXPECT_TRUE(list->empty());
    Frames(3);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front()->model, 7);

    // Read as lowest and highest corners, a and touching share just the point (1, 1, 1), which
    // counts as contact. The third box overlaps a in x and y but starts at z = 2 where a ends at z
    // = 1, so a gap on one axis is enough to separate them.
    platform::Bounds a{{0, 0, 0}, {1, 1, 1}}, touching{{1, 1, 1}, {2, 2, 2}}, apart{{0, 0, 2}, {1, 1, 3}};
    auto& viewObject = GameObject::Create("V");
    auto baseView = viewObject.AddComponent<ScreenAView>();
    EXPECT_TRUE(::ui::ExtensionMethod::CheckObjectOnBound(*baseView, a, touching));
    EXPECT_FALSE(::ui::ExtensionMethod::CheckObjectOnBound(*baseView, a, apart));

    auto& hidden = GameObject::Create("Hidden", &viewObject.transform());
    auto visibleButton = viewObject.AddComponent<platform::ui::Button>();
    auto hiddenButton = hidden.AddComponent<platform::ui::Button>();
    auto visibleClicked = visibleButton->onClick.Subscribe([] {});
    auto hiddenClicked = hiddenButton->onClick.Subscribe([] {});
    // Switched off only after its listener was added, so the counts below depend on the removal
    // alone.
    hidden.SetActive(false);
    ::ui::ExtensionMethod::OnRemoveButtonListener(*baseView);
    // The removal reaches the button on the view's active object and passes over the one on an
    // inactive child. A listener on a hidden part therefore outlives the call.
    EXPECT_EQ(visibleButton->onClick.Count(), 0u);
    EXPECT_EQ(hiddenButton->onClick.Count(), 1u);
}

// ---- pooled presenters and rows of several templates

class PooledRow : public ::ui::BaseUIItemPoolablePresenter<RowView, int> {
public:
    using Inject = di::Deps<foundation::IGameAssets>;
    explicit PooledRow(std::shared_ptr<foundation::IGameAssets> assets) : BaseUIItemPoolablePresenter(std::move(assets)) {}
    // The pool test never binds a model, so there is nothing to keep.
    void BindData(const int&) override {}
};

TEST_F(ItemsTest, PooledPresentersShowWhileSpawnedAndReturnOnDispose) {
    // Copied into the pool's factory below, which keeps the container alive for as long as the
    // pool may create presenters.
    auto scene = Scene();
    ::ui::UIItemPool<PooledRow> pool({}, [scene] { return scene->Instantiate<PooledRow>(); });
    auto row = pool.Spawn();
    auto view = Instantiate(*AssetSystem::TemplateRoot("RowView"), Manager().CurrentRootScreen().Get()).GetComponent<RowView>();
    row->SetView(view);
    EXPECT_EQ(row->Pool(), &pool);
    // For a pooled presenter, Dispose means going back to the pool: the link to the pool is
    // cleared and the view is hidden, but both objects live on.
    row->Dispose();
    EXPECT_EQ(row->Pool(), nullptr);
    EXPECT_FALSE(view->gameObject().activeSelf());
    // With no pool left to return to, a second Dispose throws, so one presenter cannot be handed
    // back twice.
    EXPECT_THROW(row->Dispose(), std::logic_error);
    // The returned presenter is given out again before the factory is asked for a new one. It
    // still has its view, which is shown again without another SetView.
    EXPECT_EQ(pool.Spawn(), row);
    EXPECT_TRUE(view->gameObject().activeSelf());
}

// Each model names its own template and presenter class. The adapter asks for them through the two
// overrides, so rows of one list can differ in both.
struct KindModel : ::ui::MultiplePrefabsModel {
    std::string prefab;
    ::ui::PresenterClass presenter;
    int value = 0;
    std::string PrefabName() const override { return prefab; }
    ::ui::PresenterClass PresenterType() const override { return presenter; }
};
class KindPresenter : public ::ui::BaseUIItemPresenter<RowView, std::shared_ptr<KindModel>> {
public:
    using Inject = di::Deps<foundation::IGameAssets>;
    explicit KindPresenter(std::shared_ptr<foundation::IGameAssets> assets) : BaseUIItemPresenter(std::move(assets)) {}
    int value = -1;
    // Copies the number out and keeps no hold on the model. The pointer must not be null.
    void BindData(const std::shared_ptr<KindModel>& m) override { value = m->value; }
};
// Behaves exactly like its base; only the distinct type matters, as it lets the test see which
// class the adapter created for a row.
class OtherKindPresenter : public KindPresenter {
public:
    using KindPresenter::KindPresenter;
};
class KindList : public Cloneable<KindList, ::ui::MultiplePrefabsListAdapter<KindModel, RowView, KindPresenter>> {};

TEST_F(ItemsTest, RowsOfSeveralTemplatesTakeTheirSizesAndReuseHoldersByPresenterClass) {
    auto& catalog = AssetSystem::Catalog();
    // Two templates that differ only in height. The height is captured by value because the
    // registered function may run after the loop variable is gone.
    for (auto [name, height] : {std::pair{"Tall", 300.0f}, std::pair{"Short", 100.0f}})
        catalog.RegisterTemplate(name, [height](GameObject& root) {
            platform::ui::EnsureRect(root)->sizeDelta = {600, height};
            root.AddComponent<RowView>();
        });
    auto* show = Manager().CurrentRootScreen().Get();
    auto& object = GameObject::Create("Kinds", show);
    object.SetActive(false);
    platform::ui::EnsureRect(object)->sizeDelta = {600, 500};
    auto list = object.AddComponent<KindList>();
    list->Parameters.Content = platform::ui::EnsureRect(GameObject::Create("Content", &object.transform()));
    // No default item size is set for this list, so the row sizes checked below come from the
    // templates themselves.
    list->Parameters.itemPrefabs = {AssetSystem::TemplateRoot("Tall"), AssetSystem::TemplateRoot("Short")};
    object.SetActive(true);
    std::vector<std::shared_ptr<KindModel>> models;
    for (int i = 0; i < 40; ++i) {
        auto m = std::make_shared<KindModel>();
        m->prefab = i % 2 ? "Short" : "Tall";
        // The template alternates with odd and even while the class changes at 20, so the two
        // choices vary independently. Model 0 is Tall with KindPresenter and model 30 is Tall with
        // OtherKindPresenter: a holder that matched by template alone would carry the wrong
        // presenter.
        m->presenter = i < 20 ? ::ui::PresenterClass::Of<KindPresenter>() : ::ui::PresenterClass::Of<OtherKindPresenter>();
        m->value = i;
        models.push_back(m);
    }
    Finish(list->InitItemAdapter(models, Scene()));
    EXPECT_FLOAT_EQ(list->GetItemSize(0), 300);
    EXPECT_FLOAT_EQ(list->GetItemSize(1), 100);
    EXPECT_EQ(list->GetPresenterAtIndex(1)->value, 1);
    list->ScrollTo(30);
    EXPECT_EQ(list->GetPresenterAtIndex(30)->value, 30);
    // The adapter returns its presenters as KindPresenter, so the cast is what reveals the class
    // model 30 asked for.
    EXPECT_TRUE(std::dynamic_pointer_cast<OtherKindPresenter>(list->GetPresenterAtIndex(30)));
}

// ---- the notification popup

// Logs the sounds it is asked to play; the ones played from an audio source are not kept.
class FakeAudio : public RecordingAudioService {
public:
    void PlaySound(const std::string&, const foundation::AudioSourceRef&) override {}
    void PlaySound(const std::string& name, bool loop, float volume, float fade, bool stopBefore) override {
        RecordingAudioService::PlaySound(name, loop, volume, fade, stopBefore);
        // Goes into the same log as the popup's actions, so a test can check the order of sounds
        // and callbacks together.
        Log().push_back("sound " + name);
    }
};

class NotificationPopupTest : public ScreenFlowTest {
protected:
    void SetUp() override {
        ScreenFlowTest::SetUp();
        // Added before LoadMain, so that the project container is built with the fake audio
        // service in it.
        ProjectContext::AddInstallStep([](di::DiContainer& c) {
            c.Bind<foundation::IAudioService>().To<FakeAudio>().AsSingle();
        });
        AssetSystem::Catalog().RegisterTemplate("UIPopupNotice", [](GameObject& root) {
            BuildView<::ui::NotificationPopupUIView>(root, 0);
            auto view = root.GetComponent<::ui::NotificationPopupUIView>();
            view->txtTitle = GameObject::Create("Title", &root.transform()).AddComponent<platform::ui::Text>();
            view->txtContent = GameObject::Create("Content", &root.transform()).AddComponent<platform::ui::Text>();
            auto& notice = GameObject::Create("Notice", &root.transform());
            auto& close = GameObject::Create("Close", &root.transform());
            view->noticeObj = Ref<GameObject>(notice);
            view->closeObj = Ref<GameObject>(close);
            // Each OK button sits inside its own group, so showing one group hides the other's
            // button. Cancel hangs on the root and belongs to neither.
            view->btnOk = GameObject::Create("Ok", &close.transform()).AddComponent<platform::ui::Button>();
            view->btnOkNotice = GameObject::Create("OkNotice", &notice.transform()).AddComponent<platform::ui::Button>();
            view->btnCancel = GameObject::Create("Cancel", &root.transform()).AddComponent<platform::ui::Button>();
        });
        LoadMain();
    }
    // Returns once the opening has finished, so callers can use the presenter and its view
    // straight away.
    std::shared_ptr<::ui::NotificationPopupPresenter> Show(std::shared_ptr<::ui::NotificationPopupModel> model) {
        auto open = Manager().OpenScreen<::ui::NotificationPopupPresenter, ::ui::NotificationPopupModel>(model);
        Finish(open);
        return open.Result();
    }
    // Gives an empty reference while no popup exists; check it before use where the opening itself
    // is in doubt.
    Ref<::ui::NotificationPopupUIView> View() { return FindObjectOfType<::ui::NotificationPopupUIView>(); }
};

TEST_F(NotificationPopupTest, OkClosesThenRunsCloseCancelAndOkActions) {
    auto model = std::make_shared<::ui::NotificationPopupModel>();
    model->Title = "Are you sure?";
    model->OkAction = [] { Log().push_back("ok"); };
    model->CloseAction = [] { Log().push_back("close"); };
    model->CancelAction = [] { Log().push_back("cancel"); };
    auto popup = Show(model);
    EXPECT_EQ(popup->GetViewParent(), Manager().CurrentOverlayRoot());
    EXPECT_EQ(View()->TxtTitle()->text(), "Are you sure?");
    // The model leaves its Type at the default, which selects the close group.
    EXPECT_FALSE(View()->NoticeObj()->activeSelf());
    EXPECT_TRUE(View()->CloseObj()->activeSelf());
    // Drops whatever the opening logged, leaving only the effects of the click.
    Take();
    View()->BtnOk()->onClick.Invoke();
    Frames(2);
    // One press of OK plays the click sound twice and then runs all three actions, with OkAction
    // last. A caller that sets CloseAction or CancelAction must expect them on OK too.
    EXPECT_EQ(Take(), (std::vector<std::string>{"sound button_click", "sound button_click", "close", "cancel", "ok"}));
    EXPECT_EQ(popup->ScreenStatus(), ::ui::ScreenStatus::Closed);
}

TEST_F(NotificationPopupTest, EachOpeningListensOnceAndTheTypePicksTheGroup) {
    auto model = std::make_shared<::ui::NotificationPopupModel>();
    model->Type = ::ui::NotificationType::Option;
    int notices = 0;
    model->OkNoticeAction = [&] { ++notices; };
    for (int i = 0; i < 3; ++i) {
        Show(model);
        // The third opening is left on screen for the checks below.
        if (i < 2) Finish(Manager().CloseCurrentScreen());
    }
    EXPECT_TRUE(View()->NoticeObj()->activeSelf());
    EXPECT_FALSE(View()->CloseObj()->activeSelf());
    // Three openings with the same model leave one listener. Had each opening added to the last,
    // the count would be 3 and one press would run the action three times.
    EXPECT_EQ(View()->BtnOkNotice()->onClick.Count(), 1u);
    View()->BtnOkNotice()->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(notices, 1);
    // Closing took the listener off again, which is what keeps the next opening at one.
    EXPECT_EQ(View()->BtnOkNotice()->onClick.Count(), 0u);
}

TEST_F(NotificationPopupTest, TheBackKeyAsksBeforeQuitting) {
    // Turned on explicitly before the key is pressed, since this test depends on the manager
    // reacting to Escape.
    Manager().EnableBackToClose(true);
    Input::PressKey(KeyCode::Escape);
    Frames(4);
    EXPECT_TRUE(console.Contains("Show popup confirm quit app"));
    // Stops the test here if no popup came up, because the lines below go through the view.
    ASSERT_TRUE(View());
    EXPECT_EQ(View()->TxtContent()->text(), "Do you really want to quit?");
    EXPECT_FALSE(Application::isQuitRequested());
    // The quit question uses the notice group's OK button. Only this press requests the quit; the
    // key alone did not, as checked just above.
    View()->BtnOkNotice()->onClick.Invoke();
    Frames(2);
    EXPECT_TRUE(Application::isQuitRequested());
}

} // namespace
} // namespace flowtest
