/*
 * Checks the lookups between device family numbers and their text keys, and from device type
 * numbers to families. The two key directions treat bad input differently: an unknown number
 * throws, while an unknown key gives Device::Unknown.
 */
#include "sevo-sdk/model/Device.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
namespace iface = kvex::sevo::interface;
using iface::Device;

struct FamilyKeyCase
{
    // A plain number rather than the enum, so the cases pin the numeric value of each family.
    int32_t family;
    const char* key;
};

class FamilyKeyTest : public testing::TestWithParam<FamilyKeyCase>
{
};

TEST_P(FamilyKeyTest, KeyAndFamilyMapBothWays)
{
    const FamilyKeyCase& c = GetParam();
    EXPECT_EQ(iface::conversions::family_to_string(c.family), c.key);
    EXPECT_EQ(iface::conversions::string_to_family(c.key), c.family);
}

// Number 4 and "unknown" form an ordinary pair, so 4 does not throw.
INSTANTIATE_TEST_SUITE_P(Families, FamilyKeyTest,
                         testing::Values(FamilyKeyCase{0, "kestrin-qy"}, FamilyKeyCase{1, "dovra"},
                                         FamilyKeyCase{2, "kestrin-qz"}, FamilyKeyCase{3, "dovra-qz"},
                                         FamilyKeyCase{4, "unknown"}));

TEST(FamilyConversionTest, FamilyOutsideTableThrows)
{
    // -1 and 5 lie just outside the table's range of 0 to 4.
    for (const int32_t family : {-1, 5, 100})
    {
        try
        {
            iface::conversions::family_to_string(family);
            ADD_FAILURE() << family;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ(e.what(), "conversions::family_to_string invalid device family");
        }
    }
}

TEST(FamilyConversionTest, OnlyExactKeysMatch)
{
    // Covers case, blanks on either side, a mere prefix, an empty key and an added character; none
    // is trimmed or folded to a match.
    for (const char* key : {"KESTRIN-QZ", "Dovra", "dovra ", " dovra-qz", "kestrin", "", "unknown!"})
    {
        EXPECT_EQ(iface::conversions::string_to_family(key), Device::Unknown) << key;
    }
}

// Both ends of the range are included.
struct DeviceTypeCase
{
    int32_t firstType;
    int32_t lastType;
    Device family;
};

class DeviceTypeTest : public testing::TestWithParam<DeviceTypeCase>
{
};

TEST_P(DeviceTypeTest, TypeMapsToFamily)
{
    const DeviceTypeCase& c = GetParam();
    for (int32_t type = c.firstType; type <= c.lastType; ++type)
    {
        EXPECT_EQ(iface::deviceTypeToFamily(type), c.family) << "device type " << type;
    }
}

// The ranges adjoin from -3 to 20, so each change of family is tested on both of its sides, such
// as 4 and 5.
INSTANTIATE_TEST_SUITE_P(
    Types, DeviceTypeTest,
    testing::Values(DeviceTypeCase{0, 4, Device::KestrinQY}, DeviceTypeCase{5, 6, Device::Dovra},
                    DeviceTypeCase{7, 8, Device::KestrinQZ}, DeviceTypeCase{9, 9, Device::DovraQZ},
                    // update mode, no device, foreign device, out of range
                    DeviceTypeCase{10, 20, Device::Unknown}, DeviceTypeCase{-3, -1, Device::Unknown}));

} // namespace
