// Factory presets as a user meets them. With Auto-Audition on, choosing the factory bank auditions
// its selected preset on the amplifier, which keeps its own presets untouched. With it off, the
// factory preset only shows in the editor: edits are refused with the notice to audition first and
// nothing reaches the amplifier, until Audition plays it there and Save As stores it in a slot.
#include "support/DumpTree.h"
#include "support/FlowTest.h"

#include <gtest/gtest.h>

#include <string>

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

    // What the editor has sent that would change what the amplifier plays.
    static int playingRequests(const nlohmann::json& device)
    {
        const auto& requests = device["requests"];
        int count = 0;
        for (const char* kind :
             {"auditionPreset", "setDspUnitParameter", "currentPresetSet", "replaceNode", "loadPreset"})
            count += requests.value(kind, 0);
        return count;
    }

    // The unit the editor's overview shows for a node.
    std::string shownUnit(const std::string& nodeId)
    {
        std::string unit;
        waitForWindow(
            [&](const nlohmann::json& dump)
            {
                const auto pictures = findShowing(dump["window"], "EffectSkeuoComponent", nodeId);
                unit = pictures.empty() ? std::string() : pictures.front().unit;
                return !unit.empty();
            });
        return unit;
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

TEST_F(FlowFactoryPresetsTest, APreviewRefusesEditsUntilAuditionedAndSaveAsStoresIt)
{
    ASSERT_FALSE(HasFatalFailure());
    const auto factory = catalogPreset(family, 1);
    const auto factoryStomp = presetNode(factory, "stomp")->value("CorvaneId", std::string());
    const auto before = simDevice(run->dump());
    ASSERT_NE(presetNode(currentPresetOf(run->dump()), "stomp")->value("CorvaneId", std::string()),
              factoryStomp);

    // Auto-Audition off, then the factory bank: its first preset shows, the amplifier hears nothing.
    click(waitForTitled("Auto-Audition", "DrawableButton"));
    ASSERT_TRUE(waitForWindow([](const nlohmann::json& dump)
                              { return !findShowing(dump["window"], "DrawableButton", "Off").empty(); }))
        << "the switch stayed on";
    click(waitForTitled("Factory Presets", "DeviceListItem"));
    EXPECT_TRUE(waitForWindow([&](const nlohmann::json&) { return shownUnit("stomp") == factoryStomp; }))
        << "the overview shows " << shownUnit("stomp");

    // Turning a knob is refused with the notice, and nothing goes to the amplifier.
    const auto knob = openDetailKnob("stomp", "drive");
    ASSERT_TRUE(knob.has_value());
    ASSERT_TRUE(run->drag(knob->centreX(), knob->centreY(), knob->centreX(), knob->centreY() - 40));
    const auto notice = waitForDialog("DialogComponent");
    EXPECT_TRUE(partWithText(notice, "AUDITION REQUIRED").has_value());
    EXPECT_TRUE(
        partWithText(notice,
                     "You must audition before you can edit a preset.\nWould you like to audition now?")
            .has_value());
    press(notice, "No");
    EXPECT_TRUE(waitForNoDialog());
    auto device = simDevice(run->dump());
    EXPECT_EQ(playingRequests(device), playingRequests(before)) << device["requests"].dump();
    EXPECT_FALSE(device.value("auditioning", true));
    EXPECT_EQ(presetDocumentName(device.value("currentPreset", std::string())), "MINE ONE        ");

    // Audition: the amplifier plays the factory preset.
    click(waitForTitled("Audition"));
    EXPECT_TRUE(waitForAudition(1));

    // Save As (the only way to keep an auditioned preset) into an empty slot, the name as it came.
    click(waitForTitled("Save As"));
    const auto dialog = waitForDialog("SaveAsDialogComponent");
    EXPECT_TRUE(partWithText(dialog, "SAVE AS").has_value());
    chooseSlotRow(dialog, 4);
    press(dialog, "Next");
    const auto name = factory["info"]["displayName"].get<std::string>();
    EXPECT_TRUE(waitForDevice([&](const nlohmann::json& state)
                              { return slotNames(state).size() >= 5 && slotNames(state)[4] == name; }))
        << nlohmann::json(slotNames(simDevice(run->dump()))).dump();
    EXPECT_TRUE(waitForNoDialog());
    device = simDevice(run->dump());
    const auto stored = nlohmann::json::parse(device["presets"][4].get<std::string>());
    EXPECT_EQ(presetNode(stored, "stomp")->value("CorvaneId", std::string()), factoryStomp);
    EXPECT_EQ(slotNames(device).at(0), "MINE ONE        ");
    quitEditor();
}

} // namespace
