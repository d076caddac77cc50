/*
 * Drives the settings model without a panel, against the simulated amplifier that SettingsRig
 * holds, and checks the model's values and signals. Gain and slot changes go from a setter to the
 * simulator and return as a report, so those tests connect first, subscribe to a signal, act, and
 * then pump messages until the answer arrives. The label tests at the end need no rig and compare
 * formatted text with tables.
 */
#include "support/SettingsRig.h"

#include "app-support/AnalyticsRecorder.h"
#include "application/ui/settings/UsbGainRow.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace settingstest
{
namespace
{
using kvex::sevo::test::pumpUntil;
using kvex::sevo::ui::ScopedConnection;
using kvex::sevo::ui::Settings;

TEST(SettingsModelTest, EveryGainReportIsPassedOnEvenWhenUnchanged)
{
    SettingsRig rig;
    ASSERT_TRUE(rig.connect());
    std::vector<float> reports;
    ScopedConnection connection =
        rig.settings->usbGainChanged.connect([&](float gain) { reports.push_back(gain); });

    rig.reportUsbGain(-3.0f);
    rig.reportUsbGain(-3.0f);

    // Waits for two signals from two equal reports. A model that compared each report with its
    // stored gain would signal once, and this wait would fail.
    ASSERT_TRUE(pumpUntil([&] { return reports.size() >= 2; }));
    EXPECT_EQ(reports, (std::vector<float>{-3.0f, -3.0f}));
    EXPECT_FLOAT_EQ(rig.settings->usbGain(), -3.0f);
}

TEST(SettingsModelTest, SetUsbGainReachesTheAmplifierAndItsAnswerComesBack)
{
    SettingsRig rig;
    ASSERT_TRUE(rig.connect());
    std::vector<float> reports;
    ScopedConnection connection =
        rig.settings->usbGainChanged.connect([&](float gain) { reports.push_back(gain); });

    rig.settings->setUsbGain(-15.0);

    // Looks at the latest report, not the first, so an earlier report with another gain does not
    // end the wait.
    ASSERT_TRUE(pumpUntil([&] { return !reports.empty() && reports.back() == -15.0f; }));
    EXPECT_FLOAT_EQ(rig.sim->usbGain(), -15.0f);
    EXPECT_FLOAT_EQ(rig.settings->usbGain(), -15.0f);
}

TEST(SettingsModelTest, QuickAccessChangeIsPendingUntilTheAmplifierReportsItsSlots)
{
    SettingsRig rig;
    ASSERT_TRUE(rig.connect());
    ASSERT_EQ(rig.settings->qaSlotCount.value, 2u);
    const auto before = rig.settings->qaSlot(1);
    int changes = 0;
    ScopedConnection connection = rig.settings->qaSlotsChanged.connect([&] { ++changes; });

    // Slot and preset are both indexes from 0: this puts preset index 4 into the second slot. The
    // model later reads 4 back, while the simulator holds 5.
    rig.settings->setQASlot(1, 4);

    // The model keeps the amplifier's slots until the amplifier reports the new ones.
    EXPECT_TRUE(rig.settings->qaSlotsPending.value);
    EXPECT_EQ(rig.settings->qaSlot(1), before);
    ASSERT_TRUE(pumpUntil([&] { return !rig.settings->qaSlotsPending.value; }));
    EXPECT_EQ(rig.settings->qaSlot(1), 4u);
    // A lower bound only: how often the signal fires between pending and reported is left open.
    EXPECT_GE(changes, 1);
    // The wire counts slots from 1.
    EXPECT_EQ(rig.sim->quickAccessSlots().at(1), 5u);
}

TEST(SettingsModelTest, QuickAccessChangeStopsPendingWhenTheAmplifierDisconnects)
{
    SettingsRig rig;
    ASSERT_TRUE(rig.connect());
    // With the answers held back, no slot report can clear the pending flag, so it is the
    // disconnect that has to end the wait below.
    rig.sim->holdAnswers(true);

    rig.settings->setQASlot(0, 7);
    // Without this check the final wait would pass at once if the flag had never been set.
    ASSERT_TRUE(rig.settings->qaSlotsPending.value);
    rig.manager.disconnect();

    EXPECT_TRUE(pumpUntil([&] { return !rig.settings->qaSlotsPending.value; }));
}

TEST(SettingsModelTest, WithoutAmplifierSlotsNothingIsSentAndNothingPends)
{
    SettingsRig rig; // never connected: the manager's offline device reports no slots
    // Runs what building the rig posted, so the slot count of 0 is the settled state and not just
    // a starting value.
    ASSERT_TRUE(deliverPosted());
    ASSERT_EQ(rig.settings->qaSlotCount.value, 0u);

    rig.settings->setQASlot(0, 3);

    EXPECT_FALSE(rig.settings->qaSlotsPending.value);
    EXPECT_EQ(rig.settings->qaSlot(0), Settings::noPreset);
    EXPECT_EQ(rig.settings->qaSlotPresetLabel(0), "");
    // No connection was made, so the simulator's count starts at 0, and any message sent by
    // setQASlot would show here.
    EXPECT_EQ(rig.sim->receivedCount(), 0u);
}

TEST(SettingsModelTest, OutOfRangeSlotsAnswerNoPresetAndChangeNothing)
{
    SettingsRig rig;
    ASSERT_TRUE(rig.connect());
    const auto slots = rig.sim->quickAccessSlots();

    // The connected simulator has two slots, so 2 is the first index past the end. The sentinel
    // noPreset is tried as an index too, because callers can get it back from qaSlot.
    for (const std::size_t index : {std::size_t{2}, std::size_t{3}, std::size_t{100}, Settings::noPreset})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(rig.settings->qaSlot(index), Settings::noPreset);
        EXPECT_EQ(rig.settings->qaSlotPresetLabel(index), "");
        rig.settings->setQASlot(index, 1);
        EXPECT_FALSE(rig.settings->qaSlotsPending.value);
    }
    ASSERT_TRUE(deliverPosted());
    EXPECT_EQ(rig.sim->quickAccessSlots(), slots);
}

TEST(SettingsModelTest, SlotButtonsNameThePresetOfTheSlot)
{
    SettingsRig rig;
    // Set before connecting, so the model reads these slots when it first connects. The simulator
    // counts presets from 1: 3 becomes index 2 and is labelled "03: ", and 60 is labelled "60: ".
    rig.sim->setQuickAccessSlots({3, 60});
    ASSERT_TRUE(rig.connect());
    const auto& presets = rig.bank.presets();

    EXPECT_EQ(rig.settings->qaSlot(0), 2u);
    EXPECT_EQ(rig.settings->qaSlotPresetLabel(0), "03: " + presets.at(2).presetInfo().displayName());
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(rig.settings->qaSlotPresetLabel(1).rfind("60: ", 0), 0u);
}

TEST(SettingsModelTest, ANewPresetListIsAQuickAccessChange)
{
    SettingsRig rig;
    ASSERT_TRUE(rig.connect());
    int changes = 0;
    ScopedConnection connection = rig.settings->qaSlotsChanged.connect([&] { ++changes; });

    // Slot labels contain preset names, so a new list makes them stale even when the slots stay
    // the same. The count is read without pumping, so the signal has to arrive during emit.
    rig.bank.presetsChanged.emit(rig.bank.presets());

    EXPECT_EQ(changes, 1);
}

TEST(SettingsModelTest, CategoryAndSelectionFollowEachOther)
{
    SettingsRig rig;
    auto& settings = *rig.settings;
    // The model has two items but answers to three rows: 0 at the start, 1 for quickAccess and 2
    // for backupRestore.
    ASSERT_EQ(settings.items.size(), 2u);
    EXPECT_EQ(settings.items[0]->text, "Corvane Connect");
    EXPECT_EQ(settings.items[1]->text, "Backup and Restore");
    EXPECT_EQ(settings.getSelectedRow(), 0);

    settings.category.set(Settings::Category::quickAccess);
    EXPECT_EQ(settings.getSelectedRow(), 1);

    settings.select(2, true);
    EXPECT_EQ(settings.category.value, Settings::Category::backupRestore);

    // Rows outside the three pages leave the page open.
    settings.select(-1, true);
    EXPECT_EQ(settings.category.value, Settings::Category::backupRestore);
    settings.select(3, true);
    EXPECT_EQ(settings.category.value, Settings::Category::backupRestore);
}

TEST(SettingsModelTest, ChoosingASlotIsPostedToTheMessageThread)
{
    SettingsRig rig;
    std::vector<std::size_t> chosen;
    ScopedConnection connection =
        rig.settings->qaSlotClicked.connect([&](std::size_t slot) { chosen.push_back(slot); });

    rig.settings->selectQASlot(5);

    // Has to come before any pumping: it shows that the signal was not sent from inside
    // selectQASlot.
    EXPECT_TRUE(chosen.empty());
    ASSERT_TRUE(pumpUntil([&] { return !chosen.empty(); }));
    EXPECT_EQ(chosen, std::vector<std::size_t>{5});
}

TEST(SettingsModelTest, TunerSwitchReportsItsUsageEventAndReachesTheAmplifier)
{
    SettingsRig rig;
    ASSERT_TRUE(rig.connect());
    // Connecting sends messages of its own, so the mark makes the wait at the end count only the
    // requests that follow it.
    const auto mark = rig.sim->receivedCount();

    rig.settings->setTunerActive(true);
    rig.settings->setTunerActive(false);

    auto& recorder = kvex::test::AnalyticsRecorder::instance();
    EXPECT_TRUE(recorder.waitForCount("Tuner Activated", 1));
    EXPECT_TRUE(recorder.waitForCount("Tuner Deactivated", 1));
    EXPECT_TRUE(rig.waitForRequests(mark, 2));
}

TEST(SettingsModelTest, ReportsPostedBeforeTheModelEndsDoNothing)
{
    SettingsRig rig;
    ASSERT_TRUE(rig.connect());
    // Nothing is pumped between these reports and the reset, so work they lead to on the message
    // thread can still be queued when the model goes.
    rig.reportUsbGain(4.5f);
    rig.reportQASlots({2, 3});
    rig.settings.reset();
    // Whatever the model's worker posted meanwhile finds the settings gone (the sanitizers watch).
    EXPECT_TRUE(deliverPosted());
}

// A bank holds four slots. Slot 5 gives 5 / 4 = 1, the second bank, and 5 % 4 = 1, the second
// letter: "BANK 2: B".
TEST(SettingsLabelsTest, SlotLabelsGoByBankAndLetter)
{
    const std::vector<std::pair<std::size_t, std::string>> cases{
        {0, "BANK 1: A"}, {3, "BANK 1: D"}, {4, "BANK 2: A"}, {5, "BANK 2: B"}, {11, "BANK 3: D"}};
    for (const auto& [slot, label] : cases)
    {
        EXPECT_EQ(Settings::slotLabel(slot), label) << slot;
        EXPECT_EQ(Settings::slotLetter(slot), label.substr(label.size() - 1)) << slot;
    }
}

// Two digits are a minimum, not a fixed width: index 4 is padded to "05", while index 99 becomes
// "100". An empty name still leaves the colon and the space.
TEST(SettingsLabelsTest, PresetLabelsCountFromOneInTwoDigitsAtLeast)
{
    const std::vector<std::tuple<std::size_t, std::string, std::string>> cases{{0, "Lead", "01: Lead"},
                                                                               {4, "Clean", "05: Clean"},
                                                                               {9, "Ten", "10: Ten"},
                                                                               {59, "Last", "60: Last"},
                                                                               {99, "", "100: "}};
    for (const auto& [index, name, label] : cases)
        EXPECT_EQ(Settings::formatPresetLabel(index, name), label) << index;
}

// Zero takes the plus sign, so 0.0 reads "+0.0" and the text has a sign for each value in the
// table.
TEST(SettingsLabelsTest, GainTextIsAlwaysSignedWithOneDecimal)
{
    const std::vector<std::pair<float, std::string>> cases{
        {-15.0f, "-15.0"}, {0.0f, "+0.0"}, {2.5f, "+2.5"}, {15.0f, "+15.0"}, {-0.5f, "-0.5"}};
    for (const auto& [gain, text] : cases)
        EXPECT_EQ(kvex::sevo::ui::formatGain(gain), text) << gain;
}

} // namespace
} // namespace settingstest
