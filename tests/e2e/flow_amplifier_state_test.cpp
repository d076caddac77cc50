// What the window shows is what the amplifier plays, with an amplifier that reports each change back
// and with one that only acknowledges the commands: an undone knob turn puts the knob back, a preset
// pasted into the loaded slot is the one the header names. Without an amplifier the header's
// Previous and Next are disabled and a click on them does nothing.
#include "support/EditorRun.h"
#include "support/FlowTest.h"
#include "support/Screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

using namespace kvex::sevo::e2e;

namespace
{

constexpr const char* family = "kestrin-qz";

// The inner part of a component on the screen: clear of its caption and of the value label that
// shows beside a knob while it turns.
juce::Image innerPart(const juce::Image& screen, const DumpedComponent& component)
{
    const juce::Rectangle<int> inner(component.x + component.width / 4, component.y + component.height / 4,
                                     component.width / 2, component.height / 2);
    return screen.isValid() ? screen.getClippedImage(inner).createCopy() : juce::Image();
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (!pixelNear(b, x, y, a.getPixelAt(x, y), 2))
                return false;
    return true;
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream stream(path);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

class FlowAmplifierStateTest : public FlowTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        seed.setPreset(0, 1, ownPreset(family, 1, "MINE ONE"));
        seed.setPreset(0, 2, ownPreset(family, 2, "MINE TWO"));
        seed.fillEmptySlots(0, family);
        seed.device(0)["replies"] = GetParam();
        start({"0x37"});
    }

    // The knob as a fresh dump has it: one asked for now, not the last one read.
    std::optional<DumpedComponent> knobNow(const DumpedComponent& knob)
    {
        std::optional<DumpedComponent> found;
        waitForWindow(
            [&](const nlohmann::json& dump)
            {
                for (const auto& candidate : findShowing(dump["window"], "Knob", knob.parameter))
                    if (candidate.width == knob.width && candidate.x == knob.x && candidate.y == knob.y)
                        found = candidate;
                return found.has_value();
            });
        return found;
    }

    // The pointer away from the knob, so that no hover look is in the picture.
    static void pointerAway() { runTool({"xdotool", "mousemove", "1", "1"}); }

    juce::Image knobPixels(const DumpedComponent& knob)
    {
        return innerPart(screenshot(run->folders().root()), knob);
    }

    // Waits until a fresh dump's header bar names the preset; `title` holds what it read last.
    bool waitForHeaderNaming(const std::string& name, std::string& title)
    {
        return waitForWindow(
            [&](const nlohmann::json& dump)
            {
                title = headerTitle(dump);
                return title.find(name) != std::string::npos;
            });
    }

    // The header bar's preset title, as it reads on the overview: its slot number and its name.
    static std::string headerTitle(const nlohmann::json& dump)
    {
        const auto titles = ::kvex::sevo::e2e::findShowing(
            dump["window"], [](const nlohmann::json& node)
            { return node.value("class", std::string()).find("HeaderPresetTitle") != std::string::npos; });
        std::string text;
        if (!titles.empty())
            for (const auto& label : findShowing(titles.front(), "Label"))
                text += label.text;
        return text;
    }
};

