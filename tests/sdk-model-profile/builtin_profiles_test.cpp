#include "model/ProductProfileModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using kvex::sevo::model::DSPUnitItemModel;
using kvex::sevo::model::ProductProfileModel;
namespace fs = std::filesystem;

struct Category
{
    std::string name;
    std::string label;
    size_t units;
};

struct BuiltInCase
{
    const char* family;
    size_t ampUnits;
    std::vector<Category> categories;
};

fs::path catalogDir()
{
    const char* dir = std::getenv("SEVO_CATALOG_DIR");
    return dir != nullptr ? fs::path(dir) : fs::path();
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class BuiltInProfileTest : public testing::TestWithParam<BuiltInCase>
{
protected:
    void SetUp() override
    {
        path = catalogDir() / "profiles" / (std::string(GetParam().family) + ".json");
        if (!fs::exists(path))
        {
            GTEST_SKIP() << "no built-in profile at " << path;
        }
    }

    fs::path path;
};

TEST_P(BuiltInProfileTest, HasTheFamilysCategoriesAndUnits)
{
    const BuiltInCase& c = GetParam();
    const ProductProfileModel profile(readText(path).c_str());
    EXPECT_EQ(profile.ampDspUnits().size(), c.ampUnits);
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
    const ProductProfileModel profile(readText(path).c_str());
    const fs::path units = catalogDir() / "dsp-units" / GetParam().family;
    std::vector<DSPUnitItemModel> all = profile.ampDspUnits();
    for (const auto& category : profile.effectCategories())
    {
        all.insert(all.end(), category.dspUnits().begin(), category.dspUnits().end());
    }
    for (const auto& unit : all)
    {
        EXPECT_TRUE(fs::exists(units / (unit.corvaneId() + ".json"))) << unit.corvaneId();
        EXPECT_FALSE(unit.menuName18Max().empty()) << unit.corvaneId();
    }
}

TEST_P(BuiltInProfileTest, WritesBackToTheSameLists)
{
    const ProductProfileModel profile(readText(path).c_str());
    const std::string written = kvex::toJsonString(profile);
    EXPECT_EQ(written.find("productFamily"), std::string::npos);
    EXPECT_EQ(written.find("enabled"), std::string::npos);
    EXPECT_EQ(kvex::toJsonString(ProductProfileModel(written.c_str())), written);
}

INSTANTIATE_TEST_SUITE_P(
    Families, BuiltInProfileTest,
    testing::Values(
        BuiltInCase{
            "kestrin-qz",
            20,
            {{"stomp", "STOMP", 12}, {"mod", "MOD", 8}, {"delay", "DELAY", 4}, {"reverb", "RVRB", 6}}},
        BuiltInCase{"dovra-qz",
                    16,
                    {{"stomp", "STOMP", 10}, {"mod", "MOD", 8}, {"delay", "DELAY", 6}, {"eq", "EQ", 2}}}),
    [](const testing::TestParamInfo<BuiltInCase>& info)
    { return std::string(info.param.family) == "kestrin-qz" ? "guitar" : "bass"; });

} // namespace
