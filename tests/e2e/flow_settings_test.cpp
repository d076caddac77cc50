// The settings page as a user meets it: the USB gain slider sets the amplifier's gain, a quick-access
// slot takes the preset chosen for it, Activate turns the amplifier's tuner on and its overlay's
// Deactivate turns it off again, and Rescan looks for amplifiers again.
#include "support/FlowTest.h"

#include "app-support/AnalyticsRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace kvex::sevo::e2e;

namespace
{

// Clicks through the settings page and checks each action on the simulated amplifier, in the
// window, or in the analytics events the editor sends. The fixture's constructor seeds the presets
// and points the editor's services at a local recorder, which must happen before start. Each test
// calls start itself, because one of them needs no amplifier. Controls are found by the title of
// their row and then by class within it, and every outcome is polled for because the editor and
// the amplifier answer later.
constexpr const char* family = "kestrin-qz";
constexpr int tunerEnable = 6; // the protocol's modal contexts
constexpr int tunerDisable = 7;

// The first showing component under the titled one whose class holds `className`.
std::optional<Box> partOf(const nlohmann::json& dump, const std::string& title, const std::string& className,
                          const std::string& text = {})
{
    // The title must match exactly while the class below needs only a substring, as dumped class
    // names carry more than the plain name. If several components share the title, only the first
    // is searched.
    const auto owners = findShowing(dump["window"], [&](const nlohmann::json& node)
                                    { return node.value("infoTitle", std::string()) == title; });
    if (owners.empty())
        return std::nullopt;
    const auto parts =
        findShowing(owners.front(),
                    [&](const nlohmann::json& node)
                    {
                        // An empty text accepts whatever the component shows.
                        return node.value("class", std::string()).find(className) != std::string::npos &&
                               (text.empty() || node.value("text", std::string()) == text);
                    });
    if (parts.empty())
        return std::nullopt;
    return boxOf(parts.front());
}

class FlowSettingsTest : public FlowTest
{
protected:
    FlowSettingsTest()
    {
        // The recorder is one instance shared by the tests, so events of an earlier test would
        // otherwise satisfy this one's counts.
        recorder.clear();
        seed.pointServicesAt({}, recorder.server().baseUri());
        for (int slot = 1; slot <= 4; ++slot)
            seed.setPreset(0, slot, ownPreset(family, slot, "MINE " + std::to_string(slot)));
    }

    void openSettings()
    {
        click(waitForTitled("Settings", "DeviceListItem"));
        // Waiting for this row shows that the page is up before a test looks for parts in it; the
        // returned place is not needed.
        waitForTitled("USB Gain Level");
    }

    // Polls partOf until the component shows and returns its box from that same dump. A timeout is
    // recorded as a non-fatal failure, since ASSERT macros cannot be used in a function that
    // returns a value, and the caller then gets a default Box.
    Box waitForPart(const std::string& title, const std::string& className, const std::string& text = {})
    {
        std::optional<Box> found;
        EXPECT_TRUE(waitForWindow(
            [&](const nlohmann::json& dump)
            {
                found = partOf(dump, title, className, text);
                return found.has_value();
            }))
            << "no " << className << " in \"" << title << "\"";
        return found.value_or(Box{});
    }

