/*
 * Tests how SkeletonSkinService dresses a figure from several skin paths. For each figure it
 * remembers a map from prefix to path and combines the named skins into one; SetupSkins adds to
 * the map, SetSkin swaps an entry, and the two remove calls take entries out. The tests use a
 * small skeleton read from JSON text and compare three things: the remembered map, the attachments
 * of the combined skin and what the slots show. A figure becomes tracked through SetupSkins, and
 * the calls that need a tracked figure throw without it.
 */
#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <typeindex>
#include <vector>

#include "game/skin/SkeletonSkinService.h"
#include "platform/anim/skeleton/AnimationState.h"
#include "platform/anim/skeleton/Skeleton.h"
#include "platform/RegisterTypes.h"
#include "platform/anim/skeleton/SkeletonGraphic.h"
#include "platform/anim/skeleton/SkeletonGraphicComponent.h"
#include "platform/core/TypeRegistry.h"

using namespace platform::anim;
using game::SkeletonSkinService;
using game::SkinMap;
using Attachments = std::map<std::string, std::string>;

namespace {

// The skins overlap on purpose. Cat and dog both fill the body, but only cat has a hat and only
// dog a collar, which shows what is covered and what stays. "base/cat" shares its prefix with
// "base", and the two hair skins share theirs. Only the stand has an attachment in the setup pose,
// so it is the one slot that shows something without a skin.
constexpr const char* kSlotData = R"({
  "Name": "Slot",
  "Slots": [{"Name": "stand", "Attachment": "stand"}, {"Name": "body", "Attachment": ""},
            {"Name": "hat", "Attachment": ""}, {"Name": "collar", "Attachment": ""}, {"Name": "hair", "Attachment": ""}],
  "Skins": [
    {"Name": "base", "Attachments": {"stand": "stand-base"}},
    {"Name": "cat", "Attachments": {"body": "cat-body", "hat": "cat-hat"}},
    {"Name": "dog", "Attachments": {"body": "dog-body", "collar": "dog-collar"}},
    {"Name": "base/cat", "Attachments": {"stand": "stand-cat", "body": "cat-body"}},
    {"Name": "hair/red", "Attachments": {"hair": "hair-red"}},
    {"Name": "hair/blue", "Attachments": {"hair": "hair-blue"}}
  ],
  "Animations": [{"Name": "idle", "Duration": 4.0}]
})";

// A figure without an animation state.
class StillFigure : public ISkeletonComponent {
public:
    explicit StillFigure(std::shared_ptr<const SkeletonData> data) : skeleton_(std::move(data)) {}
    platform::anim::Skeleton* Skeleton() override { return &skeleton_; }
    // The weak pointer expires with the figure, so a holder can tell that the figure is gone even
    // when another one sits at the same address.
    std::weak_ptr<const void> FigureIdentity() const override { return identity_; }

private:
    platform::anim::Skeleton skeleton_;
    // Allocated anew for each figure; its lifetime matters, its content does not.
    std::shared_ptr<const char> identity_ = std::make_shared<const char>();
};

// Two figures share one skeleton data and one service, so a test can set up one and find the other
// untracked.
class SkinComposer : public ::testing::Test {
protected:
    SkinComposer() : data(SkeletonData::FromJsonText(kSlotData)) {
        slot.Initialize(data);
        other.Initialize(data);
    }

    // What the combined skin contains; GetAttachment on the skeleton tells what a slot really
    // shows, and the tests check both.
    static Attachments Worn(SkeletonGraphic& figure) { return figure.Skeleton()->Skin()->Attachments(); }
    // As a list of pairs, so that a comparison covers the order of the entries too; the order
    // decides which skin covers which.
    static std::vector<std::pair<std::string, std::string>> Entries(const SkinMap& map) {
        return {map.begin(), map.end()};
    }
    // The sound-track managers' slot reset.
    void Reset(SkeletonGraphic& figure) {
        // Must come first: SetupSkins only adds to what is remembered, so without this the earlier
        // drops would stay on over base.
        service.RemoveAllSkin(&figure);
        service.SetupSkins(&figure, {"base"});
    }

