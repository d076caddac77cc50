// Factory presets as a user meets them with Auto-Audition on: choosing the factory bank auditions
// its selected preset on the amplifier, which keeps its own presets untouched.
#include "support/FlowTest.h"

#include <gtest/gtest.h>

using namespace kvex::sevo::e2e;

namespace
{

constexpr const char* family = "kestrin-qz";

class FlowFactoryPresetsTest : public FlowTest
{
protected:
    void SetUp() override
    {
        seed.setPreset(0, 1, ownPreset(family, 5, "MINE ONE"));
        start({"0x37"});
    }

    bool waitForAudition(int factoryNumber)
    {
        const auto expected = catalogPreset(family, factoryNumber)["info"]["displayName"].get<std::string>();
        return waitForDevice(
            [&](const nlohmann::json& device)
            {
                return device.value("auditioning", false) &&
                       presetDocumentName(device.value("currentPreset", std::string())) == expected;
            });
    }
};

TEST_F(FlowFactoryPresetsTest, ChoosingTheFactoryBankAuditionsItsFirstPreset)
{
    ASSERT_FALSE(HasFatalFailure());
    click(waitForTitled("Factory Presets", "DeviceListItem"));
    EXPECT_TRUE(waitForAudition(1));

    const auto device = simDevice(run->dump());
    EXPECT_EQ(slotNames(device).at(0), "MINE ONE        ");
    EXPECT_EQ(device["currentSlot"], 1);
    quitEditor();
}

} // namespace
