/*
 * Checks how a product profile, a JSON document that lists amplifier units and effect categories,
 * is read into models and written back as text. One small document and its expected written form
 * are shared by several tests, and expectSmallProfile holds the facts that the different ways of
 * reading must agree on. Two parameterized suites then vary the document: one covers empty and
 * null lists, the other covers documents that must fail, comparing both the exception and the
 * state that the failed read leaves behind.
 */
#include "sevo-sdk/model/DSPUnitItemModel.h"
#include "sevo-sdk/model/EffectCategoryModel.h"
#include "sevo-sdk/model/ProductProfileModel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using kvex::sevo::model::DSPUnitItemModel;
using kvex::sevo::model::EffectCategoryModel;
using kvex::sevo::model::ProductProfileModel;
using Items = std::vector<std::pair<std::string, std::string>>; // id, label

// Turns units into id and label pairs so that a whole list, order included, compares in one
// EXPECT_EQ. The enabled flag is checked on the way, because the pairs can't carry it; a disabled
// unit is reported but the pairs are still returned.
Items itemsOf(const std::vector<DSPUnitItemModel>& units)
{
    Items items;
    for (const auto& unit : units)
    {
        EXPECT_TRUE(unit.isEnabled()) << unit.corvaneId();
        items.emplace_back(unit.corvaneId(), unit.menuName18Max());
    }
    return items;
}

// Two categories, two amplifiers, and keys the reader must skip.
const char* const smallProfile = R"({
  "productFamily": "kestrin",
  "amp": {"dspUnits": [{"CorvaneId": "KQ_AmpClean", "menuName18Max": "CLEAN", "note": 1},
                       {"CorvaneId": "KQ_AmpLead", "menuName18Max": "LEAD"}], "extra": true},
  "effectCategories": [
    {"categoryName": "stomp", "menuName18Max": "STOMP",
     "dspUnits": [{"CorvaneId": "DIRI_Passthru", "menuName18Max": "NONE"},
                  {"CorvaneId": "KQ_Fuzz", "menuName18Max": "FUZZ"}]},
    {"categoryName": "reverb", "menuName18Max": "RVRB",
     "dspUnits": [{"CorvaneId": "DIRI_Passthru", "menuName18Max": "NONE"}]}
  ]
})";

// The keys of each object stand in byte order, so "categoryName" comes before "dspUnits" and
// "menuName18Max", and "CorvaneId" comes first in a unit because capitals sort before small
// letters. The keys "productFamily", "note" and "extra" from the input are gone. The comparison is
// on raw text, so even one added blank in the output fails it.
const std::string smallProfileWritten =
    R"({"amp":{"dspUnits":[{"CorvaneId":"KQ_AmpClean","menuName18Max":"CLEAN"},)"
    R"({"CorvaneId":"KQ_AmpLead","menuName18Max":"LEAD"}]},)"
    R"("effectCategories":[{"categoryName":"stomp","dspUnits":[{"CorvaneId":"DIRI_Passthru","menuName18Max":"NONE"},)"
    R"({"CorvaneId":"KQ_Fuzz","menuName18Max":"FUZZ"}],"menuName18Max":"STOMP"},)"
    R"({"categoryName":"reverb","dspUnits":[{"CorvaneId":"DIRI_Passthru","menuName18Max":"NONE"}],)"
    R"("menuName18Max":"RVRB"}]})";

void expectSmallProfile(const ProductProfileModel& profile)
{
    EXPECT_EQ(itemsOf(profile.ampDspUnits()), (Items{{"KQ_AmpClean", "CLEAN"}, {"KQ_AmpLead", "LEAD"}}));
    // ASSERT leaves this helper when the count is wrong, so the indexing below can't run past the
    // end of the list. It does not stop the calling test.
    ASSERT_EQ(profile.effectCategories().size(), 2u);
    const EffectCategoryModel& stomp = profile.effectCategories()[0];
    EXPECT_EQ(stomp.categoryName(), "stomp");
    EXPECT_EQ(stomp.menuName18Max(), "STOMP");
    EXPECT_EQ(itemsOf(stomp.dspUnits()), (Items{{"DIRI_Passthru", "NONE"}, {"KQ_Fuzz", "FUZZ"}}));
    const EffectCategoryModel& reverb = profile.effectCategories()[1];
    EXPECT_EQ(reverb.categoryName(), "reverb");
    EXPECT_EQ(reverb.menuName18Max(), "RVRB");
    EXPECT_EQ(itemsOf(reverb.dspUnits()), (Items{{"DIRI_Passthru", "NONE"}}));
}

TEST(ProductProfileModelTest, ReadsListsInMenuOrder)
{
    expectSmallProfile(ProductProfileModel(smallProfile));
}

