// Saving and loading a realistic set of small player records through the preference store, beside
// a plain SQLite program that makes the same durable upserts.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <utility>

#include "foundation/RegisterTypes.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "platform/engine/PlayerPrefs.h"

namespace bench {

class QuietLog final : public foundation::ILogService {
public:
    void Log(std::string_view, foundation::LogLevel) override {}
    void LogWithColor(std::string_view, std::optional<platform::Color>) override {}
    void Warning(std::string_view) override {}
    void Error(std::string_view) override {}
    void Exception(const std::exception&) override {}
    void Exception(const std::exception&, std::string_view) override {}
};

struct SmallRecordBase : foundation::ILocalData {
    int level = 1;
    float volume = 0.5f;
    bool unlocked = false;
    std::string name = "record";
    std::vector<int> stars{1, 2, 3};
    void Init() override { unlocked = true; }
};
BOOST_DESCRIBE_STRUCT(SmallRecordBase, (foundation::ILocalData), (level, volume, unlocked, name, stars))

// One record type per index, so that every record has a key of its own.
template <int N>
class SmallRecord : public SmallRecordBase {
public:
    BOOST_DESCRIBE_CLASS(SmallRecord, (SmallRecordBase), (), (), ())
};

constexpr int kRecords = 50;

template <int... I>
std::vector<const platform::TypeInfo*> RegisterRecords(std::integer_sequence<int, I...>) {
    auto& registry = platform::TypeRegistry::Instance();
    foundation::RegisterTypes(registry);
    (registry.Register<SmallRecord<I>>(), ...);
    return {registry.Find<SmallRecord<I>>()...};
}

std::vector<const platform::TypeInfo*> RecordTypes() {
    static auto types = RegisterRecords(std::make_integer_sequence<int, kRecords>{});
    return types;
}

struct TempStore {
    std::filesystem::path dir;
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "userdata-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir = pattern;
        platform::PlayerPrefs::SetDataFolder(dir);
    }
    ~TempStore() {
        platform::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
};

void BM_SaveAll(benchmark::State& state) {
    TempStore temp;
    auto types = RecordTypes();
    foundation::HandleLocalUserDataServices store(std::make_shared<QuietLog>());
    auto records = store.Load(types).Result();
    int round = 0;
    for (auto _ : state) {
        // Records change between saves, as they do in play.
        ++round;
        for (auto& record : records) std::dynamic_pointer_cast<SmallRecordBase>(record)->level = round;
        store.SaveAll().Result();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
// Real time: a durable save mostly waits for the disk, which CPU time does not see.
BENCHMARK(BM_SaveAll)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The peer: the same 50 keys and record texts, one transaction of prepared upserts per save, in
// the same journal and sync modes as the store (write-ahead log, synced at every commit).
void BM_SaveAllRawSqlite(benchmark::State& state) {
    TempStore temp;
    platform::PlayerPrefs::Close();
    sqlite3* db = nullptr;
    auto check = [&](int rc) {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
    };
    check(sqlite3_open((temp.dir / "raw.sqlite").c_str(), &db));
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr));
    check(sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr));
    check(sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", nullptr, nullptr,
                       nullptr));
    sqlite3_stmt *begin = nullptr, *commit = nullptr, *upsert = nullptr;
    check(sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr));
    check(sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr));
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                             -1, &upsert, nullptr));
    std::vector<std::string> keys;
    for (auto* type : RecordTypes()) keys.push_back(foundation::BaseHandleUserDataServices::KeyOf(type));
    int round = 0;
    std::string text;
    for (auto _ : state) {
        ++round;
        check(sqlite3_step(begin));
        sqlite3_reset(begin);
        for (const auto& key : keys) {
            text = R"({"level":)" + std::to_string(round) + R"(,"name":"record","stars":[1,2,3],"unlocked":true,"volume":0.5})";
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(upsert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            check(sqlite3_step(upsert));
            sqlite3_reset(upsert);
        }
        check(sqlite3_step(commit));
        sqlite3_reset(commit);
    }
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SaveAllRawSqlite)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    TempStore temp;
    auto types = RecordTypes();
    {
        foundation::HandleLocalUserDataServices writer(std::make_shared<QuietLog>());
        writer.Load(types).Result();
        writer.SaveAll().Result();
    }
    platform::PlayerPrefs::SetDataFolder(temp.dir);
    for (auto _ : state) {
        // A fresh store has an empty cache: every record is read and parsed again.
        foundation::HandleLocalUserDataServices store(std::make_shared<QuietLog>());
        auto records = store.Load(types).Result();
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Load);

} // namespace bench
