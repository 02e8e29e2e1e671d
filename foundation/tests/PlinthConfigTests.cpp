/*
 * Checks a configuration object that holds a list of polymorphic game configs and finds them by
 * class. Lookups go through an index that OnEnable builds from the list, so a test that fills the
 * list by hand or from JSON text calls OnEnable before asking. Further tests load the same object
 * through the resource system and check the view that shows the build information on a label.
 */
#include <gtest/gtest.h>

#include "foundation/config/PlinthConfig.h"
#include "foundation/version/GameVersion.h"
#include "platform/core/Console.h"
#include "platform/core/Json.h"

namespace pct {
struct AlphaConfig : foundation::IGameConfig {
    int value = 0;
};
BOOST_DESCRIBE_STRUCT(AlphaConfig, (foundation::IGameConfig), (value))
struct DerivedAlphaConfig : AlphaConfig {};
// Adds no members of its own, but naming the base lets the inherited value be filled from JSON.
BOOST_DESCRIBE_STRUCT(DerivedAlphaConfig, (AlphaConfig), ())
struct BetaConfig : foundation::IGameConfig {};
BOOST_DESCRIBE_STRUCT(BetaConfig, (foundation::IGameConfig), ())

void Register() {
    // The "$type" names in the JSON are resolved through this process-wide registry. Several tests
    // call Register, so repeating a registration has to be harmless.
    auto& r = platform::TypeRegistry::Instance();
    r.Register<foundation::IGameConfig>();
    r.Register<AlphaConfig>();
    r.Register<DerivedAlphaConfig>();
    r.Register<BetaConfig>();
}
} // namespace pct

using foundation::PlinthConfig;

TEST(PlinthConfig, FindsEntriesByExactClassOnly) {
    pct::Register();
    auto config = platform::FromJsonText<PlinthConfig>(
        R"({"gameName":"G","gameConfigs":[{"$type":"pct::DerivedAlphaConfig","value":3},{"$type":"pct::BetaConfig"}]})");
    config.OnEnable();
    platform::ConsoleCapture console;
    EXPECT_NE(config.GetGameConfig<pct::BetaConfig>(), nullptr);
    EXPECT_TRUE(config.HasGameConfig<pct::DerivedAlphaConfig>());
    EXPECT_EQ(config.GetGameConfig<pct::DerivedAlphaConfig>()->value, 3);
    // The list holds a class derived from AlphaConfig, yet asking for the base finds nothing: the
    // index matches the exact class and does not look at inheritance.
    EXPECT_EQ(config.GetGameConfig<pct::AlphaConfig>(), nullptr);
    // Exactly one line, so only the failed Get writes to the console; the successful lookups and
    // HasGameConfig are silent.
    EXPECT_EQ(console.Texts(), std::vector<std::string>{"Don't find any game config with type = AlphaConfig"});
    EXPECT_TRUE(config.apiKey.empty());
}

TEST(PlinthConfig, EmptyListLeavesNoIndexAndDuplicatesStopTheRebuild) {
    pct::Register();
    PlinthConfig empty;
    empty.OnEnable();
    EXPECT_FALSE(empty.HasGameConfig<pct::BetaConfig>());
    EXPECT_EQ(empty.GetGameConfig<pct::BetaConfig>(), nullptr);

    PlinthConfig dup;
    // The rebuild goes through the list in order: the first AlphaConfig is indexed, the second
    // throws, and the BetaConfig behind it is never reached. What was indexed before the throw
    // stays available.
    dup.gameConfigs = {std::make_shared<pct::AlphaConfig>(), std::make_shared<pct::AlphaConfig>(),
                       std::make_shared<pct::BetaConfig>()};
    EXPECT_THROW(dup.OnEnable(), std::invalid_argument);
    EXPECT_EQ(dup.GetGameConfig<pct::AlphaConfig>(), dup.gameConfigs[0]);
    EXPECT_FALSE(dup.HasGameConfig<pct::BetaConfig>());
    EXPECT_EQ(foundation::GameVersion::FullInfo(), "v0.6.1 - Build: 1 - 07/15/2021 22:13:27");
}

#include <filesystem>
#include <fstream>

#include "platform/engine/Resources.h"

TEST(PlinthConfig, LoadsFromItsResourcePathWithTheIndexBuilt) {
    pct::Register();
    auto root = std::filesystem::temp_directory_path() / "plinth-resources";
    std::filesystem::create_directories(root / "GameConfigs");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything loads it.
    std::ofstream(root / "GameConfigs" / "PlinthConfig.json")
        << R"({"gameName":"Groovlin","gameConfigs":[{"$type":"pct::BetaConfig"}]})";
    platform::Resources::Reset();
    platform::Resources::SetRoot(root);
    auto config = platform::Resources::Load<PlinthConfig>(PlinthConfig::ResourcePath);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GameName(), "Groovlin");
    // Nothing here calls OnEnable, so loading has to do it.
    EXPECT_TRUE(config->HasGameConfig<pct::BetaConfig>());
    // A second load returns the same object, not a freshly parsed one.
    EXPECT_EQ(platform::Resources::Load<PlinthConfig>(PlinthConfig::ResourcePath), config);
    // Drops the cached config and the root, so later tests do not depend on a directory about to
    // be deleted.
    platform::Resources::Reset();
    std::filesystem::remove_all(root);
}

#include "foundation/version/GameInfoView.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"

TEST(GameInfoView, FillsTheLabelWithTheBuildStampAndHidesItsObject) {
    platform::Engine::Reset();
    auto& object = platform::GameObject::Create("GameInfo");
    object.AddComponent<platform::ui::Text>();
    object.AddComponent<foundation::GameInfoView>();
    // One frame is enough for the view to fill the label and switch its own object off.
    platform::FrameLoop::Main().RunFrames(1);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_EQ(object.GetComponent<platform::ui::Text>()->text(), foundation::GameVersion::FullInfo());
    platform::Engine::Reset();
}
