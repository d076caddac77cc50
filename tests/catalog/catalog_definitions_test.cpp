// The built-in DSP-unit definitions as the program loads them: counts, shared ids and the rules
// the parameter models and the node factory rely on.
#include "support/CatalogTables.h"

#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/model/DIRICache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

namespace
{
using kvex::sevo::model::BuiltInTextTable;
using kvex::sevo::model::DIRICache;
using namespace catalog_test;
using Counts = std::map<std::string, int>;

// Two checks share this set: it must equal the units of subcategory "utility" in both QZ tables,
// and all of it but DIRI_Passthru must lack a bypass entry.
const std::set<std::string> utilityIds{"DIRI_Passthru", "DU_StereoAdder", "DU_StereoMixer", "Default",
                                       "Fanout2",       "PassthruMono",   "PassthruStereo", "Sum2"};

struct TableCase
{
    const char* name;
    const BuiltInTextTable* table;
    // The number DIRICache is asked with. The older table also serves family 1, which the lookup
    // cases at the end cover.
    int32_t family;
    std::size_t count;
    // These add up to the count: 20 + 11 + 7 + 3 + 5 + 8 = 54 for the guitar table. A unit moved
    // to another subcategory changes two numbers and not the count.
    Counts subcategories;
};

const Counts olderSubcategories{{"amp", 61},        {"reverb", 19},  {"filter", 16}, {"delay", 12},
                                {"distortion", 12}, {"mod", 13},     {"stomp", 6},   {"pitch", 3},
                                {"dynamics", 2},    {"utility", 11}, {"cabinet", 1}, {"tuner", 1}};

// Has to stay below olderSubcategories, which it copies: objects in one file are initialised in
// the order of their definitions.
const std::vector<TableCase> tableCases{
    {"GuitarQZ",
     &kvex::sevo::model::builtInDspUnitsGuitarQZ,
     2,
     54,
     {{"amp", 20}, {"stomp", 11}, {"mod", 7}, {"delay", 3}, {"reverb", 5}, {"utility", 8}}},
    {"BassQZ",
     &kvex::sevo::model::builtInDspUnitsBassQZ,
     3,
     47,
     {{"amp", 18}, {"stomp", 10}, {"mod", 6}, {"delay", 3}, {"reverb", 2}, {"utility", 8}}},
    {"Older", &kvex::sevo::model::builtInDspUnitsOlder, 0, 157, olderSubcategories},
};

// A key first seen starts at zero and one that does not occur is left out, so comparing with an
// expected map catches missing and unexpected keys as well as wrong numbers.
Counts countBy(const Definitions& definitions, const std::function<std::string(const nlohmann::json&)>& key)
{
    Counts counts;
    for (const auto& [id, definition] : definitions)
    {
        ++counts[key(definition)];
    }
    return counts;
}

class DefinitionTableTest : public testing::TestWithParam<TableCase>
{
};

TEST_P(DefinitionTableTest, TextsAreZeroTerminatedWithoutByteOrderMark)
{
    const BuiltInTextTable& table = *GetParam().table;
    // Stops here on a mismatch, before the loop indexes the arrays.
    ASSERT_EQ(table.count, GetParam().count);
    for (std::size_t i = 0; i < table.count; ++i)
    {
        // strlen stops at the first zero byte, so equality shows both that the text is terminated
        // at its stated size and that it has no zero inside.
        EXPECT_EQ(std::strlen(table.texts[i]), table.sizes[i]) << i;
        // The three bytes of a UTF-8 byte order mark; a shorter text simply gives a shorter piece.
        EXPECT_NE(table.text(i).substr(0, 3), "\xEF\xBB\xBF") << i;
    }
}

TEST_P(DefinitionTableTest, CacheHoldsEveryDefinitionUnderItsIdForTheFamily)
{
    const Definitions definitions = definitionsById(*GetParam().table);
    // The map is keyed by id, so two texts with the same id would make it smaller than the table.
    EXPECT_EQ(definitions.size(), GetParam().count);
    for (const auto& [id, definition] : definitions)
    {
        // Compares the whole definition, so the cache must neither drop nor add a field.
        EXPECT_EQ(DIRICache::instance().dspUnitJson(id, GetParam().family), definition) << id;
        EXPECT_EQ(definition.at("nodeType"), "dspUnit") << id;
    }
}

TEST_P(DefinitionTableTest, SubcategoryCounts)
{
    const Counts counts = countBy(definitionsById(*GetParam().table), [](const nlohmann::json& d)
                                  { return d.at("info").at("subcategory").get<std::string>(); });
    EXPECT_EQ(counts, GetParam().subcategories);
}

// A continuous parameter with a remap must name the inverse taper there: "t10" needs "t10i". An
// entry with no taper on either side counts as "t50", which is its own inverse, and passes.
TEST_P(DefinitionTableTest, ValueTapersArePairedWithTheirInverse)
{
    const std::map<std::string, std::string> inverse{{"t50", "t50"},   {"t10", "t10i"},   {"t10r", "t10ri"},
                                                     {"t15", "t15i"},  {"t20r", "t20ri"}, {"t30", "t30i"},
                                                     {"t30r", "t30ri"}};
    for (const auto& [id, definition] : definitionsById(*GetParam().table))
    {
        for (const nlohmann::json& entry : uiParameters(definition))
        {
            // Other control types, and continuous ones without a remap, have nothing to pair.
            if (entry.at("controlType") != "continuous" || !entry.contains("remap"))
            {
                continue;
            }
            const std::string taper = entry.value("taper", "t50");
            // An unlisted taper would make the at() below throw, so it ends the test with the
            // unit's name first. A new taper has to be added to the map above together with its
            // inverse.
            ASSERT_EQ(inverse.count(taper), 1u) << id << " " << taper;
            EXPECT_EQ(entry.at("remap").value("taper", "t50"), inverse.at(taper)) << id;
        }
    }
}

TEST_P(DefinitionTableTest, TapTargetsNameAParameterOfTheUnit)
{
    for (const auto& [id, definition] : definitionsById(*GetParam().table))
    {
        const nlohmann::json& ui = definition.at("ui");
        if (ui.contains("hasTap"))
        {
            // Only the presence of hasTap counts, so a unit that sets it to false must name a
            // target too. The reverse is not demanded here.
            ASSERT_TRUE(ui.contains("tapParameter")) << id;
        }
        if (ui.contains("tapParameter"))
        {
            // entryFor gives null when the unit has no such parameter, so this catches a target
            // that is misspelt or was removed.
            EXPECT_FALSE(entryFor(definition, ui.at("tapParameter")).is_null()) << id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, DefinitionTableTest, testing::ValuesIn(tableCases),
                         [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

struct QzCase
{
    const char* name;
    const BuiltInTextTable* table;
    int32_t family;
    // How many parameter entries there are of each controlType, over the whole table.
    Counts kinds;
    // All default values over the whole table, including those that have no parameter entry.
    std::size_t defaults;
    // The part of those defaults whose key has no entry among the unit's parameters.
    std::size_t defaultsWithoutEntry;
};

// The numbers depend on each other. The guitar table has 184 + 5 + 4 = 193 entries; without the
// six of Default, which have no default value, that is 187, and 367 - 180 is 187 too. For bass,
// 170 - 6 = 164 and 328 - 164 = 164.
const std::vector<QzCase> qzCases{
    {"GuitarQZ",
     &kvex::sevo::model::builtInDspUnitsGuitarQZ,
     2,
     {{"continuous", 184}, {"list", 5}, {"listBool", 4}},
     367,
     180},
    {"BassQZ",
     &kvex::sevo::model::builtInDspUnitsBassQZ,
     3,
     {{"continuous", 159}, {"list", 7}, {"listBool", 4}},
     328,
     164},
};

class QzTableTest : public testing::TestWithParam<QzCase>
{
protected:
    // Built anew for each test, as the fixture is. GetParam can be used here because GoogleTest
    // sets the parameter before it makes the fixture.
    const Definitions definitions = definitionsById(*GetParam().table);
};

TEST_P(QzTableTest, BypassIsOffOnAmpsOnOnEffectsAndAbsentOnSevenUtilities)
{
    std::set<std::string> withoutBypass;
    for (const auto& [id, definition] : definitions)
    {
        const nlohmann::json& ui = definition.at("ui");
        const std::string subcategory = definition.at("info").at("subcategory");
        // A missing entry is kept apart from one that is false: amps have the entry and set it to
        // false.
        if (!ui.contains("hasBypass"))
        {
            withoutBypass.insert(id);
            continue;
        }
        // Where the entry exists it must be false for an amp and true for anything else,
        // DIRI_Passthru included.
        EXPECT_EQ(ui.at("hasBypass").get<bool>(), subcategory != "amp") << id;
    }
    std::set<std::string> expected = utilityIds;
    // The one utility that has a bypass, which leaves the seven in the test's name.
    expected.erase("DIRI_Passthru");
    EXPECT_EQ(withoutBypass, expected);
}

TEST_P(QzTableTest, TapCounts)
{
    Counts hasTap;
    int tapParameters = 0;
    for (const auto& [id, definition] : definitions)
    {
        const nlohmann::json& ui = definition.at("ui");
        if (ui.contains("hasTap"))
        {
            // Counted by value, since units with the entry set to false exist as well.
            ++hasTap[ui.at("hasTap").get<bool>() ? "true" : "false"];
        }
        tapParameters += ui.contains("tapParameter") ? 1 : 0;
    }
    EXPECT_EQ(hasTap, (Counts{{"true", 3}, {"false", 2}}));
    // More than the 3 + 2 = 5 units with hasTap. Each of those must name a target, so three units
    // have a target without the entry.
    EXPECT_EQ(tapParameters, 8);
}

TEST_P(QzTableTest, AtMostSixParametersPerUnitAndKindTotals)
{
    Counts kinds;
    for (const auto& [id, definition] : definitions)
    {
        // Six is reached by the Default unit, so the limit cannot be lowered.
        EXPECT_LE(uiParameters(definition).size(), 6u) << id;
        for (const nlohmann::json& entry : uiParameters(definition))
        {
            ++kinds[entry.at("controlType").get<std::string>()];
        }
    }
    EXPECT_EQ(kinds, GetParam().kinds);
}

TEST_P(QzTableTest, EveryParameterButThoseOfDefaultHasADefault)
{
    std::size_t defaults = 0;
    std::size_t withoutEntry = 0;
    for (const auto& [id, definition] : definitions)
    {
        const nlohmann::json& values = definition.at("defaultDspUnitParameters");
        defaults += values.size();
        for (const auto& [key, value] : values.items())
        {
            // Counts defaults that no parameter entry shows; they are permitted, but their number
            // is fixed.
            withoutEntry += entryFor(definition, key).is_null() ? 1 : 0;
        }
        for (const nlohmann::json& entry : uiParameters(definition))
        {
            // Works both ways: the parameters of ordinary units must have a default, and those of
            // Default must not.
            EXPECT_EQ(values.contains(entry.at("controlId")), id != "Default")
                << id << " " << entry.at("controlId");
        }
    }
    EXPECT_EQ(defaults, GetParam().defaults);
    EXPECT_EQ(withoutEntry, GetParam().defaultsWithoutEntry);
}

TEST_P(QzTableTest, EmptySlotUnitHasOnlyTheBypass)
{
    // Taken through the cache and not from the table, so the lookup by family is tested along with
    // the content.
    const nlohmann::json& passthru = DIRICache::instance().dspUnitJson("DIRI_Passthru", GetParam().family);
    const nlohmann::json expectedInfo{{"displayName", "EMPTY"},
                                      {"audioGuiObjectNameMinimized", "EMPTY"},
                                      {"audioGuiObjectNameMaximized", "EMPTY"},
                                      {"category", "utility"},
                                      {"subcategory", "utility"}};
    // Compares the whole object, so an extra field in info fails as well as a changed one.
    EXPECT_EQ(passthru.at("info"), expectedInfo);
    EXPECT_EQ(passthru.at("ui").at("hasBypass"), true);
    EXPECT_TRUE(uiParameters(passthru).empty());
    EXPECT_TRUE(passthru.at("defaultDspUnitParameters").empty());
    // An array, so the order counts: index 0 is left and index 1 right, for inputs and outputs
    // alike.
    const nlohmann::json ports = nlohmann::json::parse(R"([{"index":0,"displayName":"Left"},
                                                           {"index":1,"displayName":"Right"}])");
    EXPECT_EQ(passthru.at("ui").at("inputs"), ports);
    EXPECT_EQ(passthru.at("ui").at("outputs"), ports);
}

TEST_P(QzTableTest, DefaultUnitHasSixParametersAndNoPorts)
{
    const nlohmann::json& unit = DIRICache::instance().dspUnitJson("Default", GetParam().family);
    EXPECT_EQ(unit.at("info").at("displayName"), "unknown");
    EXPECT_FALSE(unit.at("ui").contains("hasBypass"));
    EXPECT_TRUE(unit.at("ui").at("inputs").empty());
    EXPECT_TRUE(unit.at("ui").at("outputs").empty());
    std::vector<std::string> ids;
    for (const nlohmann::json& entry : uiParameters(unit))
    {
        ids.push_back(entry.at("controlId"));
    }
    // Compared as a vector, so the order of the entries is fixed too.
    EXPECT_EQ(ids, (std::vector<std::string>{"bypass", "bypassType", "clipState", "tapTime", "muteInput",
                                             "muteOutput"}));
}

TEST_P(QzTableTest, UtilityIdsAreTheSharedEight)
{
    std::set<std::string> utilities;
    for (const auto& [id, definition] : definitions)
    {
        if (definition.at("info").at("subcategory") == "utility")
        {
            utilities.insert(id);
        }
    }
    // Set equality: a ninth utility fails just as a missing one does.
    EXPECT_EQ(utilities, utilityIds);
}

INSTANTIATE_TEST_SUITE_P(Tables, QzTableTest, testing::ValuesIn(qzCases),
                         [](const testing::TestParamInfo<QzCase>& info) { return info.param.name; });

TEST(OlderTable, SharesEveryGuitarIdAndAllButOneBassId)
{
    const Definitions older = definitionsById(kvex::sevo::model::builtInDspUnitsOlder);
    // Counts ids found in both tables; the definitions behind them may differ.
    const auto inOlder = [&](const Definitions& table)
    {
        return std::count_if(table.begin(), table.end(),
                             [&](const auto& unit) { return older.count(unit.first) > 0; });
    };
    // The whole guitar table of 54, whereas the next line expects 46 of the 47 bass units.
    EXPECT_EQ(inOlder(definitionsById(kvex::sevo::model::builtInDspUnitsGuitarQZ)), 54);
    EXPECT_EQ(inOlder(definitionsById(kvex::sevo::model::builtInDspUnitsBassQZ)), 46);
}

TEST(OlderTable, TapUnitsAreExactlyThoseWithATapTarget)
{
    int withTap = 0;
    for (const auto& [id, definition] : definitionsById(kvex::sevo::model::builtInDspUnitsOlder))
    {
        const nlohmann::json& ui = definition.at("ui");
        // Both or neither, which is stricter than in the QZ tables, where a target may stand
        // alone.
        EXPECT_EQ(ui.contains("hasTap"), ui.contains("tapParameter")) << id;
        if (ui.contains("hasTap"))
        {
            // Here the entry is only ever true, so its presence alone marks a unit with tap.
            EXPECT_EQ(ui.at("hasTap"), true) << id;
            ++withTap;
        }
        // The older units may have up to 23 parameters, where the QZ tables stop at six.
        EXPECT_LE(uiParameters(definition).size(), 23u) << id;
    }
    EXPECT_EQ(withTap, 26);
}

// A "discrete" entry is legal but so rare that its number is fixed per table; the kind totals of
// the QZ tables leave it out for the same reason.
TEST(AllTables, TheOneDiscreteEntryIsAnOlderOne)
{
    const std::vector<std::pair<const BuiltInTextTable*, int>> expected{
        {&kvex::sevo::model::builtInDspUnitsGuitarQZ, 0},
        {&kvex::sevo::model::builtInDspUnitsBassQZ, 0},
        {&kvex::sevo::model::builtInDspUnitsOlder, 1}};
    for (const auto& [table, count] : expected)
    {
        int discrete = 0;
        for (const auto& [id, definition] : definitionsById(*table))
        {
            for (const nlohmann::json& entry : uiParameters(definition))
            {
                discrete += entry.at("controlType") == "discrete" ? 1 : 0;
            }
        }
        EXPECT_EQ(discrete, count);
    }
}

struct LookupCase
{
    const char* name;
    std::string unitId;
    int32_t family;
    const BuiltInTextTable* expectedFrom; // null: the lookup yields null
};

class DefinitionLookupTest : public testing::TestWithParam<LookupCase>
{
};

TEST_P(DefinitionLookupTest, FindsTheFamilysDefinitionOrNull)
{
    const LookupCase& c = GetParam();
    const nlohmann::json& found = DIRICache::instance().dspUnitJson(c.unitId, c.family);
    if (c.expectedFrom == nullptr)
    {
        // A failed lookup gives a JSON null that can be tested, and does not throw.
        EXPECT_TRUE(found.is_null());
        // There is no table to compare with in this case, and the pointer must not be followed.
        return;
    }
    // at() throws if the named table lacks the unit, so a wrong row fails and cannot pass by
    // accident.
    EXPECT_EQ(found, definitionsById(*c.expectedFrom).at(c.unitId));
}

// Families 0 and 1 share the older table, 2 and 3 have one each, and 4 and -1 lie just outside. A
// guitar unit asked for as family 3 gives null, so there is no falling back to another family's
// table.
INSTANTIATE_TEST_SUITE_P(
    Lookups, DefinitionLookupTest,
    testing::Values(
        LookupCase{"PassthruGuitar", "DIRI_Passthru", 2, &kvex::sevo::model::builtInDspUnitsGuitarQZ},
        LookupCase{"PassthruBass", "DIRI_Passthru", 3, &kvex::sevo::model::builtInDspUnitsBassQZ},
        LookupCase{"PassthruOlderGuitar", "DIRI_Passthru", 0, &kvex::sevo::model::builtInDspUnitsOlder},
        LookupCase{"PassthruOlderBass", "DIRI_Passthru", 1, &kvex::sevo::model::builtInDspUnitsOlder},
        LookupCase{"OlderTwinOfGuitarAmp", "DIRI_StudioClean", 1, &kvex::sevo::model::builtInDspUnitsOlder},
        LookupCase{"UnknownFamily", "DIRI_Passthru", 4, nullptr},
        LookupCase{"NegativeFamily", "DIRI_Passthru", -1, nullptr},
        LookupCase{"GuitarUnitForBass", "DIRI_StudioClean", 3, nullptr},
        LookupCase{"BassOnlyUnitInOlder", "DIRI_BassSynth", 0, nullptr},
        LookupCase{"UnknownUnit", "NoSuchUnit", 2, nullptr},
        LookupCase{"IdIsCaseSensitive", "diri_passthru", 2, nullptr}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

} // namespace
