// Reading amplifier firmware versions and judging them against the supported window.
#include "sevo-sdk/interface/FirmwareVersion.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using kvex::sevo::interface::FirmwareCompatibility;
using kvex::sevo::interface::FirmwareVersion;

namespace
{

struct VersionCase
{
    std::string text;
    std::array<std::uint32_t, 4> numbers;
    FirmwareCompatibility verdict;
};

class FirmwareVersions : public testing::TestWithParam<VersionCase>
{
};

TEST_P(FirmwareVersions, ReadAndJudged)
{
    const auto& c = GetParam();
    EXPECT_EQ(FirmwareVersion(c.text).numbers(), c.numbers);
    EXPECT_EQ(FirmwareVersion::compatibilityOf(c.text), c.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Device, FirmwareVersions,
    testing::Values(VersionCase{"2.0.6", {2, 0, 6, 0}, FirmwareCompatibility::compatible},
                    VersionCase{"2.0.6.7", {2, 0, 6, 7}, FirmwareCompatibility::compatible},
                    VersionCase{"2.0.999", {2, 0, 999, 0}, FirmwareCompatibility::compatible},
                    VersionCase{"2.0.5", {2, 0, 5, 0}, FirmwareCompatibility::firmwareTooOld},
                    VersionCase{"2.0.5.9", {2, 0, 5, 9}, FirmwareCompatibility::firmwareTooOld},
                    VersionCase{"2.1.0", {2, 1, 0, 0}, FirmwareCompatibility::firmwareTooNew},
                    VersionCase{"2.0.1000", {2, 0, 1000, 0}, FirmwareCompatibility::firmwareTooNew},
                    VersionCase{"3", {3, 0, 0, 0}, FirmwareCompatibility::firmwareTooNew},
                    VersionCase{"abc", {0, 0, 0, 0}, FirmwareCompatibility::firmwareTooOld},
                    VersionCase{"2.0.x.4", {2, 0, 0, 0}, FirmwareCompatibility::firmwareTooOld},
                    VersionCase{"2-0-7", {2, 0, 7, 0}, FirmwareCompatibility::compatible},
                    // A huge part must not wrap round into the window.
                    VersionCase{
                        "2.0.4294967302", {2, 0, 4294967295u, 0}, FirmwareCompatibility::firmwareTooNew}));

} // namespace
