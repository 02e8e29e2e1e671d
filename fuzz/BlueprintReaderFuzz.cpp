// Fuzz target: any text read as a table by the CSV reader and the record reader, with records of
// most cell kinds (GUID and pair members are left out: the type registry has no JSON form for them), nested records and sub-tables, then written back as rows. Failures reported as
// errors are expected; crashes, leaks and undefined behaviour are not, nor a difference between
// reading a text row by row and in parts at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <string_view>

#include "blueprint/RegisterTypes.h"
#include "blueprint/reader/Attributes.h"
#include "blueprint/reader/GenericBlueprintReaderByCol.h"
#include "blueprint/reader/GenericBlueprintReaderByRow.h"
#include "blueprint/reader/ParallelRows.h"
#include "blueprint/reader/RegisterBlueprintType.h"
#include "platform/core/Console.h"

namespace fz {

using namespace blueprint;
using platform::DateTime;
using platform::DateTimeOffset;

enum class Kind { None = 0, A = 1, B = 2, C = 4 };
BOOST_DESCRIBE_ENUM(Kind, None, A, B, C)

struct Sub {
    std::string SubId;
    int SubValue = 0;
    std::optional<double> SubRatio;
};
BOOST_DESCRIBE_STRUCT(Sub, (), (SubId, SubValue, SubRatio))

struct Inner {
    std::string InnerId;
    std::vector<int> InnerList;
    BlueprintByRow<Sub> InnerSubs;
};
BOOST_DESCRIBE_STRUCT(Inner, (), (InnerId, InnerList, InnerSubs))

struct Row {
    std::string Id;
    int Number = 0;
    double Ratio = 0;
    bool Flag = false;
    char Letter = 0;
    Kind Mode = Kind::None;
    std::optional<int64_t> Maybe;
    std::unordered_map<std::string, int> Map;
    Vector2 Position;
    Array<uint16_t> Numbers;
    DateTime When;
    Decimal Money;
    ByteArray Bytes;
    std::optional<Inner> Nested;
    BlueprintByRow<Sub> Subs;
    BlueprintByRow<std::string, Sub> KeyedSubs;
};
BOOST_DESCRIBE_STRUCT(Row, (), (Id, Number, Ratio, Flag, Letter, Mode, Maybe, Map, Position, Numbers, When, Money,
                                Bytes, Nested, Subs, KeyedSubs))

class RowTable : public GenericBlueprintReaderByRow<std::string, Row> {
    using Base = GenericBlueprintReaderByRow<std::string, Row>;
    BOOST_DESCRIBE_CLASS(RowTable, (Base), (), (), ())
};

class IntTable : public GenericBlueprintReaderByRow<int, Sub> {
    using Base = GenericBlueprintReaderByRow<int, Sub>;
    BOOST_DESCRIBE_CLASS(IntTable, (Base), (), (), ())
};

class Settings : public GenericBlueprintReaderByCol {
public:
    int Lives = 0;
    float Speed = 0;
    std::vector<std::string> Names;
    Uri Link;
    DateTimeOffset Start;
    Decimal Price;
    BOOST_DESCRIBE_CLASS(Settings, (GenericBlueprintReaderByCol), (Lives, Speed, Names, Link, Start, Price), (), ())
};

bool Setup() {
    auto& r = platform::TypeRegistry::Instance();
    blueprint::RegisterTypes(r);
    RegisterBlueprintType<Row>(r).FieldAttr("Nested", NestedBlueprintAttribute{});
    RegisterBlueprintType<RowTable>(r);
    RegisterBlueprintType<IntTable>(r).Attr(CsvHeaderKeyAttribute("SubValue"));
    RegisterBlueprintType<Settings>(r);
    // Missing key columns write one console line per row; keep them out of the output.
    platform::Console::AddSink([](const platform::ConsoleEntry&) {});
    return true;
}

template <class Table>
void ReadAndWriteBack(Table& table, std::string_view text) {
    auto task = table.DeserializeFromCsv(text);
    if (task.IsCompletedSuccessfully()) (void)table.SerializeToRawData();
}

// Reads the text row by row and then in small parts at once: the records, the failure and the
// errors written must be the same.
template <class Table>
void ReadBothWays(std::string_view text) {
    auto outcome = [&](bool inParts) {
        auto& options = ParallelRows::Settings();
        options.minTextBytes = inParts ? 0 : SIZE_MAX;
        options.partBytes = 16;
        options.maxThreads = inParts ? 3 : 1;
        platform::ConsoleCapture console;
        std::string result;
        Table table;
        auto task = table.DeserializeFromCsv(text);
        if (!task.IsCompletedSuccessfully()) {
            try {
                task.Result();
            } catch (const std::exception& e) {
                result = std::string("failed: ") + typeid(e).name() + " " + e.what() + "\n";
            }
        }
        try {
            for (auto& row : table.SerializeToRawData())
                for (auto& cell : row) result += cell + "\x1f";
        } catch (const std::exception& e) {
            result += "unwritable";
        }
        for (auto& line : console.Texts()) result += "\n" + line;
        return result;
    };
    if (outcome(false) != outcome(true)) __builtin_trap();
}

} // namespace fz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = fz::Setup();
    (void)ready;
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        fz::RowTable table;
        fz::ReadAndWriteBack(table, text);
        fz::ReadAndWriteBack(table, text);
        fz::ReadBothWays<fz::RowTable>(text);
        break;
    }
    case 1: {
        fz::IntTable table;
        fz::ReadAndWriteBack(table, text);
        fz::ReadBothWays<fz::IntTable>(text);
        break;
    }
    default: {
        fz::Settings settings;
        (void)settings.DeserializeFromCsv(text);
        break;
    }
    }
    return 0;
}