    kvex::test::AnalyticsRecorder& recorder = kvex::test::AnalyticsRecorder::instance();
};

TEST_F(FlowSettingsTest, TheUsbGainSliderSetsTheAmplifiersGain)
{
    start({"0x37"});
    ASSERT_FALSE(HasFatalFailure());
    openSettings();
    const auto slider = waitForPart("USB Gain Level", "Slider");
    ASSERT_FALSE(HasFatalFailure());

    // From the middle (0 dB) towards the right end.
    ASSERT_TRUE(
        run->drag(slider.centreX(), slider.centreY(), slider.x + slider.width * 9 / 10, slider.centreY()));
    // The amplifier ends with the value the row shows once the drag is over.
    std::string shown;
    // Held outside the lambda, like the shown text, so that the failure message can print the
    // values of the last poll.
    double held = 0.0;
    EXPECT_TRUE(run->waitForDump(
        [&](const nlohmann::json& dump)
        {
            held = simDevice(dump).value("usbGain", 0.0);
            const auto fields = findShowing(
                dump["window"], [](const nlohmann::json& node)
                { return node.value("class", std::string()).find("TooltipLabel") != std::string::npos; });
            shown = fields.empty() ? std::string() : fields.front().value("text", std::string());
            // The lower bound proves the slider left the middle, and a missing gain reads as 0.0
            // and keeps polling. The empty check must come before std::stod, which throws when
            // there is no number; it ignores text after one, so "4.5 dB" would compare as 4.5.
            return held > 3.0 && held <= 15.0 && !shown.empty() && std::stod(shown) == held;
        }))
        << "the row shows \"" << shown << "\", the amplifier holds " << held;
    quitEditor();
}

TEST_F(FlowSettingsTest, AQuickAccessSlotTakesTheChosenPreset)
{
    start({"0x37"});
    ASSERT_FALSE(HasFatalFailure());
    openSettings();
    click(waitForTitled("Footswitch"));
    // Slot A's button, then the third preset of the chooser, then Save.
    click(waitForPart("Footswitch Quick Access", "DrawableButton"));
    const auto chooser = waitForWindow([](const nlohmann::json& dump)
                                       { return showingCountOf(dump, "AmpPresetSelectDialog") > 0; });
    ASSERT_TRUE(chooser);
    // Dialog, list and Save button are all located in this one dump, so Save is clicked where it
    // stood before the row was chosen.
    const auto dump = run->dump();
    const auto dialogs = findShowing(
        dump["window"], [](const nlohmann::json& node)
        { return node.value("class", std::string()).find("AmpPresetSelectDialog") != std::string::npos; });
    // Searching inside the dialog keeps the main window's own lists out of the result.
    const auto lists =
        findShowing(dialogs.front(), [](const nlohmann::json& node)
                    { return node.value("class", std::string()).find("ListView") != std::string::npos; });
    ASSERT_FALSE(lists.empty());
    // Index 2 is the third row, which the amplifier is expected to report as preset 3.
    const auto row = listRow(lists.front(), 2, 44);
    ASSERT_TRUE(row.has_value());
    click(*row);
    const auto save = findShowing(dialogs.front(), [](const nlohmann::json& node)
                                  { return node.value("text", std::string()) == "Save"; });
    ASSERT_FALSE(save.empty());
    click(boxOf(save.front()));

    EXPECT_TRUE(waitForDevice(
        [](const nlohmann::json& device)
        {
            const auto slots = device.value("quickAccess", nlohmann::json::array());
            // Both entries are checked: the choice must land in the first, and the second must
            // read 1.
            return slots.size() == 2 && slots[0] == 3 && slots[1] == 1;
        }))
        << simDevice(run->dump())["quickAccess"].dump();
    EXPECT_TRUE(recorder.waitForCount("Footswitch Quick Access Slot Swapped", 1));
    quitEditor();
}

TEST_F(FlowSettingsTest, ActivateShowsTheTunerAndDeactivateTurnsItOff)
{
    start({"0x37"});
    ASSERT_FALSE(HasFatalFailure());
    openSettings();
    click(waitForPart("Tuner", "DrawableButton"));
    // The history shows that the request to turn the tuner on arrived, and the flag that the tuner
    // is on now. An absent flag counts as off, so polling goes on.
    EXPECT_TRUE(waitForDevice(
        [](const nlohmann::json& device)
        {
            const auto history = device.value("modalHistory", nlohmann::json::array());
            return std::find(history.begin(), history.end(), tunerEnable) != history.end() &&
                   device.value("tuner", false);
        }));
    EXPECT_TRUE(recorder.waitForCount("Tuner Activated", 1));

    // The amplifier's report of its tuner brings up the overlay with its note and its one button.
    std::optional<Box> deactivate;
    // Fatal on timeout, because the button's box is dereferenced right after. It is set only once
    // note and button show together, so an overlay caught half built is polled again.
    ASSERT_TRUE(waitForWindow(
        [&](const nlohmann::json& dump)
        {
            const auto overlays =
                findShowing(dump["window"],
                            [](const nlohmann::json& node) {
                                return node.value("class", std::string()).find("ModalDialogComponent") !=
                                       std::string::npos;
                            });
            if (overlays.empty())
                return false;
            const auto note =
                findShowing(overlays.front(), [](const nlohmann::json& node)
                            { return node.value("text", std::string()) == "Tuner is active!"; });
            const auto button = findShowing(overlays.front(), [](const nlohmann::json& node)
                                            { return node.value("text", std::string()) == "Deactivate"; });
            if (note.empty() || button.empty())
                return false;
            deactivate = boxOf(button.front());
            return true;
        }))
        << "no tuner overlay";

    click(*deactivate);
    EXPECT_TRUE(waitForDevice(
        [](const nlohmann::json& device)
        {
            const auto history = device.value("modalHistory", nlohmann::json::array());
            // Here an absent flag counts as on, so a dump without it cannot pass for a tuner
            // turned off.
            return std::find(history.begin(), history.end(), tunerDisable) != history.end() &&
                   !device.value("tuner", true);
        }))
        << simDevice(run->dump()).dump();
    EXPECT_TRUE(recorder.waitForCount("Tuner Deactivated", 1));
    // An absent modal count reads as -1 and so does not pass for none open.
    EXPECT_TRUE(waitForWindow(
        [](const nlohmann::json& dump)
        { return dump.value("modal", -1) == 0 && showingCountOf(dump, "ModalDialogComponent") == 0; }))
        << "the overlay stays";
    quitEditor();
}

TEST_F(FlowSettingsTest, RescanLooksForAmplifiersAgain)
{
    // No amplifier is attached, so the settings page has to open without one.
    start({});
    ASSERT_FALSE(HasFatalFailure());
    openSettings();
    click(waitForPart("USB Connection", "DrawableButton"));
    // Must be fatal: the next line takes the first recorded event, and front() on an empty list is
    // undefined.
    ASSERT_TRUE(recorder.waitForCount("Rescan Clicked", 1));
    // The event's origin shows that the click was counted as coming from this page.
    EXPECT_EQ(recorder.tracked("Rescan Clicked").front().properties.value("from", ""), "settings");
    quitEditor();
}

} // namespace