// Every unit is enabled in memory, yet no key for that flag may show up in the text.
TEST(ProductProfileModelTest, WritesSortedKeysWithoutFamilyOrFlags)
{
    EXPECT_EQ(kvex::toJsonString(ProductProfileModel(smallProfile)), smallProfileWritten);
}

// Equal texts alone would also hold if both passes lost the same data, so the second profile is
// checked against the known content first. It is built from parsed JSON, while the first is built
// from text, which covers both constructors.
TEST(ProductProfileModelTest, WrittenProfileReadsBackEqual)
{
    const ProductProfileModel first(smallProfile);
    const ProductProfileModel second(nlohmann::json::parse(kvex::toJsonString(first)));
    expectSmallProfile(second);
    EXPECT_EQ(kvex::toJsonString(second), kvex::toJsonString(first));
}

TEST(ProductProfileModelTest, SkipsByteOrderMark)
{
    // The three bytes are the UTF-8 byte order mark. The temporary string lives until the end of
    // the full expression, so the pointer from c_str() stays valid during the read.
    expectSmallProfile(ProductProfileModel((std::string("\xEF\xBB\xBF") + smallProfile).c_str()));
}

TEST(ProductProfileModelTest, ReadingAgainReplacesLists)
{
    ProductProfileModel profile(smallProfile);
    // The profile starts with two amplifiers and two categories. A reader that appended would end
    // with three amplifiers and still two categories, not one and none.
    profile.deserialize(nlohmann::json::parse(R"({"amp":{"dspUnits":[{"CorvaneId":"B","menuName18Max":"B"}]},
                                                  "effectCategories":[]})"));
    EXPECT_EQ(itemsOf(profile.ampDspUnits()), (Items{{"B", "B"}}));
    EXPECT_TRUE(profile.effectCategories().empty());
}

struct ShapeCase
{
    const char* name;
    std::string document;
    size_t ampUnits;
    // One entry for each category, in order: {} means no category at all, {0} means one category
    // without units.
    std::vector<size_t> categoryUnits;
};

class ProfileShapeTest : public testing::TestWithParam<ShapeCase>
{
};

TEST_P(ProfileShapeTest, ReadsListsOfExpectedSizes)
{
    const ShapeCase& c = GetParam();
    const ProductProfileModel profile(c.document.c_str());
    EXPECT_EQ(profile.ampDspUnits().size(), c.ampUnits);
    // Comparing the collected sizes as one vector checks the number of categories and the units in
    // each without indexing.
    std::vector<size_t> sizes;
    for (const auto& category : profile.effectCategories())
    {
        sizes.push_back(category.dspUnits().size());
    }
    EXPECT_EQ(sizes, c.categoryUnits);
}

// A null list reads as an empty one at each of the three places where a list may stand. Leaving
// out the key is different and fails, as the failure cases below show.
INSTANTIATE_TEST_SUITE_P(
    Documents, ProfileShapeTest,
    testing::Values(ShapeCase{"noCategories", R"({"amp":{"dspUnits":[]},"effectCategories":[]})", 0, {}},
                    ShapeCase{"nullCategories", R"({"amp":{"dspUnits":[]},"effectCategories":null})", 0, {}},
                    ShapeCase{"nullAmpUnits", R"({"amp":{"dspUnits":null},"effectCategories":[]})", 0, {}},
                    ShapeCase{"nullCategoryUnits",
                              R"({"amp":{"dspUnits":[]},"effectCategories":[
                                   {"categoryName":"eq","menuName18Max":"EQ","dspUnits":null}]})",
                              0,
                              {0}}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(ProductProfileModelTest, KeepsLabelsLongerThanEighteen)
{
    // The number in the key is not enforced on reading: all 24 characters come back uncut.
    const DSPUnitItemModel item(
        nlohmann::json::parse(R"({"CorvaneId":"X","menuName18Max":"A LABEL OF 24 LETTERS XY"})"));
    EXPECT_EQ(item.menuName18Max(), "A LABEL OF 24 LETTERS XY");
}

// Despite its name, "copy" is the object copied from. Reading new content into it must leave the
// earlier copy with "A", "AA" and its enabled flag.
TEST(ProductProfileModelTest, ItemCopiesAreIndependent)
{
    DSPUnitItemModel copy(nlohmann::json::parse(R"({"CorvaneId":"A","menuName18Max":"AA"})"));
    const DSPUnitItemModel original = copy;
    copy.deserialize(nlohmann::json::parse(R"({"CorvaneId":"B","menuName18Max":"BB"})"));
    EXPECT_EQ(original.corvaneId(), "A");
    EXPECT_EQ(original.menuName18Max(), "AA");
    EXPECT_TRUE(original.isEnabled());
    EXPECT_EQ(copy.corvaneId(), "B");
}

