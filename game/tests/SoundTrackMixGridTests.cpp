/*
 * Measures restart timing in rendered audio samples, then checks the shipped character and level
 * tables. The parameterised test runs two slots for ten minutes under each manager mode and
 * compares every mixer start with a grid counted from the first slot's first start, so drift that
 * builds up slowly would show. The table test loads both design tables and follows their
 * references to sound files, skins, animations and characters.
 */
#include "SoundTrackTestSupport.h"

#include "blueprint/RegisterTypes.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/blueprints/LevelBlueprint.h"
#include "game/blueprints/RegisterBlueprints.h"
#include "game/soundtrack/SoundTrackManagerFactory.h"
#include "platform/engine/Resources.h"

#include <filesystem>
#include <set>

using namespace soundtest;

namespace {

struct GridCase {
    const char* mode;
    float beat;
    double first;   // seconds
    double second;  // seconds
    double grid;    // seconds between restarts of both
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing parameter in
// place of the raw bytes.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.mode << ", beat " << c.beat; }

class RenderedGrid : public SoundTrackTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(RenderedGrid, RestartsStayWithinOneFrameOfTheGridForTenMinutes) {
    const auto& c = GetParam();
    state->BeatTime = c.beat;
    auto manager = game::SoundTrackManagerFactory::Create(c.mode, *container);
    manager->BindData();
    auto a = Slot("A", Clip("a", c.first));
    auto b = Slot("B", Clip("b", c.second));
    manager->AddSoundTrack(a);
    RunSeconds(1.0);
    // B joins one second into A's loop, yet its starts are held to the grid that A's first start
    // sets.
    manager->AddSoundTrack(b);
    RunSeconds(600.0);
    auto startsA = Starts(*a);
    ASSERT_FALSE(startsA.empty());
    const int64_t origin = startsA.front();
    const int64_t gridSamples = std::llround(c.grid * 48000);
    // One frame at 60 frames a second: 48000 / 60 = 800 samples.
    const int64_t frameSamples = 800;
    for (const auto* source : {a.Get(), b.Get()}) {
        auto starts = Starts(*source);
        // Guards against a source that starts rarely but on time: a 4 s grid asks for at least 147
        // starts, a 2.5 s grid for 236. The run lasts 601 s, which leaves some slack.
        ASSERT_GE(starts.size(), static_cast<size_t>(590.0 / c.grid)) << source->name();
        for (int64_t s : starts) {
            // Rounds to the nearest grid point, so an early start gives a negative lateness. With
            // a grid of 192000, an offset of 192500 gives k = 1 and 500 late; an offset of 191900
            // also gives k = 1, but -100, and fails.
            int64_t k = (s - origin + gridSamples / 2) / gridSamples;
            int64_t late = s - (origin + k * gridSamples);
            ASSERT_GE(late, 0) << source->name() << " start " << s;
            ASSERT_LE(late, frameSamples) << source->name() << " start " << s;
        }
        // The last restart, near ten minutes in, is still on the grid.
        EXPECT_GT(starts.back() - origin, 595 * 48000);
    }
    // Drops the manager reference held by the state before TearDown disposes the container.
    state->ISoundTrackManager.reset();
}

INSTANTIATE_TEST_SUITE_P(LevelModes, RenderedGrid,
                         ::testing::Values(GridCase{"SoundTrackLoopsBaseOnFirstTrack", 4.0f, 4.0, 4.0, 4.0},
                                           GridCase{"SoundTrackManagerBaseOnFixedBeatTime", 4.0f, 4.0, 4.0, 4.0},
                                           GridCase{"SoundTrackManagerBaseOnFixedBeatTime", 2.5f, 2.5, 2.5, 2.5}),
                         [](const ::testing::TestParamInfo<GridCase>& info) {
                             // The index keeps the names unique, as GoogleTest requires: two cases
                             // share a mode.
                             return std::string(info.param.mode) + "_" + std::to_string(info.index);
                         });

// The packaged design tables: every character's clip, skin and animation exist, and every level
// names known characters and a manager.
TEST(GameTables, PackagedTablesAreConsistent) {
    auto& registry = platform::TypeRegistry::Instance();
    blueprint::RegisterTypes(registry);
    game::RegisterBlueprints(registry);
    game::CharacterBlueprint characters;
    game::LevelBlueprint levels;
    characters.DeserializeFromCsv(platform::Resources::LoadText("BlueprintData/Character")->text).Result();
    levels.DeserializeFromCsv(platform::Resources::LoadText("BlueprintData/Level")->text).Result();
    // The minimum sizes are fatal checks because the loops below would pass without testing
    // anything on empty tables, and back() needs at least one level.
    ASSERT_GE(characters.size(), 8u);
    ASSERT_GE(levels.size(), 3u);
    auto slot = platform::anim::SkeletonDataLibrary::Default().Load("Skeletons/StageSlot");
    int locked = 0;
    for (const auto& [id, c] : characters) {
        EXPECT_TRUE(std::filesystem::exists(std::string(GROOVLIN_GENERATED_AUDIO_DIR) + "/" + c.CharacterSoundPath + ".wav")) << id;
        EXPECT_NE(slot->FindSkin(c.AssetPath), nullptr) << id;
        EXPECT_NE(slot->FindAnimation(c.AnimationName), nullptr) << id;
        locked += c.Lock;
    }
    EXPECT_GT(locked, 0);
    std::set<std::string> modes;
    bool conditions = false;
    for (const auto& level : levels.GetLevels()) {
        for (const auto& id : level.Character) EXPECT_NO_THROW(characters.GetDataById(id)) << level.Level;
        EXPECT_EQ(static_cast<float>(static_cast<double>(level.BeatTime)), level.BeatTime);
        modes.insert(level.SoundTrackLogicMode);
        conditions |= level.Conditions.size() >= 2;
    }
    // Comparing whole sets demands that both modes are in use and that no level names a third.
    EXPECT_EQ(modes, (std::set<std::string>{"SoundTrackLoopsBaseOnFirstTrack", "SoundTrackManagerBaseOnFixedBeatTime"}));
    EXPECT_TRUE(conditions);
    EXPECT_EQ(levels.GetLevels().back().Conditions[1].GetConditionId(), "Ads_reach");
}

} // namespace