    std::shared_ptr<const SkeletonData> data;
    SkeletonGraphic slot;
    SkeletonGraphic other;
    SkeletonSkinService service;
};

// Gives the message of a standard exception, or an empty text when the action throws nothing.
// Anything not derived from std::exception passes through to the test framework.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(SkinPrefix, IsThePathWithoutItsLastPart) {
    // The cut is at the last slash, so "a/b/c" gives "a/b". A path without a slash is its own
    // prefix, which is why "base" and "base/cat" share one entry in the map.
    const std::pair<const char*, const char*> cases[] = {
        {"hair/red", "hair"}, {"a/b/c", "a/b"}, {"base", "base"}, {"", ""}, {"/red", ""}, {"hair/", "hair"}};
    for (auto [path, prefix] : cases) EXPECT_EQ(SkeletonSkinService::SkinPrefix(path), prefix) << path;
}

TEST_F(SkinComposer, DropsOfDifferentPrefixesAccumulateOnTopOfBase) {
    Reset(slot);
    service.SetupSkins(&slot, {"cat"});
    EXPECT_EQ(slot.Skeleton()->Skin()->Name(), "combined");
    EXPECT_EQ(Worn(slot), (Attachments{{"stand", "stand-base"}, {"body", "cat-body"}, {"hat", "cat-hat"}}));
    EXPECT_EQ(slot.Skeleton()->GetAttachment("hat"), "cat-hat");  // shown, not only worn

    // "cat" and "dog" have no slash, so each has an entry of its own and the dog joins the cat
    // instead of replacing it.
    service.SetupSkins(&slot, {"dog"});  // no reset in between
    EXPECT_EQ(Entries(service.GetCurrentSkins(&slot)),
              (std::vector<std::pair<std::string, std::string>>{{"base", "base"}, {"cat", "cat"}, {"dog", "dog"}}));
    // Added in that order, so dog's body covers cat's while cat's hat stays.
    EXPECT_EQ(Worn(slot), (Attachments{{"stand", "stand-base"}, {"body", "dog-body"}, {"hat", "cat-hat"},
                                       {"collar", "dog-collar"}}));

    Reset(slot);
    EXPECT_EQ(Worn(slot), (Attachments{{"stand", "stand-base"}}));
    // The body is empty in the setup pose, so the slot must go blank once no worn skin fills it.
    EXPECT_EQ(slot.Skeleton()->GetAttachment("body"), "");
}

TEST_F(SkinComposer, APathOfTheSamePrefixReplacesTheRememberedOne) {
    Reset(slot);
    // Its prefix is "base", the entry the reset has just made, so the path is replaced and
    // stand-base goes with it.
    service.SetupSkins(&slot, {"base/cat"});
    EXPECT_EQ(Entries(service.GetCurrentSkins(&slot)),
              (std::vector<std::pair<std::string, std::string>>{{"base", "base/cat"}}));
    EXPECT_EQ(Worn(slot), (Attachments{{"stand", "stand-cat"}, {"body", "cat-body"}}));

    service.SetupSkins(&slot, {"hair/red", "hair/blue"});  // later in the list wins
    EXPECT_EQ(Worn(slot).at("hair"), "hair-blue");
    // One entry for base and one for hair: red and blue share a prefix and cannot both be
    // remembered.
    EXPECT_EQ(service.GetCurrentSkins(&slot).size(), 2u);
}

TEST_F(SkinComposer, PathsTheDataLacksAreRememberedButSkipped) {
    Reset(slot);
    // The data has no such skin. The path still takes an entry in the map, but adds nothing to the
    // combined skin.
    service.SetupSkins(&slot, {"cow"});
    EXPECT_EQ(service.GetCurrentSkins(&slot).at("cow"), "cow");
    EXPECT_EQ(Worn(slot), (Attachments{{"stand", "stand-base"}}));

    // With no path found the figure still gets a combined skin, only an empty one.
    service.SetupSkins(&other, {"cow", "pig/pink"});
    EXPECT_EQ(other.Skeleton()->Skin()->Name(), "combined");
    EXPECT_TRUE(Worn(other).empty());
    EXPECT_EQ(other.Skeleton()->GetAttachment("stand"), "stand");  // the setup pose shows through
}

