// Loading the amplifier's presets as a user does: a click on a row loads it at once, the arrow keys
// load only the row they rest on, the header's previous and next buttons step through the list, and
// dragging rows reorders the presets on the amplifier.
#include "support/FlowTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kvex::sevo::e2e;

namespace
{

constexpr const char* family = "kestrin-qz";
constexpr int seededPresets = 6;

std::string nameOfSlot(int slot)
{
    return "MINE " + std::to_string(slot);
}

class FlowPresetsLoadTest : public FlowTest
{
protected:
    void SetUp() override
    {
        for (int slot = 1; slot <= seededPresets; ++slot)
            seed.setPreset(0, slot, ownPreset(family, slot, nameOfSlot(slot)));
        start({"0x37"});
    }

    int loads()
    {
        const auto device = simDevice(run->dump());
        return device.is_object() ? device["requests"].value("loadPreset", 0) : -1;
    }

    bool waitForCurrentSlot(int slot)
    {
        return waitForDevice([slot](const nlohmann::json& device)
                             { return device.value("currentSlot", 0) == slot; });
    }
};

TEST_F(FlowPresetsLoadTest, AClickOnARowLoadsItAtOnce)
{
    ASSERT_FALSE(HasFatalFailure());
    click(presetRow(2));
    EXPECT_TRUE(waitForCurrentSlot(3));
    EXPECT_EQ(presetDocumentName(simDevice(run->dump())["currentPreset"]), padded(nameOfSlot(3)));
    quitEditor();
}

TEST_F(FlowPresetsLoadTest, TheArrowKeysLoadOnlyTheRowTheyRestOn)
{
    ASSERT_FALSE(HasFatalFailure());
    click(presetRow(1));
    ASSERT_TRUE(waitForCurrentSlot(2));
    const int before = loads();

    // In one burst: the list loads the row the keys rest on for 200 ms, and a loaded machine can
    // stretch the gaps of keys typed a hand's pace apart into such a rest.
    pressKeys({"Down", "Down", "Down", "Down"}, std::chrono::milliseconds(0));
    ASSERT_TRUE(waitForCurrentSlot(6));
    // Once the keys rested the one load went out; none of the rows passed on the way was loaded.
    EXPECT_EQ(loads(), before + 1);
    quitEditor();
}

TEST_F(FlowPresetsLoadTest, PreviousAndNextStepThroughTheList)
{
    ASSERT_FALSE(HasFatalFailure());
    click(presetRow(3));
    ASSERT_TRUE(waitForCurrentSlot(4));

    click(waitForTitled("Next Preset"));
    EXPECT_TRUE(waitForCurrentSlot(5));
    click(waitForTitled("Previous Preset"));
    EXPECT_TRUE(waitForCurrentSlot(4));
    click(waitForTitled("Previous Preset"));
    EXPECT_TRUE(waitForCurrentSlot(3));
    quitEditor();
}

TEST_F(FlowPresetsLoadTest, DraggingARowMovesThePresetOnTheAmplifier)
{
    ASSERT_FALSE(HasFatalFailure());
    // Rows are dragged by their handles, shown in the list's reorder mode.
    click(waitForTitled("Reorder / Clear Presets"));
    // The rows are laid out again for the mode: take their places once the handles show.
    ASSERT_TRUE(waitForWindow(
        [](const nlohmann::json& dump)
        {
            const auto items = findShowing(
                dump["window"], [](const nlohmann::json& node)
                { return node.value("class", std::string()).find("PresetListItem") != std::string::npos; });
            return !items.empty() &&
                   !findShowing(items.front(),
                                [](const nlohmann::json& node) {
                                    return node.value("class", std::string()).find("DrawableButton") !=
                                           std::string::npos;
                                })
                        .empty();
        }));
    const auto from = dragHandleOf(presetRow(0));
    const auto onto = presetRow(3);
    ASSERT_TRUE(run->press(from.centreX(), from.centreY()));
    ASSERT_TRUE(run->moveHeld(from.centreX(), from.centreY(), from.centreX(), onto.centreY(), 12));
    // Let go only once the dragged row's image has followed the pointer onto the target row.
    const bool followed = waitForWindow(
        [&](const nlohmann::json& dump)
        {
            runTool({"xdotool", "mousemove", std::to_string(from.centreX()), std::to_string(onto.centreY())});
            const auto images = findShowing(
                dump["window"],
                [](const nlohmann::json& node) {
                    return node.value("class", std::string()).find("DragImageComponent") != std::string::npos;
                });
            return !images.empty() && boxOf(images.front()).y < onto.centreY() &&
                   boxOf(images.front()).y + boxOf(images.front()).height > onto.y;
        });
    ASSERT_TRUE(run->release());
    ASSERT_TRUE(followed) << "the dragged row never reached the target";

    // Dropped on the fourth row, the first preset follows it, on the amplifier as in the list.
    const std::vector<std::string> expected{padded(nameOfSlot(2)), padded(nameOfSlot(3)),
                                            padded(nameOfSlot(4)), padded(nameOfSlot(1)),
                                            padded(nameOfSlot(5)), padded(nameOfSlot(6))};
    EXPECT_TRUE(waitForDevice(
        [&](const nlohmann::json& device)
        {
            const auto names = slotNames(device);
            return names.size() >= expected.size() &&
                   std::equal(expected.begin(), expected.end(), names.begin());
        }))
        << "the amplifier holds " << nlohmann::json(slotNames(simDevice(run->dump()))).dump();
    quitEditor();
}

} // namespace
