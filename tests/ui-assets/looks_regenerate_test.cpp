// The committed modules JSON is exactly what the looks generator writes from the unit tables.
#include "support/Processes.h"

#include <gtest/gtest.h>

namespace
{

TEST(LooksGenerator, CommittedModulesJsonIsWhatTheGeneratorWrites)
{
    const std::string source = SEVO_SOURCE_DIR;
    testsupport::TemporaryFolder output;
    const auto written = output.path() / "DIRI_extender.json";
    ASSERT_EQ(
        testsupport::run({SEVO_PYTHON, source + "/tools/looks/generate.py", "--output", written.string()}),
        0);
    const auto generated = testsupport::readFile(written);
    ASSERT_FALSE(generated.empty());
    EXPECT_TRUE(generated == testsupport::readFile(source + "/resources/looks/DIRI_extender.json"))
        << "resources/looks/DIRI_extender.json differs from the generator's output";
}

} // namespace
