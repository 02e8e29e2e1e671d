/*
 * Tests the store that keeps one record per type in the player preferences as JSON text. Load
 * takes records from a cache or else reads, creates or repairs them; Save puts a record in the
 * cache, and writes it when forced; SaveAll writes the cache in one go. The fixture gives each
 * test its own folder, and Restart plays the part of a later run by reopening that folder with an
 * empty cache. A subclass records the storage calls and a console capture records the log lines,
 * so tests can tell cached answers from real reads and writes.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdlib.h>

#include <filesystem>

#include "foundation/RegisterTypes.h"
#include "foundation/log/LogService.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "platform/core/Console.h"
#include "platform/engine/PlayerPrefs.h"

using foundation::BaseHandleUserDataServices;
using foundation::HandleLocalUserDataServices;
using foundation::ILocalData;
using platform::PlayerPrefs;
using platform::TypeRegistry;

namespace udt {

// A member of this type can hold different classes, so its JSON carries a "$type" name from which
// the right one is built on reading.
struct IReward {
    virtual ~IReward() = default;
};
BOOST_DESCRIBE_STRUCT(IReward, (), ())

struct CoinReward : IReward {
    int coins = 0;
};
BOOST_DESCRIBE_STRUCT(CoinReward, (IReward), (coins))

struct Sound : ILocalData {
    // Counts Init calls over the whole process; SetUp sets it back to 0. It is not in the
    // description below, so it never reaches the JSON.
    static inline int inits = 0;
    float music = 0.5f;
    bool vibrate = false;
    // Changes vibrate from its default, so a test can tell a record the store created (true) from
    // one made directly with make_shared (false).
    void Init() override {
        ++inits;
        vibrate = true;
    }
};
BOOST_DESCRIBE_STRUCT(Sound, (ILocalData), (music, vibrate))

struct Progress : ILocalData {
    static inline int inits = 0;
    int level = 0;
    std::vector<int> stars;
    std::shared_ptr<IReward> lastReward;
    // A fresh record from the store has level 1, while a merely constructed one has 0.
    void Init() override {
        ++inits;
        level = 1;
    }
};
// The JSON lists members by name, not in this order: the tests expect lastReward, level, stars.
BOOST_DESCRIBE_STRUCT(Progress, (ILocalData), (level, stars, lastReward))

namespace other {
// Has the same short name as the record above. Keys leave out the namespace, so both map to
// "LD-Progress".
struct Progress : ILocalData {
    int level = 0;
    void Init() override {}
};
BOOST_DESCRIBE_STRUCT(Progress, (ILocalData), (level))
} // namespace other

// Registered and described, but not derived from ILocalData: the store must refuse it as a record
// type, and stored text may not name it as one either.
struct NotARecord {
    int x = 0;
};
BOOST_DESCRIBE_STRUCT(NotARecord, (), (x))

struct Unregistered : ILocalData {
    // The opposite case: a proper record type that Register leaves out, so asking for it must
    // fail.
    void Init() override {}
};

// SetUp runs this before each test against one process-wide registry, so registering a type again
// has to be harmless. IReward and CoinReward are needed too, as the "$type" of a reward is looked
// up by name.
void Register() {
    auto& r = TypeRegistry::Instance();
    foundation::RegisterTypes(r);
    r.Register<IReward>();
    r.Register<CoinReward>();
    r.Register<Sound>();
    r.Register<Progress>();
    r.Register<other::Progress>();
    r.Register<NotARecord>();
}

} // namespace udt

namespace {

// Returns the address of the registry's own entry, which the store takes as the type's identity.
// Call it only after Register.
const platform::TypeInfo* T(std::type_index id) { return &TypeRegistry::Instance().Get(id); }

// Success lines are logged in this colour markup; the error lines are compared without it.
std::string Green(const std::string& text) { return "<color=#00FF00>" + text + "</color>"; }

// The preference-store implementation, with its storage calls recorded.
class RecordingStore : public HandleLocalUserDataServices {
public:
    using HandleLocalUserDataServices::HandleLocalUserDataServices;
    // One inner list per storage call, not per record, so the number of entries shows whether
    // records were batched.
    std::vector<std::vector<std::string>> loads;
    std::vector<std::vector<std::pair<std::string, std::string>>> saves;

protected:
    platform::Task<> SaveJsons(std::vector<std::pair<std::string, std::string>> values) override {
        // Recorded before the move on the next line, which may leave values empty.
        saves.push_back(values);
        return HandleLocalUserDataServices::SaveJsons(std::move(values));
    }
    platform::Task<std::vector<std::string>> LoadJsons(std::vector<std::string> keys) override {
        loads.push_back(keys);
        return HandleLocalUserDataServices::LoadJsons(std::move(keys));
    }
};

class UserDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes first because the type lookups below need the entries.
        udt::Register();
        sound = T(typeid(udt::Sound));
        progress = T(typeid(udt::Progress));
        udt::Sound::inits = 0;
        udt::Progress::inits = 0;
        std::string pattern = (std::filesystem::temp_directory_path() / "userdata-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards. A
        // failure ends SetUp before the preferences are pointed at a folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        PlayerPrefs::SetDataFolder(dir);
        store = NewStore();
    }
    void TearDown() override {
        // The preferences are closed before the folder is deleted, so no open file is left in it.
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    std::unique_ptr<RecordingStore> NewStore() {
        return std::make_unique<RecordingStore>(std::make_shared<foundation::LogService>());
    }
    // A later run: the file is read afresh and the store's cache starts empty.
    void Restart() {
        PlayerPrefs::SetDataFolder(dir);
        store = NewStore();
    }
    // Writes text to the preferences directly, past the store, whose cache does not learn of it.
    void Store(const std::string& key, const std::string& text) {
        PlayerPrefs::SetString(key, text);
        PlayerPrefs::Save();
    }
    template <class Task>
    static auto Get(const Task& task) {
        // The tests never wait, so an operation that is still running is reported here. For a
        // failed task Result() throws, which fails the calling test; expected failures are
        // therefore checked without Get.
        EXPECT_TRUE(task.IsCompleted()) << "the store's operations finish before they return";
        return task.Result();
    }

    std::filesystem::path dir;
    std::unique_ptr<RecordingStore> store;
    // Captures from the start of the test, so tests call Clear before the step whose lines they
    // compare exactly.
    platform::ConsoleCapture console;
    const platform::TypeInfo* sound = nullptr;
    const platform::TypeInfo* progress = nullptr;
};

} // namespace

// The key is "LD-" plus the class name without its namespace, whether the type is given as an
// entry or as a template argument.
TEST_F(UserDataTest, KeysAreThePrefixAndTheShortName) {
    EXPECT_EQ(BaseHandleUserDataServices::KeyOf(sound), "LD-Sound");
    EXPECT_EQ(BaseHandleUserDataServices::KeyOf<udt::other::Progress>(), "LD-Progress");
    EXPECT_EQ(BaseHandleUserDataServices::KeyOf<udt::Progress>(), "LD-Progress");
}

// Follows a record through a whole life: created by Init with nothing stored, changed through the
// returned pointer, written by SaveAll, and read back after a restart.
TEST_F(UserDataTest, FirstRunCreatesRecordsAndWritesNothingUntilSaveAll) {
    auto records = Get(store->Load({sound, progress}));
    ASSERT_EQ(records.size(), 2u);
    auto s = std::dynamic_pointer_cast<udt::Sound>(records[0]);
    auto p = std::dynamic_pointer_cast<udt::Progress>(records[1]);
    ASSERT_TRUE(s && p);
    EXPECT_EQ(udt::Sound::inits, 1);
    EXPECT_EQ(udt::Progress::inits, 1);
    EXPECT_EQ(console.Texts(), (std::vector<std::string>{Green("Loaded LD-Sound"), Green("Loaded LD-Progress")}));
    // Both keys go to storage in a single call, in the order asked for.
    EXPECT_EQ(store->loads, (std::vector<std::vector<std::string>>{{"LD-Sound", "LD-Progress"}}));
    EXPECT_TRUE(store->saves.empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("LD-Sound"));

    // The cache holds the shared instances: changes made to them are what SaveAll writes.
    s->music = 0.25f;
    p->stars = {3, 1};
    auto reward = std::make_shared<udt::CoinReward>();
    reward->coins = 40;
    p->lastReward = reward;
    console.Clear();
    Get(store->SaveAll());
    EXPECT_EQ(console.Texts(),
              (std::vector<std::string>{Green("Saved LD-Sound"), Green("Saved LD-Progress"), Green("Saved all data")}));
    ASSERT_EQ(store->saves.size(), 1u) << "one store write for all records";
    // vibrate is true only because Init ran when the record was created.
    EXPECT_EQ(PlayerPrefs::GetString("LD-Sound"), R"({"music":0.25,"vibrate":true})");
    EXPECT_EQ(PlayerPrefs::GetString("LD-Progress"),
              R"({"lastReward":{"$type":"udt::CoinReward","coins":40},"level":1,"stars":[3,1]})");

    Restart();
    console.Clear();
    auto again = Get(store->Load<udt::Progress>());
    // A different object after the restart, so the values below come from the file and not from
    // the old instance.
    EXPECT_NE(again, p);
    EXPECT_EQ(again->level, 1);
    EXPECT_EQ(again->stars, (std::vector<int>{3, 1}));
    auto coins = std::dynamic_pointer_cast<udt::CoinReward>(again->lastReward);
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->coins, 40);
    EXPECT_EQ(udt::Progress::inits, 1) << "Init runs only for a record created afresh";
    EXPECT_EQ(console.Texts(), (std::vector<std::string>{Green("Loaded LD-Progress")}));
}

TEST_F(UserDataTest, LoadingAgainGivesTheCachedInstancesSilently) {
    auto first = Get(store->Load({sound, progress}));
    Store("LD-Sound", R"({"music":1.0})");  // changed behind the store's back: not read again
    console.Clear();

    // Answers follow the order of the request, repeats included, although the first load asked the
    // other way round.
    auto second = Get(store->Load({progress, sound, progress}));
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0], first[1]);
    EXPECT_EQ(second[1], first[0]);
    EXPECT_EQ(second[2], first[1]);
    // Still the default 0.5, not the 1.0 written to the preferences above.
    EXPECT_EQ(std::dynamic_pointer_cast<udt::Sound>(second[1])->music, 0.5f);
    EXPECT_TRUE(console.Texts().empty());
    EXPECT_EQ(udt::Sound::inits, 1);

    Restart();
    // With an empty cache the repeated type is looked up once: both places get the same object and
    // a single line is logged.
    auto twice = Get(store->Load({progress, progress}));
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0], twice[1]) << "the same type twice is built once";
    EXPECT_EQ(console.Texts(), (std::vector<std::string>{Green("Loaded LD-Progress")}));

    console.Clear();
    EXPECT_TRUE(Get(store->Load(std::vector<const platform::TypeInfo*>{})).empty());
    EXPECT_TRUE(console.Texts().empty());
}

// An unforced Save makes the given object itself the cache entry. Load then returns that very
// pointer without running Init, which is why vibrate is still false in the text written later.
TEST_F(UserDataTest, SaveWithoutForceOnlyCachesAndSaveAllWritesIt) {
    auto record = std::make_shared<udt::Sound>();
    record->music = 0.75f;
    Get(store->Save(record));
    EXPECT_TRUE(store->saves.empty());
    EXPECT_TRUE(console.Texts().empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("LD-Sound"));
    EXPECT_EQ(Get(store->Load<udt::Sound>()), record);
    EXPECT_EQ(udt::Sound::inits, 0);

    Get(store->SaveAll());
    EXPECT_EQ(PlayerPrefs::GetString("LD-Sound"), R"({"music":0.75,"vibrate":false})");
}

// A forced save writes the object it is given, yet does not replace an entry already in the cache.
// The next SaveAll therefore overwrites music 0.0 with the cached 0.5; code that wants the new
// object to last must change the cached one or rebind the entry.
TEST_F(UserDataTest, ForcedSaveWritesTheGivenRecordButTheCacheKeepsTheFirst) {
    auto cached = Get(store->Load<udt::Sound>());
    auto other = std::make_shared<udt::Sound>();
    other->music = 0.0f;
    console.Clear();

    Get(store->Save(other, true));
    EXPECT_EQ(PlayerPrefs::GetString("LD-Sound"), R"({"music":0.0,"vibrate":false})");
    EXPECT_EQ(console.Texts(), (std::vector<std::string>{Green("Saved LD-Sound")}));
    EXPECT_EQ(Get(store->Load<udt::Sound>()), cached);

    Get(store->SaveAll());
    EXPECT_EQ(PlayerPrefs::GetString("LD-Sound"), R"({"music":0.5,"vibrate":true})");
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("LD-Sound"), R"({"music":0.5,"vibrate":true})");
}

TEST_F(UserDataTest, SaveAllWithAnEmptyCacheStillFlushesAndReports) {
    PlayerPrefs::SetInt("pending", 3);  // a change made elsewhere reaches the file with the flush
    Get(store->SaveAll());
    // Storage is called even with no records, since that call also flushes the preferences to
    // disk.
    ASSERT_EQ(store->saves.size(), 1u);
    EXPECT_TRUE(store->saves[0].empty());
    EXPECT_EQ(console.Texts(), (std::vector<std::string>{Green("Saved all data")}));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("pending"), 3);
}

// The cache is keyed by the same short name as the storage. Once one Progress is cached, a request
// for the other by its type entry returns that first object; the typed Load can't cast it, and
// fails its task instead of returning null.
TEST_F(UserDataTest, TypesOfTheSameShortNameShareOneKeyAndEntry) {
    auto mine = Get(store->Load<udt::Progress>());
    auto both = Get(store->Load({T(typeid(udt::other::Progress)), progress}));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], mine);
    EXPECT_EQ(both[1], mine);

    auto typed = store->Load<udt::other::Progress>();
    ASSERT_TRUE(typed.IsFaulted());
    EXPECT_THROW(typed.Result(), foundation::InvalidCastException);
}

// Stored text that does not read back as its record: the error line, the text kept aside once
// and unchanged, a fresh record in its place, and every other record loaded as usual.
TEST_F(UserDataTest, AnUnreadableRecordIsKeptAsideAndReplacedByAFreshOne) {
    // Ways for text to fail: a JSON null, a cut-off object, no JSON, an array, a member of the
    // wrong type, a reward whose "$type" is no IReward, and a whole record whose "$type" is no
    // record.
    const std::string cases[] = {
        "null",
        "{\"level\":",
        "not json at all",
        "[1,2,3]",
        R"({"level":"high"})",
        R"({"lastReward":{"$type":"udt::Sound"}})",
        R"({"$type":"udt::NotARecord","x":1})",
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad);
        // Also removes the copy kept by the previous case. Otherwise this one would be kept under
        // a numbered name and the check of ".unreadable" would fail.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("LD-Progress", bad);
        PlayerPrefs::SetString("LD-Sound", R"({"music":0.125})");
        PlayerPrefs::Save();
        Restart();
        udt::Progress::inits = 0;
        console.Clear();

        auto records = Get(store->Load({progress, sound}));
        ASSERT_EQ(records.size(), 2u);
        auto p = std::dynamic_pointer_cast<udt::Progress>(records[0]);
        ASSERT_TRUE(p) << "a fresh record stands in";
        EXPECT_EQ(p->level, 1);
        EXPECT_EQ(udt::Progress::inits, 1);
        ASSERT_TRUE(records[1]);
        EXPECT_EQ(std::dynamic_pointer_cast<udt::Sound>(records[1])->music, 0.125f);
        // The failed record gets an error line and no "Loaded" line, even though a fresh one is
        // returned; the sound record next to it loads as usual.
        EXPECT_EQ(console.Texts(platform::LogType::Error), (std::vector<std::string>{"Failed to load data LD-Progress"}));
        EXPECT_EQ(console.Texts(platform::LogType::Info), (std::vector<std::string>{Green("Loaded LD-Sound")}));

        // The side copy is on disk before anything else is saved.
        Restart();
        EXPECT_EQ(PlayerPrefs::GetString("LD-Progress.unreadable"), bad);
    }
}

// Kept copies are never overwritten. A text equal to one already kept adds no second copy, and a
// different one goes to the next free name: ".unreadable" first, then ".unreadable.1".
TEST_F(UserDataTest, UnreadableTextIsKeptOnceAndEarlierKeptTextsSurvive) {
    Store("LD-Progress", "first broken");
    Get(store->Load({progress}));
    // The run ends before the fresh record is saved: the next run finds the same text again.
    Restart();
    Get(store->Load({progress}));
    EXPECT_EQ(PlayerPrefs::GetString("LD-Progress.unreadable"), "first broken");
    EXPECT_FALSE(PlayerPrefs::HasKey("LD-Progress.unreadable.1"));

    Get(store->SaveAll());
    // The fresh record replaces the broken text only now, at the save, and the kept copy stays.
    EXPECT_EQ(PlayerPrefs::GetString("LD-Progress"), R"({"lastReward":null,"level":1,"stars":[]})");
    EXPECT_EQ(PlayerPrefs::GetString("LD-Progress.unreadable"), "first broken");

    Store("LD-Progress", "second broken");
    Restart();
    Get(store->Load({progress}));
    EXPECT_EQ(PlayerPrefs::GetString("LD-Progress.unreadable"), "first broken");
    EXPECT_EQ(PlayerPrefs::GetString("LD-Progress.unreadable.1"), "second broken");
}

// A value of another kind than text is no record either; it is kept aside with its kind, and the
// fresh record saved later does not take its place.
TEST_F(UserDataTest, AStoredValueThatIsNotTextIsKeptAsideWithItsKind) {
    using Kind = PlayerPrefs::ValueKind;
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*store)();
        Kind kind;
    };
    const Case cases[] = {
        {"integer", [] { PlayerPrefs::SetInt("LD-Progress", 7); }, Kind::Int},
        {"real", [] { PlayerPrefs::SetFloat("LD-Progress", 0.5f); }, Kind::Float},
        {"blob",
         [] {
             // Only other code writes blobs: straight into the file.
             PlayerPrefs::Save();
             auto file = PlayerPrefs::Path();
             PlayerPrefs::Close();
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "INSERT INTO prefs VALUES ('LD-Progress', x'7b7d')", nullptr, nullptr, nullptr);
             sqlite3_close(db);
             PlayerPrefs::Open(file);
         },
         Kind::Blob},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        c.store();
        // Occupies the first name, so the value must move to ".unreadable.1" and leave this text
        // as it is.
        PlayerPrefs::SetString("LD-Progress.unreadable", "kept by an earlier run");
        PlayerPrefs::Save();
        Restart();
        udt::Progress::inits = 0;
        console.Clear();

        auto p = Get(store->Load<udt::Progress>());
        ASSERT_TRUE(p) << "a fresh record stands in";
        EXPECT_EQ(udt::Progress::inits, 1);
        auto errors = console.Texts(platform::LogType::Error);
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 tests for a prefix. The rest of the message is free, except that
        // it must name the key under which the value was kept.
        EXPECT_EQ(errors[0].rfind("Failed to load data LD-Progress", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find("LD-Progress.unreadable.1"), std::string::npos) << errors[0];

        Get(store->SaveAll());
        Restart();
        EXPECT_EQ(PlayerPrefs::GetString("LD-Progress"), R"({"lastReward":null,"level":1,"stars":[]})");
        EXPECT_EQ(PlayerPrefs::GetString("LD-Progress.unreadable"), "kept by an earlier run");
        // The value keeps its own kind; turned into text, it could not be given back as the number
        // or blob it was.
        EXPECT_EQ(PlayerPrefs::KindOf("LD-Progress.unreadable.1"), c.kind);
        if (c.kind == Kind::Int) {
            EXPECT_EQ(PlayerPrefs::GetInt("LD-Progress.unreadable.1"), 7);
        } else if (c.kind == Kind::Float) {
            EXPECT_EQ(PlayerPrefs::GetFloat("LD-Progress.unreadable.1"), 0.5f);
        }
    }
}

// Bad arguments come back as failed tasks holding std::invalid_argument, not as exceptions from
// the call. The first case pairs a valid type with a null one: sound must not be cached either,
// which the empty write at the end confirms.
TEST_F(UserDataTest, BadArgumentsFailTheTaskAndTouchNothing) {
    auto fails = [](const auto& task) {
        ASSERT_TRUE(task.IsFaulted());
        EXPECT_THROW(task.Result(), std::invalid_argument);
    };
    fails(store->Load({sound, nullptr}));
    fails(store->Load({T(typeid(udt::NotARecord))}));
    fails(store->Load<udt::Unregistered>());
    fails(store->Save(sound, nullptr));
    // The record is valid in itself but is not of the type it is to be saved under.
    fails(store->Save(progress, std::make_shared<udt::Sound>()));
    fails(store->Save(std::make_shared<udt::Unregistered>()));
    EXPECT_TRUE(console.Texts().empty());
    EXPECT_TRUE(store->saves.empty());
    // SaveAll writes what the cache holds, so an empty list shows the cache is still empty.
    Get(store->SaveAll());
    EXPECT_TRUE(store->saves.back().empty()) << "nothing was cached by the failed calls";
}

TEST_F(UserDataTest, AFailedWriteFailsTheSaveTask) {
    // Puts a record in the cache, so that SaveAll has something to write once the preferences are
    // closed.
    Get(store->Load({sound}));
    PlayerPrefs::Close();
    console.Clear();
    auto all = store->SaveAll();
    ASSERT_TRUE(all.IsFaulted());
    EXPECT_THROW(all.Result(), std::runtime_error);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(console.Texts().empty()) << "nothing is reported saved: " << console.Texts().front();

    auto forced = store->Save(std::make_shared<udt::Sound>(), true);
    ASSERT_TRUE(forced.IsFaulted());
    EXPECT_TRUE(console.Texts().empty());
}

// Other code can reach the cache through its member name. Both the exact spelling, case included,
// and the type must match; otherwise the result is null.
TEST_F(UserDataTest, TheCacheIsReachableByNameForRebindingEntries) {
    using Cache = BaseHandleUserDataServices::UserDataCache;
    auto* cache = store->GetNamedMember<Cache>("userDataCache");
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(store->GetNamedMember<Cache>("UserDataCache"), nullptr);
    EXPECT_EQ(store->GetNamedMember<int>("userDataCache"), nullptr);

    Get(store->Load({progress, sound}));
    // Assigning to an existing key swaps the object but keeps its place in the order. From then on
    // Load and SaveAll use the new object, here with vibrate false, since Init never ran on it.
    auto bound = std::make_shared<udt::Sound>();
    bound->music = 0.9f;
    (*cache)[BaseHandleUserDataServices::KeyOf(sound)] = bound;

    EXPECT_EQ(Get(store->Load<udt::Sound>()), bound);
    std::vector<std::string> order;
    for (auto& [key, record] : *cache) order.push_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"LD-Progress", "LD-Sound"})) << "entries keep the order first added";
    Get(store->SaveAll());
    EXPECT_EQ(PlayerPrefs::GetString("LD-Sound"), R"({"music":0.9,"vibrate":false})");
}
