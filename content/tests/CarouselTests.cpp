// The level carousel over its packaged content: the cards and their unlock state, the arrows, what
// a tap on a card does, one opening at a time, a level without a manager, and the rate popup.
#include <gtest/gtest.h>

#include "CarouselFixture.h"
#include "game/menu/MainScreenHandler.h"
#include "game/rate/RatePopupPresenter.h"
#include "game/soundtrack/SoundTrackLoopsBaseOnFirstTrack.h"
#include "game/soundtrack/SoundTrackManagerBaseOnFixedBeatTime.h"

namespace {

using namespace carouseltest;
using features::ButtonStatus;

// Checks the carousel from its list of levels to the opened stage. Each test picks a level table
// or condition answers where it needs them, loads the scene, and then presses buttons, either
// through their handlers or by a click at their screen position. What came of it is read from the
// game state, the presenters shown, the count of game starts and the music. Because opening a
// level takes many frames, the tests pump the frame loop between a press and its checks.
TEST_F(CarouselTest, ListsEveryPackagedLevelWithItsUnlockStateThenTheComingSoonCard) {
    struct Case {
        bool met;
        ButtonStatus third;
    };
    for (Case c : {Case{false, ButtonStatus::Off}, Case{true, ButtonStatus::On}}) {
        SCOPED_TRACE(c.met);
        // The answers are set before the scene is loaded. The third level alone changes with them,
        // from Off to On; the first two are On in both rounds.
        for (auto& [id, condition] : conditions) condition->met = c.met;
        OpenCarousel();
        const auto& items = carousel->LevelModel();
        // Three packaged levels and the coming-soon card after them.
        ASSERT_EQ(items.size(), 4u);
        std::vector<std::string> names, thumbs;
        for (auto& item : items) {
            names.push_back(item.Description);
            // A missing sprite becomes an empty name, so it shows up as a mismatch in the list
            // below instead of a null access.
            thumbs.push_back(item.Thumb ? item.Thumb->name : "");
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Garage Groove", "Loop Lab", "Night Shuffle", "coming soon!"}));
        EXPECT_EQ(thumbs, (std::vector<std::string>{"Thumbs/level1", "Thumbs/level2", "Thumbs/level3", "comingSoomThumb"}));
        EXPECT_EQ(items[0].Status, ButtonStatus::On);
        EXPECT_EQ(items[1].Status, ButtonStatus::On);
        EXPECT_EQ(items[2].Status, c.third);
        // The last card counts as On whatever the conditions say, although a tap on it opens
        // nothing.
        EXPECT_EQ(items[3].Status, ButtonStatus::On);
        // Each card stands under its own name and shows its level.
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(Card(i)) << i;
            auto view = Card(i)->transform().parent()->gameObject().GetComponent<game::MainMenuItemView>();
            EXPECT_EQ(view->text->text(), names[static_cast<size_t>(i)]);
            EXPECT_EQ(view->image->sprite(), items[static_cast<size_t>(i)].Thumb);
        }
    }
    // The carousel asks for its banner, and the home music plays while it is up.
    EXPECT_NE(std::find(ads->calls.begin(), ads->calls.end(),
                        stagetest::FakeAds::Call{"banner-or-mrec 7", "game::MainMenuPresenter", false}),
              ads->calls.end());
    FrameLoop::Main().RunFrames(10);
    EXPECT_TRUE(Audio()->IsPlayingPlayList());
}

TEST_F(CarouselTest, ArrowsStepFromTheNearestCardAndStayWithinTheList) {
    // Five levels and the coming-soon card make six cards, with indices 0 to 5.
    UseLevels(LevelTable(5));
    OpenCarousel();
    ASSERT_EQ(carousel->LevelModel().size(), 6u);
    auto adapter = menu->adapter;
    struct Case {
        float position;
        bool left;
        int index;
    };
    // Two cards fill the viewport, so the scrollable range is four cards: 0.5 stands at card 2,
    // 0.375 at 1.5 and 0.625 at 2.5, each taken to the even card, 2. At the end (card 4 at the
    // viewport's start) the left arrow still steps back.
    for (Case c : {Case{0.5f, true, 1}, Case{0.5f, false, 3}, Case{0, true, 0}, Case{1, false, 5}, Case{0.375f, true, 1},
                   Case{0.625f, false, 3}, Case{1, true, 3}}) {
        SCOPED_TRACE(std::to_string(c.position) + (c.left ? " left" : " right"));
        adapter->SetNormalizedPosition(c.position);
        (c.left ? menu->moveLeft : menu->moveRight)->OnClick();
        // The index changes at the click, before the smooth scroll has brought the card into
        // place.
        EXPECT_EQ(carousel->CurrentLevelIndex(), c.index);
        FrameLoop::Main().RunUntil([&] { return !adapter->IsSmoothScrolling(); }, 60);
        // The offset cannot pass the end of the content. From position 1 the right arrow selects
        // card 5, which would need five card widths, but six cards less the two in view leave
        // four, so the offset stays at four widths.
        float maxOffset = adapter->ContentSize() - adapter->ViewportSize();
        EXPECT_FLOAT_EQ(adapter->ContentOffset(), std::min(c.index * content::MainMenuCardWidth, maxOffset));
    }
    // The arrows stand in the scene and take the player's taps.
    adapter->SetNormalizedPosition(0);
    Frames(1);
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre of the arrow.
    auto corners = menu->moveRight->GetComponent<platform::ui::RectTransform>()->GetWorldCorners();
    Input().Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    EXPECT_EQ(carousel->CurrentLevelIndex(), 1);
    FrameLoop::Main().RunUntil([&] { return !adapter->IsSmoothScrolling(); }, 60);
    // The arrows show only where there is somewhere to go.
    struct Ends {
        float position;
        bool previous, next;
    };
    for (Ends e : {Ends{0, false, true}, Ends{0.5f, true, true}, Ends{1, true, false}}) {
        SCOPED_TRACE(e.position);
        adapter->SetNormalizedPosition(e.position);
        // The arrows are updated by the frame that follows the change of position.
        Frames(1);
        EXPECT_EQ(menu->imgPrevious->activeSelf(), e.previous);
        EXPECT_EQ(menu->imgNext->activeSelf(), e.next);
    }
}

TEST_F(CarouselTest, ALockedCardAndTheComingSoonCardDoNothing) {
    OpenCarousel();
    ASSERT_EQ(carousel->LevelModel()[2].Status, ButtonStatus::Off);
    // Card 2 is locked by its unmet condition; card 3 is the coming-soon card, which is On and
    // still has to ignore the tap.
    for (int card : {2, 3}) {
        SCOPED_TRACE(card);
        Tap(card);
        FrameLoop::Main().RunFrames(60);
        EXPECT_FALSE(carousel->IsLoadingLevel());
        EXPECT_FALSE(state->ISoundTrackManager);
        EXPECT_EQ(Shown<game::GameUIPresenter>(), 0);
        EXPECT_EQ(starts, 0);
        // Opening a level stops the music first, so a playlist that still runs shows that no
        // opening was begun.
        EXPECT_TRUE(Audio()->IsPlayingPlayList());
    }
}

TEST_F(CarouselTest, AnUnlockedCardStopsTheMusicMakesTheManagerOpensTheStageAndStartsTheGame) {
    struct Case {
        int card;
        std::string view, prefab, skin;
        float beat;
        size_t characters;
        bool firstTrack;
    };
    for (const Case& c : {Case{0, "GameUIView", "Levels/Level1", "speaker-1", 4.0f, 8, false},
                          Case{1, "GameUIViewPosition2", "Levels/Level2", "speaker-2", 4.0f, 6, true}}) {
        SCOPED_TRACE(c.card);
        OpenCarousel();
        FrameLoop::Main().RunFrames(10);
        // The music has to be playing at this point, or finding it stopped after the tap would
        // prove nothing.
        ASSERT_TRUE(Audio()->IsPlayingPlayList());
        // The records carry over from the previous round and already hold the carousel itself, so
        // both are emptied before the tap.
        shown.clear();
        starts = 0;
        // Tapped as the player does, on the card's button.
        menu->adapter->ScrollTo(c.card);
        // The corners are read after the scroll, because the click needs the button's position
        // inside the viewport.
        auto corners = Card(c.card)->GetComponent<platform::ui::RectTransform>()->GetWorldCorners();
        Input().Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        // Four frames are enough for the opening to begin and few enough that the outro is still
        // playing.
        Frames(4);
        EXPECT_TRUE(carousel->IsLoadingLevel());
        // The music stops before the outro plays.
        EXPECT_FALSE(Audio()->IsPlayingPlayList());
        EXPECT_EQ(menu->outroAnimation->state(), timeline::PlayState::Playing);
        auto manager = state->ISoundTrackManager;
        ASSERT_TRUE(manager);
        if (c.firstTrack) EXPECT_TRUE(std::dynamic_pointer_cast<game::SoundTrackLoopsBaseOnFirstTrack>(manager));
        else EXPECT_TRUE(std::dynamic_pointer_cast<game::SoundTrackManagerBaseOnFixedBeatTime>(manager));
        auto tickable = std::dynamic_pointer_cast<di::ITickable>(manager);
        // The manager gets its frame updates from the scene's tickable manager, so it must be
        // registered there as well as stored in the state.
        EXPECT_TRUE(SceneContainer()->Resolve<di::TickableManager>()->IsRegistered(tickable.get()));

        LetItOpen();
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(state->UIViewType, c.view);
        EXPECT_EQ(state->CurrentLevelPrefabPath, c.prefab);
        EXPECT_EQ(state->SpeakerSkin, c.skin);
        EXPECT_FLOAT_EQ(state->BeatTime, c.beat);
        EXPECT_EQ(state->CurrentCharacterList.size(), c.characters);
        EXPECT_TRUE(state->CurrentLevelBackground);
        if (c.firstTrack) EXPECT_EQ(Shown<game::GameUIPresenterPosition2>(), 1);
        else EXPECT_EQ(Shown<game::GameUIPresenter>(), 1);
        // The stage runs on the manager made at the tap and does not replace it while loading.
        EXPECT_EQ(state->ISoundTrackManager, manager);
    }
}

TEST_F(CarouselTest, ASecondTapWhileALevelOpensDoesNothing) {
    OpenCarousel();
    Tap(0);
    // Waiting for the manager shows that the first tap was accepted, so the taps below arrive
    // during an opening.
    FrameLoop::Main().RunUntil([this] { return state->ISoundTrackManager != nullptr; }, 60);
    auto manager = state->ISoundTrackManager;
    ASSERT_TRUE(manager);
    ASSERT_EQ(menu->outroAnimation->state(), timeline::PlayState::Playing);
    Tap(0);
    // A tap on another card would show as a different manager here and as Levels/Level2 in the
    // prefab path at the end.
    Tap(1);
    Frames(2);
    EXPECT_EQ(state->ISoundTrackManager, manager);
    LetItOpen();
    // These extra frames give a second opening, had one been queued, time to show itself.
    FrameLoop::Main().RunFrames(30);
    EXPECT_EQ(starts, 1);
    // Both stage views are added up, since card 1 would have opened the other one.
    EXPECT_EQ(Shown<game::GameUIPresenter>() + Shown<game::GameUIPresenterPosition2>(), 1);
    EXPECT_EQ(state->ISoundTrackManager, manager);
    EXPECT_EQ(state->CurrentLevelPrefabPath, "Levels/Level1");
}

TEST_F(CarouselTest, ALevelWhoseModeNamesNoManagerIsLoggedAndLeavesThePlayerOnTheCarousel) {
    // LevelTable gives one mode to every row, so the second level, whose mode does name a manager,
    // is appended by hand.
    UseLevels(LevelTable(1, "SoundTrackManager") + "2,Levels/Level2,Level 2,Thumbs/level2,Backgrounds/lab,Foregrounds/lab-1,"
                                                   "Foregrounds/lab-2,Foregrounds/lab-3,speaker-2,\"drummer\",4.0,"
                                                   "SoundTrackManagerBaseOnFixedBeatTime,GameUIView,,,\n");
    OpenCarousel();
    FrameLoop::Main().RunFrames(10);
    // Cleared so that the errors found below come from the tap and not from loading the scene.
    console.Clear();
    Tap(0);
    FrameLoop::Main().RunFrames(60);
    EXPECT_TRUE(console.ContainsSubstring("The level 1 does not open: its sound-track mode \"SoundTrackManager\" names no sound-track manager"));
    auto errors = console.Texts(LogType::Error);
    EXPECT_FALSE(errors.empty());
    EXPECT_FALSE(state->ISoundTrackManager);
    EXPECT_EQ(Shown<game::GameUIPresenter>(), 0);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(Audio()->IsPlayingPlayList());
    // The mode is rejected before the outro starts, so the player does not see the carousel leave.
    EXPECT_NE(menu->outroAnimation->state(), timeline::PlayState::Playing);
    // The carousel still opens the levels that have a manager.
    Tap(1);
    LetItOpen();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Shown<game::GameUIPresenter>(), 1);
}