TEST_F(SkinComposer, RemoveAllSkinLeavesAnEmptyDefaultSkinAndAppliesTheAnimationAtOnce) {
    // A figure never set up: its skin changes, but it is not tracked.
    slot.AnimationState()->SetAnimation(0, "idle", true);
    // No figure update runs between here and the check, so the pose at 1.5 s in the applied list
    // comes from RemoveAllSkin itself.
    slot.AnimationState()->Update(1.5f);
    service.RemoveAllSkin(&slot);
    EXPECT_EQ(slot.Skeleton()->Skin()->Name(), "default");
    EXPECT_TRUE(Worn(slot).empty());
    EXPECT_EQ(slot.Skeleton()->AppliedAnimations(), (std::vector<AppliedAnimation>{{0, "idle", 1.5f}}));
    // Taking skins off does not start tracking; only SetupSkins does.
    EXPECT_EQ(ErrorOf([&] { service.GetCurrentSkins(&slot); }), "Skeleton component not found.");

    // A tracked figure stays tracked with nothing remembered.
    service.SetupSkins(&slot, {"base", "cat"});
    service.RemoveAllSkin(&slot);
    EXPECT_TRUE(service.GetCurrentSkins(&slot).empty());
    EXPECT_EQ(slot.Skeleton()->GetAttachment("body"), "");
    // Only the dog is worn, so the base and cat from before the removal have not come back.
    service.SetupSkins(&slot, {"dog"});
    EXPECT_EQ(Worn(slot), (Attachments{{"body", "dog-body"}, {"collar", "dog-collar"}}));
}

TEST_F(SkinComposer, ANewFigureWhereAGoneOneWasStartsUntracked) {
    // Building both figures in the same storage guarantees the same address, which the heap would
    // give only by chance. The alignment is needed for placement new.
    alignas(StillFigure) unsigned char storage[sizeof(StillFigure)];
    auto* gone = new (storage) StillFigure(data);
    service.SetupSkins(gone, {"base", "cat"});
    // Ends the figure's life, and with it the identity that the weak pointer follows, while the
    // storage stays usable.
    gone->~StillFigure();
    auto* fresh = new (storage) StillFigure(data);
    // The pointer equals the old one, so a lookup by address alone would find base and cat here.
    EXPECT_EQ(ErrorOf([&] { service.GetCurrentSkins(fresh); }), "Skeleton component not found.");
    service.SetupSkins(fresh, {"dog"});
    EXPECT_EQ(Entries(service.GetCurrentSkins(fresh)), (std::vector<std::pair<std::string, std::string>>{{"dog", "dog"}}));
    // Placement new has no matching delete, so the destructor is called by hand before the storage
    // goes away.
    fresh->~StillFigure();
}

TEST_F(SkinComposer, FiguresWithoutSkeletonOrAnimationStateAreHandled) {
    SkeletonGraphic uninitialised;
    // A null figure is ignored, and so is one whose skeleton was never initialized.
    service.RemoveAllSkin(nullptr);
    service.RemoveAllSkin(&uninitialised);
    service.SetupSkins(&uninitialised, {"base"});  // tracked, nothing to dress yet
    EXPECT_EQ(service.GetCurrentSkins(&uninitialised).at("base"), "base");

    // This figure supplies no animation state, so RemoveAllSkin has to change the skin with no
    // animation to apply.
    StillFigure still(data);
    service.SetupSkins(&still, {"base", "cat"});
    EXPECT_EQ(still.Skeleton()->GetAttachment("body"), "cat-body");
    service.RemoveAllSkin(&still);
    EXPECT_EQ(still.Skeleton()->Skin()->Name(), "default");
}

