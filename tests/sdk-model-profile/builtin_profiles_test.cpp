/*
 * Checks the product profiles built into the library, one for each family in the table at the end.
 * Every test parses the profile afresh, then compares its amp and effect lists with expected
 * counts, with the unit definitions of the same family, or with its own rewritten text. A change
 * in the size of a built-in list has to be matched in that table.
 */
#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/model/ProductProfileModel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using kvex::sevo::model::BuiltInTextTable;
using kvex::sevo::model::DSPUnitItemModel;
using kvex::sevo::model::ProductProfileModel;

struct Category
{
    std::string name;
    std::string label;
    // Includes the leading DIRI_Passthru entry: 12 for stomp means NONE and 11 more.
    size_t units;
};

struct BuiltInCase
{
    // Used only to choose the test name.
    const char* family;
    const BuiltInTextTable* profile;
    const BuiltInTextTable* definitions;
    size_t ampUnits;
    std::vector<Category> categories;
};

std::set<std::string> definedUnits(const BuiltInTextTable& definitions)
{
    std::set<std::string> ids;
    for (size_t i = 0; i < definitions.count; ++i)
    {
        // Both parse and at throw, on broken text or a missing id, which fails the calling test.
        ids.insert(nlohmann::json::parse(definitions.text(i)).at("CorvaneId").get<std::string>());
    }
    return ids;
}

class BuiltInProfileTest : public testing::TestWithParam<BuiltInCase>
{
protected:
    static ProductProfileModel read() { return ProductProfileModel(GetParam().profile->texts[0]); }
};

TEST_P(BuiltInProfileTest, HasTheFamilysCategoriesAndUnits)
{
    const BuiltInCase& c = GetParam();
    const ProductProfileModel profile = read();
    EXPECT_EQ(profile.ampDspUnits().size(), c.ampUnits);
    // The size asserts end the test before an index or front() could reach past a shorter list.
    ASSERT_EQ(profile.effectCategories().size(), c.categories.size());
    for (size_t i = 0; i < c.categories.size(); ++i)
    {
        const auto& category = profile.effectCategories()[i];
        EXPECT_EQ(category.categoryName(), c.categories[i].name);
        EXPECT_EQ(category.menuName18Max(), c.categories[i].label);
        ASSERT_EQ(category.dspUnits().size(), c.categories[i].units) << category.categoryName();
        EXPECT_EQ(category.dspUnits().front().corvaneId(), "DIRI_Passthru") << category.categoryName();
        EXPECT_EQ(category.dspUnits().front().menuName18Max(), "NONE") << category.categoryName();
    }
    for (const auto& unit : profile.ampDspUnits())
    {
        EXPECT_NE(unit.corvaneId(), "DIRI_Passthru");
    }
}

TEST_P(BuiltInProfileTest, NamesOnlyUnitsTheFamilyDefines)
{
    const ProductProfileModel profile = read();
    const std::set<std::string> defined = definedUnits(*GetParam().definitions);
    // Amps and effects are joined so that both get the same checks. The pass-through unit is among
    // them and needs a definition too.
    std::vector<DSPUnitItemModel> all = profile.ampDspUnits();
    for (const auto& category : profile.effectCategories())
    {
        all.insert(all.end(), category.dspUnits().begin(), category.dspUnits().end());
    }
    for (const auto& unit : all)
    {
        EXPECT_EQ(defined.count(unit.corvaneId()), 1u) << unit.corvaneId();
        EXPECT_FALSE(unit.menuName18Max().empty()) << unit.corvaneId();
    }
}

TEST_P(BuiltInProfileTest, WritesBackToTheSameLists)
{
    const ProductProfileModel profile = read();
    // The profile is written, read back and written again, and the two written texts must match;
    // the built-in text is not the reference.
    const std::string written = kvex::toJsonString(profile);
    EXPECT_EQ(written.find("productFamily"), std::string::npos);
    EXPECT_EQ(written.find("enabled"), std::string::npos);
    EXPECT_EQ(kvex::toJsonString(ProductProfileModel(written.c_str())), written);
}

// Test names may not contain a hyphen, so the family ids cannot serve as they are. Any family
// other than kestrin-qz is called bass, so a third case needs its own name, as names must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Families, BuiltInProfileTest,
    testing::Values(
        BuiltInCase{
            "kestrin-qz",
            &kvex::sevo::model::builtInProfileGuitarQZ,
            &kvex::sevo::model::builtInDspUnitsGuitarQZ,
            20,
            {{"stomp", "STOMP", 12}, {"mod", "MOD", 8}, {"delay", "DELAY", 4}, {"reverb", "RVRB", 6}}},
        BuiltInCase{"dovra-qz",
                    &kvex::sevo::model::builtInProfileBassQZ,
                    &kvex::sevo::model::builtInDspUnitsBassQZ,
                    16,
                    {{"stomp", "STOMP", 10}, {"mod", "MOD", 8}, {"delay", "DELAY", 6}, {"eq", "EQ", 2}}}),
    [](const testing::TestParamInfo<BuiltInCase>& info)
    { return std::string(info.param.family) == "kestrin-qz" ? "guitar" : "bass"; });

} // namespace