TEST_F(CarouselTest, TheRatePopupIsOfferedOnceWhenDue) {
    struct Case {
        int exits;
        int popups;
    };
    for (Case c : {Case{1, 0}, Case{2, 1}}) {
        SCOPED_TRACE(c.exits);
        // Both rounds use the same progress, so the second round's two calls come on top of the
        // first round's one.
        for (int i = 0; i < c.exits; ++i) progress->AddCountRate();
        OpenCarousel();
        FrameLoop::Main().RunFrames(30);
        EXPECT_EQ(Shown<game::RatePopupPresenter>(), c.popups);
        shown.clear();
        // An offer is counted: the next carousel does not offer it again.
        OpenCarousel();
        FrameLoop::Main().RunFrames(30);
        EXPECT_EQ(Shown<game::RatePopupPresenter>(), 0);
        shown.clear();
    }
}

TEST_F(CarouselTest, TheHandlerOpensTheCarouselFromItsTemplate) {
    // The view is left out of the scene, so a carousel that appears has to come from the handler.
    withCarousel = false;
    LoadMain();
    Frames(2);
    auto handler = SceneContainer()->Instantiate<game::MainScreenHandler>();
    handler->Initialize();
    FrameLoop::Main().RunUntil([this] { return Shown<game::MainMenuPresenter>() > 0; }, 120);
    ASSERT_EQ(Shown<game::MainMenuPresenter>(), 1);
    // The wait and the count above make sure the list is not empty, and the presenter is its
    // latest entry.
    auto opened = std::dynamic_pointer_cast<game::MainMenuPresenter>(shown.back());
    EXPECT_EQ(opened->LevelModel().size(), 4u);
}

} // namespace
