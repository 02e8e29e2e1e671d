// Reading a large design table (100,000 rows, ten typed columns, sub-rows) into records, beside
// plain tokenising of the same text by the CSV reader, both reported in bytes per second.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "blueprint/reader/GenericBlueprintReaderByRow.h"
#include "blueprint/reader/ParallelRows.h"
#include "blueprint/reader/RegisterBlueprintType.h"

namespace bb {

using namespace blueprint;

enum class Mode { Easy, Normal, Hard };
BOOST_DESCRIBE_ENUM(Mode, Easy, Normal, Hard)

struct Step {
    std::string StepId;
    int StepValue = 0;
};
BOOST_DESCRIBE_STRUCT(Step, (), (StepId, StepValue))

struct Record {
    int Id = 0;
    std::string Name;
    double Weight = 0;
    float Scale = 0;
    bool Enabled = false;
    int64_t Score = 0;
    Mode Difficulty = Mode::Easy;
    std::vector<int> Tags;
    std::unordered_map<std::string, int> Costs;
    Vector2 Position;
    BlueprintByRow<Step> Steps;
};
BOOST_DESCRIBE_STRUCT(Record, (), (Id, Name, Weight, Scale, Enabled, Score, Difficulty, Tags, Costs, Position, Steps))

class RecordTable : public GenericBlueprintReaderByRow<int, Record> {
    using Base = GenericBlueprintReaderByRow<int, Record>;
    BOOST_DESCRIBE_CLASS(RecordTable, (Base), (), (), ())
};

// Every record has one step in its own row; every third record has a second step in a row of its own.
const std::string& Table() {
    static const std::string text = [] {
        std::string t = "Id,Name,Weight,Scale,Enabled,Score,Difficulty,Tags,Costs,Position,StepId,StepValue\n";
        const char* modes[] = {"Easy", "Normal", "Hard"};
        int rows = 0;
        for (int id = 1; rows < 100000; ++id) {
            t += std::to_string(id) + ",\"Item, number " + std::to_string(id) + "\"," + std::to_string(id * 0.25) + "," +
                 std::to_string(id % 7) + ".5," + (id % 2 ? "true" : "False") + "," + std::to_string(int64_t(id) * 100003) +
                 "," + modes[id % 3] + ",\"1,2," + std::to_string(id % 10) + "\",\"gold:" + std::to_string(id % 50) +
                 ",gem:2\"," + std::to_string(id % 13) + ".25|-3,s" + std::to_string(id) + ",1\n";
            ++rows;
            if (id % 3 == 0 && rows < 100000) {
                t += ",,,,,,,,,,t" + std::to_string(id) + ",2\n";
                ++rows;
            }
        }
        return t;
    }();
    return text;
}

void Register() {
    static bool done = [] {
        RegisterBlueprintType<RecordTable>(platform::TypeRegistry::Instance());
        return true;
    }();
    (void)done;
}

} // namespace bb

// The table is large enough to be read in parts on pool threads. Rates are per CPU second of the
// whole process (every reading thread counted) unless the name ends in "RealTime", which gives them
// per second of wall-clock time; the "OneThread" variant reads row by row on the calling thread.
static void ReadRecords(benchmark::State& state, int maxThreads) {
    bb::Register();
    const std::string& text = bb::Table();
    auto& options = blueprint::ParallelRows::Settings();
    const auto saved = options;
    options.maxThreads = maxThreads;
    bb::RecordTable table;
    for (auto _ : state) {
        table.DeserializeFromCsv(text).Result();
        benchmark::DoNotOptimize(table.size());
    }
    options = saved;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["records"] = double(table.size());
    state.counters["threads"] = maxThreads > 0 ? maxThreads : double(std::thread::hardware_concurrency());
}
static void BM_BlueprintReadRecords(benchmark::State& state) { ReadRecords(state, 0); }
BENCHMARK(BM_BlueprintReadRecords)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
static void BM_BlueprintReadRecordsRealTime(benchmark::State& state) { ReadRecords(state, 0); }
BENCHMARK(BM_BlueprintReadRecordsRealTime)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
static void BM_BlueprintReadRecordsOneThread(benchmark::State& state) { ReadRecords(state, 1); }
BENCHMARK(BM_BlueprintReadRecordsOneThread)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
// Wall-clock rates for a few thread counts.
static void BM_BlueprintReadRecordsThreads(benchmark::State& state) { ReadRecords(state, int(state.range(0))); }
BENCHMARK(BM_BlueprintReadRecordsThreads)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_BlueprintTokenise(benchmark::State& state) {
    const std::string& text = bb::Table();
    for (auto _ : state) {
        blueprint::CsvReader reader(text, blueprint::CsvHelper::Configuration());
        size_t cells = 0;
        while (reader.Read())
            for (int i = 0; i < reader.ColumnCount(); ++i) cells += reader.GetField(i).size();
        benchmark::DoNotOptimize(cells);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_BlueprintTokenise)->Unit(benchmark::kMillisecond);
