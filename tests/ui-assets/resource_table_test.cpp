// The embedded resource table: lookup by hash, the zero byte after each resource, lookup of file
// names by pointer, and the generator refusing names or hashes that two files share.
#include "support/Processes.h"

#include "resources/ResourceTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace
{
namespace resources = kvex::sevo::resources;
using testsupport::run;

// Expected bytes come from the source tree through an absolute path, so the tests do not depend on
// the working directory.
const std::string modulesPath = std::string(SEVO_SOURCE_DIR) + "/resources/looks/DIRI_extender.json";

// A failed lookup returns null and also writes 0 to size. Starting from 7 shows that the zero was
// written by the call and was not left over, which is why size is set again before the second
// lookup.
TEST(ResourceTable, NullAndEmptyNamesFindNothing)
{
    int size = 7;
    EXPECT_EQ(resources::findResource(nullptr, size), nullptr);
    EXPECT_EQ(size, 0);
    size = 7;
    EXPECT_EQ(resources::findResource("", size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST(ResourceTable, ModulesJsonIsTheCommittedFileFollowedByAZeroByte)
{
    const auto committed = testsupport::readFile(modulesPath);
    int size = 0;
    const char* data = resources::findResource("DIRI_extender_json", size);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, static_cast<int>(committed.size()));
    // The string is built with an explicit length, so a zero byte inside the data could not cut
    // the comparison short.
    EXPECT_EQ(std::string(data, static_cast<std::size_t>(size)), committed);
    // This reads one position past the counted bytes: size leaves the closing zero out, so text
    // readers can rely on it without it being part of the resource.
    EXPECT_EQ(data[size], '\0');
    // Pointer equality: the lookup hands out the same storage as the named constant, not a copy.
    EXPECT_EQ(resources::DIRI_extender_json, data);
    EXPECT_EQ(resources::DIRI_extender_jsonSize, size);
}

TEST(ResourceTable, NamesAreCaseSensitive)
{
    int size = 7;
    EXPECT_EQ(resources::findResource("diri_extender_json", size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(resources::findResource("DIRI_EXTENDER_JSON", size), nullptr);
}

// For "abc" the hash is (97 * 31 + 98) * 31 + 99 = 96354.
TEST(ResourceTable, HashesTheBytesAsSignedValues)
{
    EXPECT_EQ(resources::resourceNameHash("abc"), 96354u);
    int size = 7;
    EXPECT_EQ(resources::findResource("abc", size), nullptr);
    EXPECT_EQ(size, 0);
    // As a signed char, byte E9 is -23, which wraps to 0xFFFFFFE9 in 32 unsigned bits; read as
    // unsigned it would give 0xE9.
    EXPECT_EQ(resources::resourceNameHash("\xE9"), 0xFFFFFFE9u);
}

// "DI" and "E*" add the same to the hash (68 * 31 + 73 == 69 * 31 + 42): the lookup compares
// hashes only, so the other name finds the same resource.
TEST(ResourceTable, ANameWithAResourcesHashFindsThatResource)
{
    // Asserted first, because the lookup below shows nothing about shared hashes unless the two
    // names really collide.
    ASSERT_EQ(resources::resourceNameHash("E*RI_extender_json"),
              resources::resourceNameHash("DIRI_extender_json"));
    int size = 0;
    EXPECT_EQ(resources::findResource("E*RI_extender_json", size), resources::DIRI_extender_json);
    EXPECT_EQ(size, resources::DIRI_extender_jsonSize);
}

TEST(ResourceTable, FileNameIsFoundByThePointerOfTheTableNotByText)
{
    int position = -1;
    // The position is searched by text, so the test does not depend on the order of the table.
    for (int i = 0; i < resources::resourceCount; ++i)
    {
        if (std::strcmp(resources::resourceNames[i], "DIRI_extender_json") == 0)
        {
            position = i;
        }
    }
    ASSERT_GE(position, 0);
    const char* fileName = resources::findResourceFileName(resources::resourceNames[position]);
    ASSERT_NE(fileName, nullptr);
    EXPECT_STREQ(fileName, "DIRI_extender.json");
    // The copy has equal text at another address, so a lookup that compared characters would
    // wrongly succeed here.
    const std::string copy = resources::resourceNames[position];
    EXPECT_EQ(resources::findResourceFileName(copy.c_str()), nullptr);
    EXPECT_EQ(resources::findResourceFileName(nullptr), nullptr);
}

TEST(ResourceTable, EveryNameIsFoundWithItsOwnData)
{
    for (int i = 0; i < resources::resourceCount; ++i)
    {
        int size = -1;
        const char* data = resources::findResource(resources::resourceNames[i], size);
        ASSERT_NE(data, nullptr) << resources::resourceNames[i];
        EXPECT_GT(size, 0) << resources::resourceNames[i];
        EXPECT_EQ(data[size], '\0') << resources::resourceNames[i];
    }
}

// Firmware is embedded only when the build is given it; otherwise its constants are null and 0.
TEST(ResourceTable, FirmwareConstantsAgreeWithTheLookup)
{
    // Each row pairs a name with its constants, so the same checks hold whether or not the
    // firmware was embedded.
    const std::vector<std::tuple<const char*, const char*, int>> images{
        {"kestrinqz_2_0_6_bin", resources::kestrinqz_2_0_6_bin, resources::kestrinqz_2_0_6_binSize},
        {"kestrinqz50_2_0_6_bin", resources::kestrinqz50_2_0_6_bin, resources::kestrinqz50_2_0_6_binSize},
        {"dovraqz_2_0_6_bin", resources::dovraqz_2_0_6_bin, resources::dovraqz_2_0_6_binSize}};
    for (const auto& [name, data, size] : images)
    {
        int found = -1;
        EXPECT_EQ(resources::findResource(name, found), data) << name;
        EXPECT_EQ(found, size) << name;
        // Pointer and size must agree: both empty or both set.
        EXPECT_EQ(data == nullptr, size == 0) << name;
    }
}

// The generator fails the build when two files give one name or one hash.
class ResourceTableGenerator : public ::testing::Test
{
protected:
    // Writes a one-byte file per name and a list of their paths, one per line, then returns the
    // tool's exit status. run gives -1 when the tool cannot start, so an expected 1 means that the
    // tool itself refused.
    int generate(const std::vector<std::string>& fileNames)
    {
        std::string list;
        for (const auto& name : fileNames)
        {
            testsupport::writeFile(folder.path() / name, "x");
            list += (folder.path() / name).string() + "\n";
        }
        testsupport::writeFile(folder.path() / "files.list", list);
        return run({SEVO_RESOURCE_TABLE_TOOL, "--output", (folder.path() / "table.cpp").string(),
                    (folder.path() / "files.list").string()});
    }

    testsupport::TemporaryFolder folder;
};

TEST_F(ResourceTableGenerator, WritesATableForDistinctNames)
{
    EXPECT_EQ(generate({"one.png", "two-2.svg"}), 0);
    const auto table = testsupport::readFile(folder.path() / "table.cpp");
    // The identifier drops the dash and turns the dot into an underscore, while the table also
    // keeps the original file name.
    EXPECT_NE(table.find("\"two2_svg\""), std::string::npos);
    EXPECT_NE(table.find("\"two-2.svg\""), std::string::npos);
}

TEST_F(ResourceTableGenerator, RefusesTwoFilesWithOneName)
{
    // The names differ in a space against a dot, and both end up as one identifier.
    EXPECT_EQ(generate({"a b.png", "a.b.png"}), 1);
}

TEST_F(ResourceTableGenerator, RefusesTwoNamesWithOneHash)
{
    // "Aa" gives 65 * 31 + 97 = 2112 and "BB" gives 66 * 31 + 66 = 2112; the rest is equal, so the
    // hashes are too.
    EXPECT_EQ(generate({"Aa.png", "BB.png"}), 1);
}

} // namespace