TEST_P(FlowAmplifierStateTest, AnUndoneKnobTurnPutsTheKnobBack)
{
    ASSERT_FALSE(HasFatalFailure());
    const auto knob = openDetailKnob("amp", "bass");
    ASSERT_TRUE(knob.has_value());
    const auto bassOf = [](const nlohmann::json& device)
    {
        return ampParameter(device.value("currentPreset", std::string()), "bass");
    };
    nlohmann::json original;
    ASSERT_TRUE(
        waitForDevice([&](const nlohmann::json& device) { return (original = bassOf(device)).is_number(); }));
    pointerAway();
    const auto earlier = knobPixels(*knob);
    ASSERT_TRUE(earlier.isValid());

    // Three notches of the wheel over the knob.
    runTool({"xdotool", "mousemove", std::to_string(knob->centreX()), std::to_string(knob->centreY()),
             "click", "--repeat", "3", "--delay", "120", "4"});
    ASSERT_TRUE(waitForDevice([&](const nlohmann::json& device)
                              { return bassOf(device).is_number() && bassOf(device) > original; }))
        << "the wheel did not turn the knob";
    nlohmann::json previous;
    ASSERT_TRUE(waitForDevice(
        [&](const nlohmann::json& device)
        {
            const bool settled = bassOf(device) == previous;
            previous = bassOf(device);
            return settled;
        }));
    pointerAway();
    ASSERT_TRUE(waitUntil([&] { return !samePixels(earlier, knobPixels(*knob)); })) << "the knob never moved";

    pressKeys({"ctrl+z"});
    EXPECT_TRUE(waitForDevice([&](const nlohmann::json& device) { return bassOf(device) == original; }))
        << "the amplifier did not get the preset back";
    EXPECT_TRUE(waitUntil([&] { return samePixels(earlier, knobPixels(*knob)); }))
        << "the knob does not show what the amplifier plays";
    const auto shown = knobNow(*knob);
    ASSERT_TRUE(shown.has_value());
    EXPECT_DOUBLE_EQ(shown->value, knob->value);
    quitEditor();
}

TEST_P(FlowAmplifierStateTest, APresetPastedIntoTheLoadedSlotIsTheOneTheHeaderNames)
{
    ASSERT_FALSE(HasFatalFailure());
    loadRow(1);
    ASSERT_FALSE(HasFatalFailure());
    pressKeys({"ctrl+c"});
    loadRow(0);
    ASSERT_FALSE(HasFatalFailure());
    std::string title;
    ASSERT_TRUE(waitForHeaderNaming("MINE ONE", title)) << "header: " << title;

    pressKeys({"ctrl+v"});
    const auto question = waitForDialog("NewOverwriteDialogComponent");
    press(question, "Yes");
    EXPECT_TRUE(waitForDevice(
        [](const nlohmann::json& device) {
            return presetDocumentName(device.value("currentPreset", std::string())).rfind("MINE TWO", 0) == 0;
        }));
    EXPECT_TRUE(waitForHeaderNaming("MINE TWO", title)) << "header: " << title;
    EXPECT_TRUE(waitForNoDialog());
    quitEditor();
}

INSTANTIATE_TEST_SUITE_P(Replies, FlowAmplifierStateTest, testing::Values("reports", "acknowledgements"),
                         [](const auto& test) { return std::string(test.param); });

class FlowNoAmplifierTest : public FlowTest
{
};

TEST_F(FlowNoAmplifierTest, PreviousAndNextAreDisabledAndAClickDoesNothing)
{
    start({});
    ASSERT_FALSE(HasFatalFailure());
    std::optional<Box> previous;
    std::optional<Box> next;
    ASSERT_TRUE(waitForWindow(
        [&](const nlohmann::json& dump)
        {
            const auto disabled = [&](const std::string& title) -> std::optional<Box>
            {
                const auto found = ::kvex::sevo::e2e::findShowing(
                    dump["window"],
                    [&](const nlohmann::json& node) {
                        return node.value("infoTitle", std::string()) == title &&
                               node.value("disabled", false);
                    });
                return found.empty() ? std::nullopt : std::optional<Box>(boxOf(found.front()));
            };
            previous = disabled("Previous Preset");
            next = disabled("Next Preset");
            return previous && next;
        }))
        << "Previous and Next are not both disabled";
    const auto logBefore = fileText(run->folders().logFile());
    click(*previous);
    click(*next);
    // A dump is made on the message thread after it has taken in the clicks before it.
    ASSERT_TRUE(waitForWindow([](const nlohmann::json&) { return true; }));
    const auto logAfter = fileText(run->folders().logFile());
    EXPECT_EQ(logAfter.substr(std::min(logBefore.size(), logAfter.size())).find("out of bounds"),
              std::string::npos)
        << logAfter.substr(std::min(logBefore.size(), logAfter.size()));
    EXPECT_EQ(logAfter.find("_load"), std::string::npos);
    quitEditor();
}

} // namespace
