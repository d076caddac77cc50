// The built-in product profiles, empty presets and factory presets as embedded, checked against
// the definitions they name.
#include "support/CatalogTables.h"

#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/model/DIRICache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace
{
using kvex::sevo::model::BuiltInTextTable;
using kvex::sevo::model::DIRICache;
using namespace catalog_test;

// Runs one set of checks for Guitar and again for Bass. A FamilyCase row pairs the embedded tables
// of a product with the facts expected of them, and FamilyDataTest parses the JSON afresh on
// request, so tests share no parsed document. The checks lean on each other: profile units are
// looked up in DIRICache under the family number, chainOf reads the signal order of a preset, and
// factory presets may use only units that offeredFor finds in the profile. Parameter values are
// then held against the unit definitions, with table 0 as the fallback where the family's
// definition lacks the parameter.
struct Category
{
    std::string name;
    std::string label;
    // Includes the leading empty slot: 12 for Guitar's "stomp" is DIRI_Passthru plus 11 further
    // entries.
    std::size_t units;
};

// The table members are plain addresses, so building familyCases during static initialization
// reads none of the embedded texts.
struct FamilyCase
{
    // Ends up in the gtest name, so it must be unique within the suite and free of spaces and
    // dashes.
    const char* name;
    // Table number for DIRICache lookups: 2 for Guitar, 3 for Bass.
    int32_t family;
    std::string productId;
    std::string productFamily;
    const BuiltInTextTable* profile;
    const BuiltInTextTable* emptyPreset;
    const BuiltInTextTable* factoryPresets;
    // Compared by index, so the order here must be the order in the profile.
    std::vector<Category> categories;
    std::size_t amps;
    std::size_t factoryCount;
    // Signal order, which can differ from the menu order in categories: Bass lists delay before eq
    // there, but its chain runs through eq first. The amp appears here although it is not a
    // category.
    std::vector<std::string> chain;
    // Compared as a whole object, so a missing or an extra key fails. nlohmann::json compares
    // numbers by value, so 0 and 0.0 in the embedded text would both match.
    nlohmann::json emptyAmpValues;
};

const std::vector<FamilyCase> familyCases{
    {"Guitar",
     2,
     "kestrin-qz",
     "kestrin",
     &kvex::sevo::model::builtInProfileGuitarQZ,
     &kvex::sevo::model::builtInEmptyPresetGuitarQZ,
     &kvex::sevo::model::builtInFactoryPresetsGuitarQZ,
     {{"stomp", "STOMP", 12}, {"mod", "MOD", 8}, {"delay", "DELAY", 4}, {"reverb", "RVRB", 6}},
     20,
     100,
     {"stomp", "mod", "amp", "delay", "reverb"},
     {{"volume", 0.0},
      {"gatePreset", "off"},
      {"gateDetectorPosition", "jack"},
      {"cabsimType", "none"},
      {"gain", 0.5},
      {"treb", 0.5},
      {"mid", 0.5},
      {"bass", 0.5}}},
    {"Bass",
     3,
     "dovra-qz",
     "dovra",
     &kvex::sevo::model::builtInProfileBassQZ,
     &kvex::sevo::model::builtInEmptyPresetBassQZ,
     &kvex::sevo::model::builtInFactoryPresetsBassQZ,
     {{"stomp", "STOMP", 10}, {"mod", "MOD", 8}, {"delay", "DELAY", 6}, {"eq", "EQ", 2}},
     16,
     86,
     {"stomp", "mod", "amp", "eq", "delay"},
     {{"volume", 0.0},
      {"gatePreset", "off"},
      {"gateDetectorPosition", "jack"},
      {"cabsimType", "none"},
      {"compressorPreset", "Off"},
      {"gain", 0.75},
      {"treb", 0.5},
      {"mid", 0.5},
      {"bass", 0.5}}},
};

/// The list items of a parameter of a QZ unit: its own entry, else the one its older twin merges in.
nlohmann::json listItems(const std::string& unitId, int32_t family, const std::string& controlId)
{
    // The family's own table comes first so that its list wins when both define the parameter. A
    // definition that lacks the parameter does not end the search; the loop moves on to table 0.
    for (const int32_t table : {family, 0})
    {
        const nlohmann::json& definition = DIRICache::instance().dspUnitJson(unitId, table);
        if (!definition.is_null())
        {
            const nlohmann::json entry = entryFor(definition, controlId);
            if (!entry.is_null())
            {
                return entry.at("listItems");
            }
        }
    }
    // With an empty array the caller's std::find matches nothing, so an unknown parameter becomes
    // a failed expectation that names the key.
    return nlohmann::json::array();
}

/// The connections' node ids from "preset" to "preset", channel 0 only.
std::vector<std::string> chainOf(const nlohmann::json& preset)
{
    std::vector<std::string> order;
    for (const nlohmann::json& connection : preset.at("audioGraph").at("connections"))
    {
        // The order is that of the connection list, not of a walk through the graph. For Guitar,
        // the channel 0 links lead to stomp, mod, amp, delay, reverb and finally back to "preset";
        // dropping that last one leaves the five node ids.
        if (connection.at("input").at("index") == 0 && connection.at("output").at("nodeId") != "preset")
        {
            order.push_back(connection.at("output").at("nodeId"));
        }
    }
    return order;
}

class FamilyDataTest : public testing::TestWithParam<FamilyCase>
{
protected:
    // Returned by value, so a test that keeps references into the document must first store it in
    // a local, as the callers do with p.
    nlohmann::json profile() const { return nlohmann::json::parse(GetParam().profile->texts[0]); }
    nlohmann::json emptyPreset() const { return nlohmann::json::parse(GetParam().emptyPreset->texts[0]); }

    // Collects the unit ids the profile allows in one slot. The slot is "amp" or the categoryName
    // of one of the profile's categories; amps are stored outside effectCategories and need their
    // own path.
    std::set<std::string> offeredFor(const std::string& slot) const
    {
        // Has to outlive the loop below, because units points into it. The returned set holds
        // copies of the ids and does not depend on it.
        const nlohmann::json p = profile();
        const nlohmann::json* units = slot == "amp" ? &p.at("amp").at("dspUnits") : nullptr;
        for (const nlohmann::json& category : p.at("effectCategories"))
        {
            if (category.at("categoryName") == slot)
            {
                units = &category.at("dspUnits");
            }
        }
        std::set<std::string> ids;
        for (const nlohmann::json& unit : *units)
        {
            ids.insert(unit.at("CorvaneId"));
        }
        return ids;
    }
};

TEST_P(FamilyDataTest, SingleTextsAreZeroTerminatedWithoutByteOrderMark)
{
    for (const BuiltInTextTable* table : {GetParam().profile, GetParam().emptyPreset})
    {
        ASSERT_EQ(table->count, 1u);
        // Equality shows two things at once: the recorded size leaves out the terminating zero,
        // and no zero byte sits earlier in the text.
        EXPECT_EQ(std::strlen(table->texts[0]), table->sizes[0]);
        EXPECT_NE(table->text(0).substr(0, 3), "\xEF\xBB\xBF");
    }
}

TEST_P(FamilyDataTest, ProfileCategoriesBeginWithTheEmptySlot)
{
    const nlohmann::json p = profile();
    EXPECT_EQ(p.at("productFamily"), GetParam().productFamily);
    // Stops the test before the loop indexes by the expected count; at(i) would throw on a shorter
    // list.
    ASSERT_EQ(p.at("effectCategories").size(), GetParam().categories.size());
    for (std::size_t i = 0; i < GetParam().categories.size(); ++i)
    {
        const nlohmann::json& category = p.at("effectCategories").at(i);
        const Category& expected = GetParam().categories[i];
        EXPECT_EQ(category.at("categoryName"), expected.name);
        EXPECT_EQ(category.at("menuName18Max"), expected.label);
        ASSERT_EQ(category.at("dspUnits").size(), expected.units) << expected.name;
        // Compares the complete object, so the first entry may carry no keys beyond these two. The
        // extra parentheses keep the macro from splitting the braces at their commas.
        EXPECT_EQ(category.at("dspUnits").at(0),
                  (nlohmann::json{{"CorvaneId", "DIRI_Passthru"}, {"menuName18Max", "NONE"}}));
    }
    EXPECT_EQ(p.at("amp").at("dspUnits").size(), GetParam().amps);
}

TEST_P(FamilyDataTest, ProfileUnitsAreDefinedForTheFamily)
{
    const nlohmann::json p = profile();
    // Amps and effects are gathered into one list so that the id and label checks below treat both
    // alike.
    std::vector<nlohmann::json> units(p.at("amp").at("dspUnits").begin(), p.at("amp").at("dspUnits").end());
    for (const nlohmann::json& category : p.at("effectCategories"))
    {
        units.insert(units.end(), category.at("dspUnits").begin(), category.at("dspUnits").end());
    }
    for (const nlohmann::json& unit : units)
    {
        const std::string id = unit.at("CorvaneId");
        // Looks in the family's own table only; a unit known just to table 0 would fail here,
        // unlike in the parameter lookups.
        EXPECT_FALSE(DIRICache::instance().dspUnitJson(id, GetParam().family).is_null()) << id;
        const std::size_t length = unit.at("menuName18Max").get<std::string>().size();
        // Both bounds are inclusive, and "NONE", the label of the empty slot, sits exactly on the
        // lower one with 4 characters.
        EXPECT_TRUE(length >= 4 && length <= 11) << id;
    }
    for (const nlohmann::json& amp : p.at("amp").at("dspUnits"))
    {
        const nlohmann::json& definition =
            DIRICache::instance().dspUnitJson(amp.at("CorvaneId"), GetParam().family);
        EXPECT_EQ(definition.at("info").at("subcategory"), "amp") << amp;
    }
}

TEST_P(FamilyDataTest, EmptyPresetHasTheGivenContent)
{
    const nlohmann::json preset = emptyPreset();
    EXPECT_EQ(preset.at("nodeType"), "preset");
    EXPECT_EQ(preset.at("nodeId"), "preset");
    EXPECT_EQ(preset.at("version"), "1.1");
    EXPECT_EQ(preset.at("numInputs"), 2);
    EXPECT_EQ(preset.at("numOutputs"), 2);
    const nlohmann::json& info = preset.at("info");
    // The trailing spaces count: a trimmed name would not compare equal.
    EXPECT_EQ(info.at("displayName"), "EMPTY           ");
    EXPECT_EQ(info.at("author"), "");
    EXPECT_EQ(info.at("source_id"), "");
    EXPECT_EQ(info.at("timestamp"), 1510855005);
    EXPECT_EQ(info.at("created_at"), 0);
    EXPECT_EQ(info.at("is_factory_default"), true);
    EXPECT_FALSE(info.contains("bpm"));
    EXPECT_EQ(info.at("product_id"), GetParam().productId);
    EXPECT_EQ(chainOf(preset), GetParam().chain);
    // Five nodes in a row need six links from "preset" back to "preset", and two channels make 12.
    EXPECT_EQ(preset.at("audioGraph").at("connections").size(), 12u);
    for (const nlohmann::json& node : preset.at("audioGraph").at("nodes"))
    {
        EXPECT_EQ(node.at("nodeType"), "dspUnit");
        if (node.at("nodeId") == "amp")
        {
            EXPECT_EQ(node.at("dspUnitParameters"), GetParam().emptyAmpValues);
            continue;
        }
        EXPECT_EQ(node.at("CorvaneId"), "DIRI_Passthru");
        EXPECT_TRUE(node.at("dspUnitParameters").empty());
    }
}

TEST_P(FamilyDataTest, EmptyPresetsShareOnePresetId)
{
    const nlohmann::json guitar =
        nlohmann::json::parse(kvex::sevo::model::builtInEmptyPresetGuitarQZ.texts[0]);
    // The Guitar run compares the table with itself; the Bass run is the one that ties the two
    // families together.
    EXPECT_EQ(emptyPreset().at("info").at("preset_id"), guitar.at("info").at("preset_id"));
    EXPECT_EQ(emptyPreset().at("info").at("preset_id").get<std::string>().size(), 36u);
}

TEST_P(FamilyDataTest, EmptyPresetListValuesAreItemsOfTheTemplateAmp)
{
    const nlohmann::json preset = emptyPreset();
    for (const nlohmann::json& node : preset.at("audioGraph").at("nodes"))
    {
        if (node.at("nodeId") != "amp")
        {
            continue;
        }
        for (const auto& [key, value] : node.at("dspUnitParameters").items())
        {
            // Numbers and booleans have no item list to be checked against. Strings are matched
            // exactly, including case: Bass has "off" for gatePreset but "Off" for
            // compressorPreset.
            if (value.is_string())
            {
                const nlohmann::json items = listItems(node.at("CorvaneId"), GetParam().family, key);
                EXPECT_NE(std::find(items.begin(), items.end(), value), items.end()) << key;
            }
        }
    }
}

TEST_P(FamilyDataTest, FactoryPresetsAreFiveNodeDocumentsOfTheFamily)
{
    const BuiltInTextTable& table = *GetParam().factoryPresets;
    // A fatal check, since the loop and the uniqueness checks at the end run on table.count.
    ASSERT_EQ(table.count, GetParam().factoryCount);
    std::set<std::string> names;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < table.count; ++i)
    {
        EXPECT_LT(table.sizes[i], 4000u) << i;
        const nlohmann::json preset = nlohmann::json::parse(table.texts[i]);
        const nlohmann::json& info = preset.at("info");
        EXPECT_EQ(preset.at("version"), "1.1");
        EXPECT_EQ(info.at("is_factory_default"), true);
        EXPECT_EQ(info.at("product_id"), GetParam().productId);
        EXPECT_EQ(chainOf(preset), GetParam().chain) << i;
        const std::string name = info.at("displayName");
        EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789"), std::string::npos) << name;
        EXPECT_TRUE(name.size() == 16 || name.size() == 14) << name;
        names.insert(name);
        ids.insert(info.at("preset_id"));
        EXPECT_EQ(preset.at("audioGraph").at("nodes").size(), 5u);
        for (const nlohmann::json& node : preset.at("audioGraph").at("nodes"))
        {
            // An empty slot passes in an effect category because DIRI_Passthru heads each
            // category's list.
            EXPECT_EQ(offeredFor(node.at("nodeId")).count(node.at("CorvaneId")), 1u) << i << " " << node;
        }
    }
    // Sets drop duplicates, so a size equal to the count means that no two presets share a name or
    // an id.
    EXPECT_EQ(names.size(), table.count);
    EXPECT_EQ(ids.size(), table.count);
}

