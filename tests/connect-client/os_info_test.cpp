/*
 * Checks how the system description is put together from os-release text and a kernel release,
 * both passed in as plain strings so that the table needs no particular machine. The last test
 * alone asks the running system.
 */
#include "connect-client/connect/OsInfo.h"

#include <gtest/gtest.h>

namespace
{
struct OsCase
{
    const char* name;
    const char* osRelease;
    const char* kernel;
    const char* expected;
};

void PrintTo(const OsCase& c, std::ostream* os)
{
    *os << c.name;
}

class OsVersionTest : public testing::TestWithParam<OsCase>
{
};

TEST_P(OsVersionTest, DescribesDistributionAndKernel)
{
    EXPECT_EQ(kvex::connect::describeOsVersion(GetParam().osRelease, GetParam().kernel), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OsVersionTest,
    testing::Values(
        OsCase{
            "quoted",
            "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
            "6.1.0-18-amd64", "Debian GNU/Linux 12 (6.1.0-18-amd64)"},
        OsCase{"unquoted", "NAME=Fedora\nVERSION_ID=39\n", "6.5.6", "Fedora 39 (6.5.6)"},
        OsCase{"singleQuotedAndComment", "# comment\nNAME='Arch Linux'\n", "6.6.1", "Arch Linux (6.6.1)"},
        OsCase{"escapedQuote", "NAME=\"A \\\"B\\\"\"\n", "1", "A \"B\" (1)"},
        OsCase{"noOsRelease", "", "6.1.0", "6.1.0"}, OsCase{"noKernel", "NAME=Debian\n", "", "Unknown"}),
    [](const testing::TestParamInfo<OsCase>& info) { return info.param.name; });

TEST(OsInfoTest, NameIsLinuxAndVersionIsKnownHere)
{
    EXPECT_EQ(kvex::connect::osName(), "Linux");
    EXPECT_NE(kvex::connect::osVersion(), "Unknown");
}

} // namespace