TEST(ProductProfileModelTest, TextThatIsNotJsonFailsToParse)
{
    EXPECT_THROW(ProductProfileModel(R"({"amp":)"), nlohmann::json::parse_error);
    EXPECT_THROW(ProductProfileModel(""), nlohmann::json::parse_error);
}

// Selects the exception class expected from the JSON library: out_of_range for MissingKey,
// type_error for WrongType.
enum class Error
{
    MissingKey,
    WrongType
};

struct FailureCase
{
    const char* name;
    std::string document;
    Error error;
    std::string message; // part of the library's text
    // Amplifier units held after the failed read into a profile that had two before.
    size_t ampUnitsRead;
};

class ProfileFailureTest : public testing::TestWithParam<FailureCase>
{
};

TEST_P(ProfileFailureTest, PassesTheJsonLibrarysError)
{
    const FailureCase& c = GetParam();
    try
    {
        const ProductProfileModel profile(c.document.c_str());
        // Reached only when no exception came. An exception of a class not caught below escapes
        // the test body, which GoogleTest also counts as a failure.
        FAIL() << "read succeeded";
    }
    catch (const nlohmann::json::out_of_range& e)
    {
        EXPECT_EQ(c.error, Error::MissingKey) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    catch (const nlohmann::json::type_error& e)
    {
        EXPECT_EQ(c.error, Error::WrongType) << e.what();
        // An empty message is found in any text, so the cases that give "" check the exception
        // class alone.
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

TEST_P(ProfileFailureTest, KeepsWhatWasReadBeforeTheFailure)
{
    const FailureCase& c = GetParam();
    // Starting from two units makes the old list visible: a result of 0 or 1 proves that it was
    // dropped before the failure. Even "ampMissing", which never reaches a unit, expects 0.
    ProductProfileModel profile(smallProfile);
    // A document that failed to parse would throw here too, but it would leave the two old units
    // in place and so fail the count below.
    EXPECT_ANY_THROW(profile.deserialize(nlohmann::json::parse(c.document)));
    EXPECT_EQ(profile.ampDspUnits().size(), c.ampUnitsRead);
}

// The counts follow the reading order, with amplifiers before categories. In "categoriesMissing"
// the one amplifier is already stored when the key lookup fails, giving 1. In "unitLabelMissing"
// unit A is stored and unit B fails, also giving 1; a unit that fails is itself never counted.
INSTANTIATE_TEST_SUITE_P(
    Documents, ProfileFailureTest,
    testing::Values(
        FailureCase{"ampMissing", R"({"effectCategories":[]})", Error::MissingKey, "key 'amp' not found", 0},
        FailureCase{"ampUnitsMissing", R"({"amp":{},"effectCategories":[]})", Error::MissingKey,
                    "key 'dspUnits' not found", 0},
        FailureCase{"categoriesMissing", R"({"amp":{"dspUnits":[{"CorvaneId":"A","menuName18Max":"A"}]}})",
                    Error::MissingKey, "key 'effectCategories' not found", 1},
        FailureCase{"unitLabelMissing",
                    R"({"amp":{"dspUnits":[{"CorvaneId":"A","menuName18Max":"A"},{"CorvaneId":"B"}]},
                        "effectCategories":[]})",
                    Error::MissingKey, "key 'menuName18Max' not found", 1},
        FailureCase{"unitIdMissing", R"({"amp":{"dspUnits":[{"menuName18Max":"A"}]},"effectCategories":[]})",
                    Error::MissingKey, "key 'CorvaneId' not found", 0},
        FailureCase{"categoryNameMissing",
                    R"({"amp":{"dspUnits":[]},"effectCategories":[{"menuName18Max":"EQ","dspUnits":[]}]})",
                    Error::MissingKey, "key 'categoryName' not found", 0},
        FailureCase{
            "categoryUnitsMissing",
            R"({"amp":{"dspUnits":[]},"effectCategories":[{"categoryName":"eq","menuName18Max":"EQ"}]})",
            Error::MissingKey, "key 'dspUnits' not found", 0},
        FailureCase{"labelNotText", R"({"amp":{"dspUnits":[{"CorvaneId":"A","menuName18Max":7}]},
                                        "effectCategories":[]})",
                    Error::WrongType, "type must be string", 0},
        FailureCase{"categoriesNotArray", R"({"amp":{"dspUnits":[]},"effectCategories":{"stomp":[]}})",
                    Error::WrongType, "", 0},
        FailureCase{"ampNotObject", R"({"amp":[],"effectCategories":[]})", Error::WrongType, "", 0}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

} // namespace