/// What a factory value of a QZ node must be: the unit's own entry or the older twin's.
void expectValueFits(const std::string& unitId, int32_t family, const std::string& key,
                     const nlohmann::json& value)
{
    // These two keys are checked by name before the lookup, as they stem from the hasBypass and
    // hasTap flags of a definition, not from a parameter entry.
    if (key == "bypass")
    {
        EXPECT_TRUE(value.is_boolean()) << unitId;
        return;
    }
    if (key == "tapTimeBPM")
    {
        EXPECT_TRUE(value.is_number_float()) << unitId;
        return;
    }
    nlohmann::json entry;
    for (const int32_t table : {family, 0})
    {
        const nlohmann::json& definition = DIRICache::instance().dspUnitJson(unitId, table);
        // Once an entry is found it is kept, so table 0 cannot replace the family's own range or
        // list.
        if (entry.is_null() && !definition.is_null())
        {
            entry = entryFor(definition, key);
        }
    }
    // Leaves only this helper; the calling test goes on with the next value.
    ASSERT_FALSE(entry.is_null()) << unitId << " has no parameter " << key;
    const std::string kind = entry.at("controlType");
    if (kind == "continuous")
    {
        // The parser reads 5 as an integer and 5.0 as a float, so a continuous value must be
        // written with a fraction or an exponent even when it is whole.
        ASSERT_TRUE(value.is_number_float()) << unitId << " " << key;
        EXPECT_GE(value.get<double>(), entry.at("min").get<double>()) << unitId << " " << key;
        EXPECT_LE(value.get<double>(), entry.at("max").get<double>()) << unitId << " " << key;
    }
    else if (kind == "list")
    {
        const nlohmann::json& items = entry.at("listItems");
        EXPECT_NE(std::find(items.begin(), items.end(), value), items.end()) << unitId << " " << key;
    }
    else
    {
        // Also catches a controlType that none of the branches knows, by failing with its name.
        EXPECT_EQ(kind, "listBool") << unitId << " " << key;
        EXPECT_TRUE(value.is_boolean()) << unitId << " " << key;
    }
}

TEST_P(FamilyDataTest, FactoryValuesHaveTheTypeOfTheirParameter)
{
    const BuiltInTextTable& table = *GetParam().factoryPresets;
    for (std::size_t i = 0; i < table.count; ++i)
    {
        const nlohmann::json preset = nlohmann::json::parse(table.texts[i]);
        for (const nlohmann::json& node : preset.at("audioGraph").at("nodes"))
        {
            for (const auto& [key, value] : node.at("dspUnitParameters").items())
            {
                expectValueFits(node.at("CorvaneId"), GetParam().family, key, value);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyDataTest, testing::ValuesIn(familyCases),
                         [](const testing::TestParamInfo<FamilyCase>& info) { return info.param.name; });

} // namespace
