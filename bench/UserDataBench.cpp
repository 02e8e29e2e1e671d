// Saving and loading a realistic set of small player records through the preference store.
#include <benchmark/benchmark.h>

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
BENCHMARK(BM_SaveAll);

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
