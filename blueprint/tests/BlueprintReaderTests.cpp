/*
 * Checks the row-wise and column-wise tables by feeding short CSV texts to DeserializeFromCsv and
 * looking at the records, failures and console errors that come out. The types in rt are sample
 * tables with sub-tables, nested records and shapes that must be refused; Register gives them
 * their marks, and the BlueprintReader fixture calls it before a test builds a table. Read expects
 * success, while ReadFailure hands back the message of a failure. BlueprintReaderInParts reads
 * generated texts once row by row and again cut into parts, then compares the two Outcomes; it
 * changes process-wide settings and so has to restore them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/reader/Attributes.h"
#include "blueprint/reader/FieldDontExistInBlueprint.h"
#include "blueprint/reader/GenericBlueprintReaderByCol.h"
#include "blueprint/reader/GenericBlueprintReaderByRow.h"
#include "blueprint/reader/ParallelRows.h"
#include "blueprint/reader/RegisterBlueprintType.h"
#include "blueprint/RegisterTypes.h"
#include "platform/core/Console.h"

namespace rt {

using namespace blueprint;

struct ConditionRecord {
    std::string ConditionId;
    std::string ConditionType;
    int ConditionParam = 0;
};
BOOST_DESCRIBE_STRUCT(ConditionRecord, (), (ConditionId, ConditionType, ConditionParam))

struct LevelRecord {
    int Level = 0;
    BlueprintByRow<ConditionRecord> Conditions;
};
BOOST_DESCRIBE_STRUCT(LevelRecord, (), (Level, Conditions))

class LevelBlueprint : public GenericBlueprintReaderByRow<int, LevelRecord> {
    using Base = GenericBlueprintReaderByRow<int, LevelRecord>;
    // The alias is needed here: the comma between the template arguments would split the base into
    // two macro arguments.
    BOOST_DESCRIBE_CLASS(LevelBlueprint, (Base), (), (), ())
};

// Id is the second member, so a reader that took the first one as the key would file these records
// under Name.
struct ItemRecord {
    std::string Name;
    std::string Id;
    int Price = 0;
    std::vector<std::string> Tags;
};
BOOST_DESCRIBE_STRUCT(ItemRecord, (), (Name, Id, Price, Tags))

// The key column comes from the table's mark, not from the first member.
class ItemBlueprint : public GenericBlueprintReaderByRow<std::string, ItemRecord> {
    using Base = GenericBlueprintReaderByRow<std::string, ItemRecord>;
    BOOST_DESCRIBE_CLASS(ItemBlueprint, (Base), (), (), ())
};

struct RewardRecord {
    std::string RewardId;
    std::string RewardType;
    int RewardValue = 0;
};
BOOST_DESCRIBE_STRUCT(RewardRecord, (), (RewardId, RewardType, RewardValue))

struct PackReward : RewardRecord {
    int Repeat = 0;
};
// Naming the base lets DescribeMembers list the three reward members too, since it asks for
// inherited ones; without it only Repeat would be described.
BOOST_DESCRIBE_STRUCT(PackReward, (RewardRecord), (Repeat))

struct Price {
    // Key of a nested price, by the mark set in Register: when this cell is empty, the row holds
    // no price.
    std::string Currency;
    int Amount = 0;
    BlueprintByRow<RewardRecord> Bonus;
};
BOOST_DESCRIBE_STRUCT(Price, (), (Currency, Amount, Bonus))

struct PackRecord {
    std::string Id;
    Price Cost;
    // Filled from the same Currency and Amount columns as Cost; being optional, it can show that
    // there was no price, where Cost can only show defaults.
    std::optional<Price> Sale;
    BlueprintByRow<PackReward> Rewards;
};
BOOST_DESCRIBE_STRUCT(PackRecord, (), (Id, Cost, Sale, Rewards))

class PackBlueprint : public GenericBlueprintReaderByRow<std::string, PackRecord> {
    using Base = GenericBlueprintReaderByRow<std::string, PackRecord>;
    BOOST_DESCRIBE_CLASS(PackBlueprint, (Base), (), (), ())
};

// A record that nests itself through another record.
struct LoopB;
struct LoopA {
    std::string Id;
    // A pointer is what makes the cycle possible: LoopB is still incomplete here, and a value or
    // an optional would need its full definition.
    std::shared_ptr<LoopB> B;
};
BOOST_DESCRIBE_STRUCT(LoopA, (), (Id, B))
struct LoopB {
    std::string BId;
    std::shared_ptr<LoopA> A;
};
BOOST_DESCRIBE_STRUCT(LoopB, (), (BId, A))

class LoopBlueprint : public GenericBlueprintReaderByRow<std::string, LoopA> {
    using Base = GenericBlueprintReaderByRow<std::string, LoopA>;
    BOOST_DESCRIBE_CLASS(LoopBlueprint, (Base), (), (), ())
};

// A record whose sub-table holds its own type and reads the same key column.
struct TreeRecord {
    std::string Id;
    BlueprintByRow<TreeRecord> Children;
};
BOOST_DESCRIBE_STRUCT(TreeRecord, (), (Id, Children))

class TreeBlueprint : public GenericBlueprintReaderByRow<std::string, TreeRecord> {
    using Base = GenericBlueprintReaderByRow<std::string, TreeRecord>;
    BOOST_DESCRIBE_CLASS(TreeBlueprint, (Base), (), (), ())
};

// In the text for this table each row names a member and gives its value, and a member that no row
// names keeps what it held.
class GameSettings : public GenericBlueprintReaderByCol {
public:
    int MaxLives = 0;
    float Speed = 0;
    std::string Title;
    BOOST_DESCRIBE_CLASS(GameSettings, (GenericBlueprintReaderByCol), (MaxLives, Speed, Title), (), ())
};

// Puts the sample types and their marks into the process-wide registry. It has to run before a
// table is built or read, since key columns and nested members are found through these marks.
void Register() {
    auto& r = platform::TypeRegistry::Instance();
    blueprint::RegisterTypes(r);
    RegisterBlueprintType<LevelBlueprint>(r).Attr(BlueprintReaderAttribute("Level", true, BlueprintScope::Both));
    RegisterBlueprintType<ItemBlueprint>(r).Attr(CsvHeaderKeyAttribute("Id"));
    RegisterBlueprintType<PackReward>(r).Attr(CsvHeaderKeyAttribute("RewardType"));
    // The strings must equal the described member names, because MemberInfo looks up a member's
    // marks by that name.
    RegisterBlueprintType<PackRecord>(r).FieldAttr("Cost", NestedBlueprintAttribute{}).FieldAttr("Sale", NestedBlueprintAttribute{});
    RegisterBlueprintType<Price>(r).Attr(CsvHeaderKeyAttribute("Currency"));
    RegisterBlueprintType<PackBlueprint>(r);
    // Both links carry the mark, which closes the cycle from LoopA to LoopB and back.
    RegisterBlueprintType<LoopA>(r).FieldAttr("B", NestedBlueprintAttribute{});
    RegisterBlueprintType<LoopB>(r).FieldAttr("A", NestedBlueprintAttribute{});
    RegisterBlueprintType<TreeBlueprint>(r);
    RegisterBlueprintType<GameSettings>(r);
}

// Result rethrows a failure held by the task, so an unexpected one fails the calling test.
template <class Table>
void Read(Table& table, std::string_view csv) {
    table.DeserializeFromCsv(csv).Result();
}

// Returns the message of the expected failure, or an empty string when Result does not throw. The
// table stays with the caller, who can check which records were kept.
template <class Table>
std::string ReadFailure(Table& table, std::string_view csv) {
    auto task = table.DeserializeFromCsv(csv);
    // The task can be asked at once, because DeserializeFromCsv reads the whole text before it
    // returns.
    EXPECT_TRUE(task.IsFaulted());
    try {
        task.Result();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace rt

using namespace blueprint;
using namespace rt;

class BlueprintReader : public ::testing::Test {
protected:
    // Runs before each test on the same registry, so registering a type again must stay harmless.
    void SetUp() override { Register(); }
};

// A row with an empty Level continues the record above it: ",Ads_reach,,3" becomes the second
// condition of level 2. Level 1 has no condition because its ConditionId cell is empty.
TEST_F(BlueprintReader, ReadsLevelTableWithConditionSubTable) {
    LevelBlueprint levels;
    Read(levels,
         "Level,ConditionId,ConditionType,ConditionParam\n"
         "1,,,\n"
         "2,Level,,1\n"
         ",Ads_reach,,3\n"
         "3,Level,,2\n");
    ASSERT_EQ(levels.size(), 3u);
    std::vector<int> keys;
    for (auto& [key, record] : levels) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(levels[1].Conditions.empty());
    ASSERT_EQ(levels[2].Conditions.size(), 2u);
    EXPECT_EQ(levels[2].Conditions[0].ConditionId, "Level");
    EXPECT_EQ(levels[2].Conditions[0].ConditionParam, 1);
    EXPECT_EQ(levels[2].Conditions[1].ConditionId, "Ads_reach");
    EXPECT_EQ(levels[2].Conditions[1].ConditionParam, 3);
    ASSERT_EQ(levels[3].Conditions.size(), 1u);
    EXPECT_EQ(levels[3].Conditions[0].ConditionParam, 2);

    try {
        levels.GetDataById(99);
        FAIL();
    } catch (const InvalidDataError& e) {
        EXPECT_STREQ(e.what(), "Blueprint LevelBlueprint doesn't contain Id 99");
    }
    // Indexing with an unknown key throws and does not insert a default record as std::map would.
    EXPECT_THROW(levels[99], InvalidDataError);
}

TEST_F(BlueprintReader, TablesAreFoundThroughTheRegistry) {
    auto found = platform::TypeRegistry::Instance().ConcreteTypesAssignableTo(typeid(IGenericBlueprintReader));
    std::vector<std::string> names;
    for (auto* t : found) names.push_back(t->name);
    // A superset is asked for because the registry also holds the other tables that Register adds.
    EXPECT_THAT(names, ::testing::IsSupersetOf({"LevelBlueprint", "ItemBlueprint", "GameSettings"}));
    auto* attr = FindClassAttribute<BlueprintReaderAttribute>(typeid(LevelBlueprint));
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(attr->DataPath, "Level");
    EXPECT_EQ(attr->BlueprintScope, BlueprintScope::Both);
}

// The second text reorders the columns, adds one that no member uses, holds a blank line and lacks
// the final line break, yet must give the same records as the first.
TEST_F(BlueprintReader, FindsColumnsByExactNameInAnyOrder) {
    ItemBlueprint a, b;
    Read(a, "Name,Id,Price,Tags\nSword,sword,10,\"sharp,long\"\n# a comment line\nShield,shield,5,\n");
    Read(b, "Extra,Tags,Price,Id,Name\nx,\"sharp,long\",10,sword,Sword\n\ny,,5,shield,Shield");
    for (auto* t : {&a, &b}) {
        ASSERT_EQ(t->size(), 2u);
        EXPECT_EQ((*t)["sword"].Name, "Sword");
        EXPECT_EQ((*t)["sword"].Tags, (std::vector<std::string>{"sharp", "long"}));
        EXPECT_EQ((*t)["shield"].Price, 5);
        EXPECT_TRUE((*t)["shield"].Tags.empty());
        EXPECT_THROW((*t)["Sword"], InvalidDataError);
    }
    // Iteration starts with the row read first, although "shield" sorts before "sword".
    EXPECT_EQ(a.begin()->first, "sword");
}

TEST_F(BlueprintReader, QuotedCellsKeepDelimitersQuotesLineBreaksAndSpaces) {
    ItemBlueprint items;
    // The text has four line breaks but only two records: the break before "again" lies inside
    // quotes and stays in the cell, and each doubled quote becomes a single one.
    Read(items, "Id,Name,Price,Tags\n\"a,b\",\"say \"\"hi\"\"\nagain\",1,\n  ,spaces,2,\n");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items["a,b"].Name, "say \"hi\"\nagain");
    // A key of spaces starts a record; cells are not trimmed.
    EXPECT_EQ(items["  "].Name, "spaces");
}

// The message starts with the qualified table name and the member, here Tags. A column that is
// missing, or present twice, fails the read even when the cells themselves could be converted.
TEST_F(BlueprintReader, MissingOrUnreadableColumnsFailTheRead) {
    ItemBlueprint items;
    std::string missing = ReadFailure(items, "Id,Name,Price\nsword,Sword,1\n");
    EXPECT_THAT(missing, ::testing::StartsWith("rt::ItemBlueprint - Tags- "));
    EXPECT_THROW(items.DeserializeFromCsv("Id,Name,Price\nsword,Sword,1\n").Result(), FieldDontExistInBlueprint);

    // Header names differ in letter case: the column is missing.
    EXPECT_THROW(items.DeserializeFromCsv("Id,name,Price,Tags\nsword,Sword,1,\n").Result(), FieldDontExistInBlueprint);

    std::string twice = ReadFailure(items, "Id,Name,Name,Price,Tags\nsword,Sword,Sword,1,\n");
    EXPECT_THAT(twice, ::testing::HasSubstr("rt::ItemBlueprint - Name- "));
    EXPECT_THROW(items.DeserializeFromCsv("Id,Name,Name,Price,Tags\nsword,Sword,Sword,1,\n").Result(), std::runtime_error);

    // The first row converts and is added before "cheap" fails as a Price in the second, so one
    // record is left.
    std::string bad = ReadFailure(items, "Id,Name,Price,Tags\nok,Ok,1,\nsword,Sword,cheap,\n");
    EXPECT_THAT(bad, ::testing::HasSubstr("rt::ItemBlueprint - Price- "));
    EXPECT_THAT(bad, ::testing::HasSubstr("The conversion cannot be performed."));
    // Records read before the failure stay.
    EXPECT_EQ(items.size(), 1u);
    EXPECT_TRUE(items.contains("ok"));
}

// Unlike another missing column, a missing key column does not fail the read. No row can start a
// record, and each of the two data rows writes one error.
TEST_F(BlueprintReader, MissingKeyColumnLogsEachRowAndLeavesTheTableEmpty) {
    platform::ConsoleCapture console;
    ItemBlueprint items;
    Read(items, "Name,Price,Tags\nSword,1,\nShield,2,\n");
    EXPECT_TRUE(items.empty());
    auto errors = console.Texts(platform::LogType::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], ::testing::StartsWith("GetField - Id:"));
}

// The third row repeats key 1 and ends the read, leaving levels 1 and 2 in the table.
TEST_F(BlueprintReader, DuplicateKeysFailAndEarlierRowsStay) {
    LevelBlueprint levels;
    std::string error = ReadFailure(levels, "Level,ConditionId,ConditionType,ConditionParam\n1,,,\n2,,,\n1,,,\n");
    EXPECT_THAT(error, ::testing::HasSubstr("An item with the same key has already been added. Key: 1"));
    EXPECT_EQ(levels.size(), 2u);
}

// The largest and smallest ids are read like any other (no id past them is looked for).
TEST_F(BlueprintReader, ExtremeIntegerKeys) {
    LevelBlueprint levels;
    Read(levels, "Level,ConditionId,ConditionType,ConditionParam\n2147483647,,,\n-2147483648,Level,,1\n");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_TRUE(levels.contains(2147483647));
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would have
    // a wider type.
    ASSERT_EQ(levels[-2147483647 - 1].Conditions.size(), 1u);
}

TEST_F(BlueprintReader, ReadingAgainReplacesEverything) {
    LevelBlueprint levels;
    Read(levels, "Level,ConditionId,ConditionType,ConditionParam\n1,,,\n2,Level,,1\n");
    // Rows without a key before the first record change nothing, also after an earlier read.
    Read(levels, "Level,ConditionId,ConditionType,ConditionParam\n,Level,,9\n3,,,\n,Level,,4\n");
    // Level 3 alone is left: 1 and 2 went with the earlier read, and the condition with parameter
    // 9 had no record to join.
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_FALSE(levels.contains(2));
    ASSERT_EQ(levels[3].Conditions.size(), 1u);
    EXPECT_EQ(levels[3].Conditions[0].ConditionParam, 4);
    Read(levels, "Level,ConditionId,ConditionType,ConditionParam\n");
    EXPECT_TRUE(levels.empty());
}

// Cost and Sale are both built from the row that starts "gold". The second row has no Id, so it
// only adds "gem" to Rewards; the row of empty cells adds nothing. Both rewards have the type
// Currency, the key of PackReward, and both are kept: a sub-table is a list and accepts repeated
// keys.
TEST_F(BlueprintReader, NestedRecordsAndInheritedSubRecords) {
    PackBlueprint packs;
    Read(packs,
         "Id,Currency,Amount,RewardId,RewardType,RewardValue,Repeat\n"
         "gold,USD,5,coin,Currency,100,0\n"
         ",,,gem,Currency,3,7\n"
         ",,,,,,\n"
         "free,,0,,,,\n");
    ASSERT_EQ(packs.size(), 2u);
    const PackRecord& gold = packs["gold"];
    EXPECT_EQ(gold.Cost.Currency, "USD");
    EXPECT_EQ(gold.Cost.Amount, 5);
    ASSERT_TRUE(gold.Sale.has_value());
    EXPECT_EQ(gold.Sale->Amount, 5);
    ASSERT_EQ(gold.Rewards.size(), 2u);
    EXPECT_EQ(gold.Rewards[1].RewardId, "gem");
    EXPECT_EQ(gold.Rewards[1].Repeat, 7);
    // The nested record's own sub-table reads its starting row only.
    ASSERT_EQ(gold.Cost.Bonus.size(), 1u);
    EXPECT_EQ(gold.Cost.Bonus[0].RewardId, "coin");
    // A nested record whose key cell is empty is none (a value member holds its default).
    const PackRecord& free = packs["free"];
    EXPECT_FALSE(free.Sale.has_value());
    // A price of 0 does not count as a price: the empty Currency cell decides, so Cost keeps its
    // defaults.
    EXPECT_EQ(free.Cost.Currency, "");
    EXPECT_TRUE(free.Cost.Bonus.empty());
    EXPECT_TRUE(free.Rewards.empty());
    // Rows of "free" did not reach the nested sub-tables of "gold".
    EXPECT_EQ(packs["gold"].Cost.Bonus.size(), 1u);
}

TEST_F(BlueprintReader, RecordTypesThatCannotBeReadAreRefused) {
    try {
        // The constructor itself must throw, before there is any text to read; reaching FAIL means
        // that the cycle went unnoticed.
        LoopBlueprint loop;
        FAIL() << "a record that nests itself was accepted";
    } catch (const ArgumentError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("contains itself as a nested record"));
    }
    TreeBlueprint tree;
    // The cell "root" starts a record, whose Children see the same non-empty Id and start another,
    // and so on downwards, until the depth limit turns the endless descent into a failure.
    std::string error = ReadFailure(tree, "Id\nroot\n");
    EXPECT_THAT(error, ::testing::HasSubstr("nested more than 64 deep"));
    // Rows whose key is empty start nothing, so such a table can still be empty.
    Read(tree, "Id\n,\n");
    EXPECT_TRUE(tree.empty());
}

TEST_F(BlueprintReader, WritesRecordsBackAsRows) {
    LevelBlueprint levels;
    Read(levels, "Level,ConditionId,ConditionType,ConditionParam\n1,,,\n2,Level,,1\n,Ads_reach,,3\n");
    RawRows rows = levels.SerializeToRawData();
    // The header row names only the table's own column, not those of the sub-table. The second
    // condition of level 2 gets a row of its own with an empty Level, the same form in which it
    // was read.
    RawRows expected = {
        {"Level"},
        {"1"},
        {"2", "Level", "", "1"},
        {"", "Ads_reach", "", "3"},
    };
    EXPECT_EQ(rows, expected);
}

// Rows apply in order, so the later MaxLives of 5 replaces 3. The unknown name is skipped, and
// Title keeps its value because reading does not reset members first.
TEST_F(BlueprintReader, ColumnWiseTableSetsItsOwnMembers) {
    GameSettings settings;
    settings.Title = "kept";
    settings.DeserializeFromCsv("Name,Value\nMaxLives,3\nUnknown,9\nSpeed,1.5\nMaxLives,5\n").Result();
    EXPECT_EQ(settings.MaxLives, 5);
    EXPECT_EQ(settings.Speed, 1.5f);
    EXPECT_EQ(settings.Title, "kept");
    EXPECT_TRUE(settings.DeserializeFromCsv("Name,Value\nMaxLives,many\n").IsFaulted());
}

// A header is required, but rows are not: the header alone, even without a line break, gives an
// empty table.
TEST_F(BlueprintReader, EmptyTextHasNoHeader) {
    ItemBlueprint items;
    EXPECT_THAT(ReadFailure(items, ""), ::testing::HasSubstr("No header record was found."));
    Read(items, "Id,Name,Price,Tags");
    EXPECT_TRUE(items.empty());
}

namespace {

// What reading a text came to: the rows written back, the failure and the errors written.
struct Outcome {
    RawRows rows;
    // Empty when the read succeeded, as is the message.
    std::string failureType;
    std::string failure;
    std::vector<std::string> errors;
    bool operator==(const Outcome&) const = default;
};

// Reads a text and gathers what can be observed of it. A failure is caught and recorded, not
// passed on, so that the records kept after it can be compared as well.
template <class Table>
Outcome ReadOutcome(Table& table, std::string_view csv) {
    platform::ConsoleCapture console;
    Outcome outcome;
    try {
        table.DeserializeFromCsv(csv).Result();
    } catch (const std::exception& e) {
        // The exception is caught by reference, so this names its actual type and not
        // std::exception.
        outcome.failureType = typeid(e).name();
        outcome.failure = e.what();
    }
    outcome.rows = table.SerializeToRawData();
    outcome.errors = console.Texts(platform::LogType::Error);
    return outcome;
}

// Levels with zero to three conditions each (all but the first in rows of their own), comment and
// blank lines, rows that start no record, and rows too short for the conditions' key column (each
// writes an error). `extra` is put in before the given level.
std::string LevelText(int levels, int extraBefore = -1, const std::string& extra = "") {
    // The orphan condition comes before any level, so it belongs to no record.
    std::string t = "Level,ConditionId,ConditionType,ConditionParam\n,Orphan,,1\n";
    for (int i = 1; i <= levels; ++i) {
        if (i == extraBefore) t += extra;
        // Level i gets i % 4 conditions: level 3 writes "3,Level,,3", then ",Ads,1,31" and
        // ",Ads,2,32", while level 4 writes only "4,,,".
        t += std::to_string(i) + (i % 4 ? ",Level,," + std::to_string(i) : ",,,") + "\n";
        for (int c = 1; c < i % 4; ++c) t += ",Ads," + std::to_string(c) + "," + std::to_string(i * 10 + c) + "\n";
        if (i % 37 == 0) t += "# comment " + std::to_string(i) + "\n";
        if (i % 53 == 0) t += "\n";
        // A quoted empty cell makes a row of one cell, where a blank line would make no row at
        // all.
        if (i % 41 == 0) t += "\"\"\n";
    }
    return t;
}

// Items whose names hold line breaks, so that many part starts fall inside a quoted cell, and
// rows too short for the key column.
std::string ItemText(int items, int extraBefore = -1, const std::string& extra = "") {
    std::string t = "Name,Id,Price,Tags\n";
    for (int i = 1; i <= items; ++i) {
        if (i == extraBefore) t += extra;
        // Each item covers three lines of text, and two of them begin inside the quoted name. A
        // part cut at either of those starts in the middle of a cell.
        t += "\"line\nbreak " + std::to_string(i) + "\n\",item" + std::to_string(i) + "," + std::to_string(i) + ",\"a,b\"\n";
        if (i % 29 == 0) t += "short\n";
    }
    return t;
}

} // namespace

// Large texts are read in parts at once; what comes of it must be what reading row by row gives.
class BlueprintReaderInParts : public BlueprintReader {
protected:
    void SetUp() override {
        BlueprintReader::SetUp();
        // Saved before a test changes anything, since the options are shared by the whole process
        // and later tests would otherwise read in parts too.
        saved_ = ParallelRows::Settings();
    }
    void TearDown() override { ParallelRows::Settings() = saved_; }

    // With one thread ReadsInParts is false for a text of any size.
    static void RowByRow() { ParallelRows::Settings().maxThreads = 1; }
    static void InParts(size_t partBytes, int threads) {
        auto& options = ParallelRows::Settings();
        // Drops the size threshold, which leaves only the rule that a text must fill two parts: at
        // 1000 bytes per part, 2000 bytes are enough.
        options.minTextBytes = 0;
        options.partBytes = partBytes;
        options.maxThreads = threads;
    }

    // Reads the texts row by row for the expected outcomes, then again with three part sizes, and
    // requires equal rows, failures and errors each time.
    template <class Table>
    void ExpectSameAsRowByRow(const std::vector<std::string>& texts) {
        Table expectedTable;
        std::vector<Outcome> expected;
        RowByRow();
        for (const auto& text : texts) expected.push_back(ReadOutcome(expectedTable, text));
        for (auto [partBytes, threads] : {std::pair<size_t, int>{48, 4}, {200, 3}, {1000, 2}}) {
            InParts(partBytes, threads);
            Table table;  // one table for all the texts: each read replaces the one before
            for (size_t i = 0; i < texts.size(); ++i) {
                // Guards the comparison: were the text read row by row here as well, the outcomes
                // would match without testing anything. A failed ASSERT leaves this function, not
                // just the loop.
                ASSERT_TRUE(ParallelRows::ReadsInParts(texts[i].size()));
                EXPECT_GE(ParallelRows::PartStarts(texts[i], 0).size(), 2u);
                EXPECT_EQ(ReadOutcome(table, texts[i]), expected[i]) << "text " << i << ", parts of " << partBytes;
            }
        }
    }

private:
    ParallelRows::Options saved_;
};

TEST_F(BlueprintReaderInParts, RecordsSubTablesAndWrittenErrorsAreThoseOfRowByRow) {
    // The short text between two long ones would reveal records left over from the read before it.
    ExpectSameAsRowByRow<LevelBlueprint>({LevelText(400), LevelText(120), LevelText(400)});
    ExpectSameAsRowByRow<ItemBlueprint>({ItemText(300), ItemText(150)});
}

TEST_F(BlueprintReaderInParts, TheFirstFailureInRowOrderEndsTheReadAndEarlierRecordsStay) {
    // Parts are read at once, so a later part may meet its failure first; the one reported must
    // still be the earliest in the text. In the first text that is the repeated 17 ahead of level
    // 350, not the bad cell in the last row.
    ExpectSameAsRowByRow<LevelBlueprint>({
        // A key repeated far from its first row, then a bad cell: the repeat comes first.
        LevelText(400, 350, "17,,,\n") + "x,Level,,bad\n",
        // A bad cell, then a repeated key.
        LevelText(400, 200, "999,Level,,cheap\n") + "3,,,\n",
        // A key repeated in the next row, and a bad cell in a condition row.
        LevelText(300, 150, "150,,,\n"),
        LevelText(300, 222, ",Ads,,NaN\n"),
        // A repeat of the first level in the last row.
        LevelText(300) + "1,,,\n",
    });
    // The same with line breaks inside names: first the key item3 comes again before item 250,
    // then the price "cheap" cannot be converted before item 100.
    ExpectSameAsRowByRow<ItemBlueprint>({ItemText(300, 250, "x,item3,1,\n"), ItemText(300, 100, "x,bad,cheap,\n")});
}
