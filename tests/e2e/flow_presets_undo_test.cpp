// Undo and redo of an edit to the loaded preset, from the Edit menu and from the shortcuts: the
// amplifier ends with the value each step leaves.
#include "support/FlowTest.h"

#include <gtest/gtest.h>

using namespace kvex::sevo::e2e;

namespace
{

constexpr const char* family = "kestrin-qz";

class FlowPresetsUndoTest : public FlowTest
{
protected:
    void SetUp() override
    {
        seed.setPreset(0, 1, ownPreset(family, 1, "MINE ONE"));
        start({"0x37"});
        ASSERT_FALSE(HasFatalFailure());
        original = gain();
    }

    nlohmann::json gain()
    {
        nlohmann::json value;
        waitForDevice(
            [&](const nlohmann::json& device)
            {
                value = ampParameter(device.value("currentPreset", std::string()), "gain");
                return value.is_number();
            });
        return value;
    }

    bool waitForGain(const std::function<bool(double)>& condition)
    {
        return waitForDevice(
            [&](const nlohmann::json& device)
            {
                const auto value = ampParameter(device.value("currentPreset", std::string()), "gain");
                return value.is_number() && condition(value.get<double>());
            });
    }

    // Opens the amplifier in the detail view and turns its first knob up by dragging.
    void turnTheGainUp()
    {
        const auto dump = run->dump();
        const auto amps = findShowing(dump["window"], [](const nlohmann::json& node)
                                      { return node.value("id", std::string()) == "amp"; });
        ASSERT_FALSE(amps.empty());
        click(boxOf(amps.front()));
        std::vector<nlohmann::json> knobs;
        ASSERT_TRUE(waitForWindow(
            [&](const nlohmann::json& fresh)
            {
                const auto details =
                    findShowing(fresh["window"],
                                [](const nlohmann::json& node) {
                                    return node.value("class", std::string()).find("EffectDetailContainer") !=
                                           std::string::npos;
                                });
                if (details.empty())
                    return false;
                knobs = findShowing(details.front(), [](const nlohmann::json& node)
                                    { return node.value("id", std::string()) == "corvane_knob"; });
                return !knobs.empty();
            }));
        const auto knob = boxOf(knobs.front());
        dragFromTo(knob.centreX(), knob.centreY(), knob.centreX(), knob.centreY() - 60);
        ASSERT_TRUE(waitForGain([this](double value) { return value > original.get<double>() + 0.05; }));
        ASSERT_TRUE(waitForSettledGain());
    }

    // The drag's values may still be on their way: the edit is done once two dumps in a row agree.
    bool waitForSettledGain()
    {
        nlohmann::json previous;
        return waitForDevice(
            [&](const nlohmann::json& device)
            {
                const auto value = ampParameter(device.value("currentPreset", std::string()), "gain");
                const bool settled = value.is_number() && value == previous;
                previous = value;
                return settled;
            });
    }

    nlohmann::json original;
};

TEST_F(FlowPresetsUndoTest, TheShortcutsUndoAndRedoAnEdit)
{
    ASSERT_TRUE(original.is_number());
    turnTheGainUp();
    ASSERT_FALSE(HasFatalFailure());
    const auto edited = gain().get<double>();

    pressKeys({"ctrl+z"});
    EXPECT_TRUE(waitForGain([this](double value) { return value == original.get<double>(); }));
    pressKeys({"ctrl+shift+z"});
    EXPECT_TRUE(waitForGain([edited](double value) { return value == edited; }));
    quitEditor();
}

TEST_F(FlowPresetsUndoTest, TheEditMenuUndoesAndRedoesAnEdit)
{
    ASSERT_TRUE(original.is_number());
    turnTheGainUp();
    ASSERT_FALSE(HasFatalFailure());
    const auto edited = gain().get<double>();

    // Undo is the Edit menu's first enabled entry; once the one edit is undone Undo is greyed out
    // and Redo is the first enabled one.
    chooseMenuItem(1, 0);
    EXPECT_TRUE(waitForGain([this](double value) { return value == original.get<double>(); }));
    chooseMenuItem(1, 0);
    EXPECT_TRUE(waitForGain([edited](double value) { return value == edited; }));
    quitEditor();
}

} // namespace