TEST_F(SkinComposer, RemoveSkinByPathDropsEveryPathStartingWithIt) {
    service.SetupSkins(&slot, {"base", "hair/red", "cat"});
    // Matches the start of the remembered path: "hair" takes out "hair/red" and leaves base and
    // cat.
    service.RemoveSkinByPath(&slot, "hair");
    EXPECT_EQ(Entries(service.GetCurrentSkins(&slot)),
              (std::vector<std::pair<std::string, std::string>>{{"base", "base"}, {"cat", "cat"}}));
    EXPECT_EQ(slot.Skeleton()->GetAttachment("hair"), "");
    // Every path starts with the empty text, so this clears the map. The figure stays tracked, as
    // GetCurrentSkins returns an empty map instead of throwing.
    service.RemoveSkinByPath(&slot, "");
    EXPECT_TRUE(service.GetCurrentSkins(&slot).empty());
    EXPECT_TRUE(Worn(slot).empty());

    // Never set up, so there is no map to remove from.
    EXPECT_THROW(service.RemoveSkinByPath(&other, "base"), std::out_of_range);
    EXPECT_EQ(ErrorOf([&] { service.RemoveSkinByPath(&other, "base"); }), "Skeleton component not found.");
}

TEST_F(SkinComposer, SetSkinReplacesARememberedPrefixOnly) {
    // std::out_of_range derives from std::logic_error, so the message below is what tells this
    // case from the later one.
    EXPECT_THROW(service.SetSkin(&slot, "hair/red"), std::logic_error);
    EXPECT_EQ(ErrorOf([&] { service.SetSkin(&slot, "hair/red"); }),
              "Skeleton component is not set up. Call SetupSkins first.");

    service.SetupSkins(&slot, {"base", "hair/red"});
    // The prefix "hair" is already remembered, so red gives way to blue and base stays as it is.
    service.SetSkin(&slot, "hair/blue");
    EXPECT_EQ(service.GetCurrentSkins(&slot).at("hair"), "hair/blue");
    EXPECT_EQ(slot.Skeleton()->GetAttachment("hair"), "hair-blue");

    // No remembered path has the prefix "hat", although the skeleton has a slot of that name.
    // SetSkin never adds an entry, so the map still holds two afterwards.
    EXPECT_THROW(service.SetSkin(&slot, "hat/top"), std::out_of_range);
    EXPECT_EQ(ErrorOf([&] { service.SetSkin(&slot, "hat/top"); }), "Skin with prefix 'hat' not found in the current skins.");
    EXPECT_EQ(service.GetCurrentSkins(&slot).size(), 2u);
}

TEST_F(SkinComposer, DisposeForgetsEveryFigureButLeavesWhatTheyWear) {
    service.SetupSkins(&slot, {"base", "cat"});
    service.SetupSkins(&other, {"dog"});
    // Drops the tracking of both figures without touching the figures, which is why the slot still
    // shows the cat's body.
    service.Dispose();
    EXPECT_THROW(service.GetCurrentSkins(&slot), std::out_of_range);
    EXPECT_THROW(service.GetCurrentSkins(&other), std::out_of_range);
    EXPECT_EQ(slot.Skeleton()->GetAttachment("body"), "cat-body");
    service.SetupSkins(&slot, {"dog"});  // a fresh start: cat and base are gone
    EXPECT_EQ(Worn(slot), (Attachments{{"body", "dog-body"}, {"collar", "dog-collar"}}));
}

// The slot figure is known to the type registry by its full name, as templates and convention
// bindings look classes up.
TEST(SlotFigureType, IsRegisteredWithTheSkeletonTypes) {
    auto& registry = platform::TypeRegistry::Instance();
    platform::RegisterTypes(registry);
    const auto* type = registry.FindByFullName("platform::anim::SkeletonGraphicComponent");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->id, std::type_index(typeid(platform::anim::SkeletonGraphicComponent)));
    // The count includes the class itself, so one means that no other registered class derives
    // from it.
    auto concrete = registry.ConcreteTypesAssignableTo(typeid(platform::anim::SkeletonGraphicComponent));
    EXPECT_EQ(concrete.size(), 1u);
}
