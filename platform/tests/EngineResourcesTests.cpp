/*
 * Loads configuration files, text files and templates built in code by a path below a resource
 * root, and checks what comes back. The fixture writes a small asset tree into a temporary folder
 * before each test and points Resources at it, so tests can ask for paths without an ending and
 * compare the result with known contents. The described structs let JSON be read into them member
 * by member. Where a load should fail, the count of captured console messages tells a quiet miss
 * from a reported error.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "EngineFixture.h"
#include "platform/core/Console.h"
#include "platform/engine/Resources.h"

using namespace platform;
using namespace enginetest;

namespace resourcetest {

struct GameConfig {
    std::string title;
    int lives = 0;
    std::vector<float> speeds;
};
BOOST_DESCRIBE_STRUCT(GameConfig, (), (title, lives, speeds))

struct BaseConfig {
    // Makes the type polymorphic, which the test's dynamic_cast to SpecialConfig requires.
    virtual ~BaseConfig() = default;
    int a = 0;
};
BOOST_DESCRIBE_STRUCT(BaseConfig, (), (a))

struct SpecialConfig : BaseConfig {
    std::string b;
};
BOOST_DESCRIBE_STRUCT(SpecialConfig, (BaseConfig), (b))

class Marker : public Cloneable<Marker> {
public:
    int value = 0;
};

} // namespace resourcetest

using namespace resourcetest;

class EngineResources : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Special.json names its type as a string in "$type" while the test asks for BaseConfig,
        // so both types are registered before the load.
        TypeRegistry::Instance().Register<BaseConfig>();
        TypeRegistry::Instance().Register<SpecialConfig>();
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the folder, hence the removal before writing.
        root = std::filesystem::temp_directory_path() / ("groovlin-resources-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        Write("Configs/Game.json", R"({"title":"Groovlin","lives":3,"speeds":[0.5,1]})");
        Write("Configs/Special.json", R"({"$type":"resourcetest::SpecialConfig","a":1,"b":"x"})");
        Write("Configs/Broken.json", R"({"lives":"three"})");
        Write("Tables/Both.csv", "id,name\n1,a\n");
        Write("Tables/Both.txt", "not this one");
        Write("Tables/Only.txt", "plain");
        Write("Secret.json", "{}");
        Resources::SetRoot(root / "Resources");
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& path, const std::string& text) {
        // Secret.json lands beside the Resources folder, one level above the root, so an escaping
        // path points at a real file and a null result means refusal, not absence.
        auto file = root / (path == "Secret.json" ? path : "Resources/" + path);
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test loads it.
        std::ofstream(file) << text;
    }
    std::filesystem::path root;
};

TEST_F(EngineResources, ConfigurationAssetsReadOnceAsTheirType) {
    auto config = Resources::Load<GameConfig>("Configs/Game");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->title, "Groovlin");
    EXPECT_EQ(config->lives, 3);
    EXPECT_EQ(config->speeds, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(Resources::Load<GameConfig>("Configs/Game"), config);  // the same instance

    auto special = Resources::Load<BaseConfig>("Configs/Special");
    ASSERT_TRUE(special);
    auto* derived = dynamic_cast<SpecialConfig*>(special.get());
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->b, "x");

    ConsoleCapture console;
    EXPECT_EQ(Resources::Load<GameConfig>("Configs/Missing"), nullptr);
    EXPECT_TRUE(console.Entries().empty());
    // The file exists but has a string where lives needs a number: null again, this time with one
    // error logged.
    EXPECT_EQ(Resources::Load<GameConfig>("Configs/Broken"), nullptr);
    EXPECT_EQ(console.Texts(LogType::Error).size(), 1u);
}

TEST_F(EngineResources, TextAssetsTakeTheFirstEndingThatExists) {
    auto both = Resources::LoadText("Tables/Both");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->name, "Both");
    EXPECT_EQ(both->text, "id,name\n1,a\n");
    // Only.txt has no .csv beside it, so the search goes on to the next ending.
    EXPECT_EQ(Resources::Load<TextAsset>("Tables/Only")->text, "plain");
    EXPECT_EQ(Resources::LoadText("Configs/Game")->text.front(), '{');
    EXPECT_EQ(Resources::LoadText("Tables/None"), nullptr);
}

// A packaged table saved with a byte-order mark reads as the same text as one without, as archive
// entries do: the mark would otherwise glue itself to the first column's name.
TEST_F(EngineResources, AByteOrderMarkIsNotPartOfATextAsset) {
    Write("Tables/Utf8Mark.csv", "\xEF\xBB\xBFLevel,Title\n1,a\n");
    // The explicit length is needed because the text holds zero bytes: a plain C string would end
    // after "L". After the two mark bytes come two little-endian units, giving "Lv".
    Write("Tables/Utf16Mark.csv", std::string("\xFF\xFEL\0v\0", 6));
    EXPECT_EQ(Resources::LoadText("Tables/Utf8Mark")->text, "Level,Title\n1,a\n");
    EXPECT_EQ(Resources::LoadText("Tables/Utf16Mark")->text, "Lv");
}

TEST_F(EngineResources, PathsCannotLeaveTheResourceFolder) {
    ConsoleCapture console;
    EXPECT_EQ(Resources::Load<GameConfig>("../Secret"), nullptr);
    EXPECT_EQ(Resources::LoadText("Configs/../../Secret"), nullptr);
    // An absolute path is refused like the two that climb with "..", each with one warning, which
    // makes three.
    EXPECT_EQ(Resources::LoadText((root / "Secret").string()), nullptr);
    EXPECT_EQ(console.Texts(LogType::Warning).size(), 3u);
}

TEST_F(EngineResources, TemplatesAreBuiltOnceOutsideScenesAndCopiedLive) {
    int builds = 0;
    Resources::RegisterTemplate("Prefabs/EventSystem", [&](GameObject& root) {
        ++builds;
        root.AddComponent<Marker>()->value = 5;
        // One child is attached after creation, the other created in place; both must count as
        // children and neither may stay behind as a root of the active scene.
        GameObject::Create("Child").transform().SetParent(&root.transform());
        GameObject::Create("Inner", &root.transform()).AddComponent<Recorder>("Inner");
    });
    auto templ = Resources::Load<GameObject>("Prefabs/EventSystem");
    ASSERT_TRUE(templ);
    EXPECT_EQ(templ->name(), "EventSystem");
    EXPECT_EQ(templ->transform().childCount(), 2);
    EXPECT_FALSE(templ->scene().IsValid());
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
    EXPECT_TRUE(Take().empty());  // template components get no hooks
    EXPECT_EQ(Resources::Load<Marker>("Prefabs/EventSystem")->value, 5);
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/EventSystem"), templ);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(Resources::LoadTemplate("Prefabs/Unknown"));

    GameObject& live = Instantiate(*templ);
    EXPECT_EQ(live.GetComponent<Marker>()->value, 5);
    EXPECT_EQ(Take(), (Log{"Inner.Awake", "Inner.OnEnable"}));
    EXPECT_TRUE(FindObjectOfType<Marker>());

    Engine::Reset();  // built templates go; the registration stays
    EXPECT_TRUE(templ.IsNone());
    // With the built copy gone, this load runs the builder again, so builds goes from 1 to 2.
    EXPECT_TRUE(Resources::LoadTemplate("Prefabs/EventSystem"));
    EXPECT_EQ(builds, 2);
}
