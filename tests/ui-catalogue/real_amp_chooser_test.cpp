// The amplifier and effect chooser over the QZ device connected to the simulated amplifier: what
// the chooser applies reaches the amplifier, and what it drops never does.
#include "support/FakeSources.h"
#include "support/ShownDialog.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "application/ui/dialogs/ChangeEffectDialogComponent.h"
#include "application/ui/dialogs/DialogFactory.h"
#include "application/ui/toolkit/DialogResult.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/interface/SevoDeviceQZ.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{
using test::pumpUntil;

const juce::KeyPress down(juce::KeyPress::downKey);

// The catalogue's sources with the connection manager's device in place of the fake one.
class ConnectedSources : public test::FakeSources
{
public:
    // Keeps a reference, so the manager must outlive this object.
    explicit ConnectedSources(interface::SevoDeviceConnectionManager& connections)
        : manager(connections)
    {
    }

    // Asks the manager on each call instead of storing a device, so a connection made after
    // construction is picked up. While disconnected it returns an empty Device; otherwise the one
    // connected device fills both of its members.
    Device currentDevice() override
    {
        if (!manager.isConnected())
            return {};
        auto connectedDevice = manager.device();
        return {connectedDevice, connectedDevice};
    }

private:
    interface::SevoDeviceConnectionManager& manager;
};

// Joins the real connection manager and dialog factory to a simulated amplifier. Tests call
// connected() first, open a chooser, and compare the unit the amplifier holds with the device's
// own list.
class RealAmpChooser : public testing::Test
{
protected:
    // Passes the same 0x37 that the simulated amplifier below is built with. The constructor does
    // not wait for the connection; connected() does that.
    RealAmpChooser() { manager.connect(interface::DeviceInfo{7, "Kestrin QZ Compact", 0x37}); }

    // Runs before any member is destroyed, so the connection is closed while the simulated
    // amplifier still exists.
    ~RealAmpChooser() override { manager.disconnect(); }

    bool connected()
    {
        // A connected manager is not enough: chooser() passes the amplifier's current unit on, so
        // that has to be known as well.
        return pumpUntil([&] { return manager.isConnected() && !amp->nodeUnit("amp").empty(); },
                         std::chrono::seconds(60));
    }

    // For type 0 the title carries the category and the message the unit in use; neither is the
    // text shown, as "amp" leads to the title "SWAP AMP". The result is null if the factory
    // returns another kind of dialog.
    std::shared_ptr<ChangeEffectDialogComponent> chooser(const std::string& category)
    {
        DialogOptions options;
        options.title = category;
        options.message = amp->nodeUnit(category);
        return std::dynamic_pointer_cast<ChangeEffectDialogComponent>(factory.create(0, options));
    }

    // The unit of a row, from the device's own list of the category.
    std::string unitOfRow(const std::string& category, int row)
    {
        // at() throws for a row outside the list. A row of -1 becomes a huge index in the cast and
        // throws too, instead of reading out of bounds.
        return manager.device()->dspUnitsForCategory(category).at(static_cast<std::size_t>(row)).corvaneId();
    }

    // Returns the first match, or -1 if the device does not list the unit.
    int rowOfUnit(const std::string& category, const std::string& unit)
    {
        const auto units = manager.device()->dspUnitsForCategory(category);
        for (std::size_t i = 0; i < units.size(); ++i)
            if (units[i].corvaneId() == unit)
                return static_cast<int>(i);
        return -1;
    }

    // Runs past a gate due after any pending keyboard choice would have been applied.
    static void settle()
    {
        bool gate = false;
        // Waits twice the keyboard delay, counted from this call, so a choice already pending
        // would come due well before the gate opens.
        juce::Timer::callAfterDelay(2 * ChangeEffectDialogComponent::keyboardDelayMs,
                                    [&gate] { gate = true; });
        ASSERT_TRUE(pumpUntil([&] { return gate; }));
    }

    // The order of these members matters: each is built from or relies on those above it, and
    // destruction runs in reverse. The factory goes first, then the sources that refer to the
    // manager, then the manager, and the amplifier last.
    ampsim::ScopedAttachment<ampsim::SimAmplifier> amp{std::make_shared<ampsim::SimAmplifier>(0x37)};
    interface::SevoDeviceConnectionManager manager;
    ConnectedSources sources{manager};
    DialogFactory factory{sources};
};

TEST_F(RealAmpChooser, TitlesAndMessagesFollowTheCategory)
{
    ASSERT_TRUE(connected());
    auto amps = chooser("amp");
    ASSERT_NE(amps, nullptr);
    EXPECT_EQ(amps->getTitleLabel().getText(), "SWAP AMP");
    EXPECT_EQ(amps->getMessageLabel().getText(), "Select an amp");
    EXPECT_EQ(amps->getModel().getNumRows(),
              static_cast<int>(manager.device()->dspUnitsForCategory("amp").size()));
    // The amplifier's own start-up unit may be none of the line's listed ones: row 0 then.
    EXPECT_EQ(amps->getModel().getSelectedRow(), std::max(0, rowOfUnit("amp", amp->nodeUnit("amp"))));
    for (const auto& item : amps->getModel().items)
        EXPECT_TRUE(item->picture.value.isValid())
            << item->name.value << ": a look's thumbnail or the empty pedal";

    auto mods = chooser("mod");
    ASSERT_NE(mods, nullptr);
    EXPECT_EQ(mods->getTitleLabel().getText(), "MODULATION");
    EXPECT_EQ(mods->getMessageLabel().getText(), "Select an effect");

    sources.chain = test::chainOf({"amp"});
    // No options are passed here, and the expected row is that of the device's default amp, not of
    // the unit the amplifier is using.
    auto newPreset = std::dynamic_pointer_cast<ChangeEffectDialogComponent>(factory.create(11));
    ASSERT_NE(newPreset, nullptr);
    EXPECT_EQ(newPreset->getTitleLabel().getText(), "NEW PRESET");
    EXPECT_EQ(newPreset->getModel().getSelectedRow(),
              rowOfUnit("amp", manager.device()->defaultAmpDspUnitId()));
}

TEST_F(RealAmpChooser, OpeningAppliesNothingAndAClickAppliesAtOnce)
{
    ASSERT_TRUE(connected());
    const auto before = amp->nodeUnit("amp");
    auto dialog = chooser("amp");
    test::ShownDialog shown(dialog);
    // An unwanted change on opening could arrive late, so the unit is compared only after the
    // keyboard delay has safely passed.
    settle();
    EXPECT_EQ(amp->nodeUnit("amp"), before);

    const int current = dialog->getModel().getSelectedRow();
    // The modulo wraps from the last row to the first: with 10 rows, row 9 leads to row 0.
    const int other = (current + 1) % dialog->getModel().getNumRows();
    dialog->getModel().select(other, true);
    // A click skips the keyboard delay, so nothing may be left pending. The amplifier still hears
    // of it asynchronously, hence the pumping below.
    EXPECT_FALSE(dialog->hasPendingChoice());
    ASSERT_TRUE(pumpUntil([&] { return amp->nodeUnit("amp") == unitOfRow("amp", other); }));
}

TEST_F(RealAmpChooser, ThreeQuickDownsApplyTheThirdRow)
{
    ASSERT_TRUE(connected());
    auto dialog = chooser("amp");
    test::ShownDialog shown(dialog);
    const int rows = dialog->getModel().getNumRows();
    // Expects Down to wrap past the end: from row 8 of 10, three steps lead to row 1.
    const int target = (dialog->getModel().getSelectedRow() + 3) % rows;
    // The messages are not pumped between the presses, so no delay can run out before the third.
    for (int i = 0; i < 3; ++i)
        dialog->getList().keyPressed(down);
    ASSERT_TRUE(pumpUntil([&] { return amp->nodeUnit("amp") == unitOfRow("amp", target); }));
    // Looks again after the delay, in case a leftover choice replaces the third row later on.
    settle();
    EXPECT_EQ(amp->nodeUnit("amp"), unitOfRow("amp", target));
}

TEST_F(RealAmpChooser, AChoicePendingWhenTheChooserEndsNeverReachesTheAmp)
{
    ASSERT_TRUE(connected());
    auto dialog = chooser("amp");
    test::ShownDialog shown(dialog);
    const int rows = dialog->getModel().getNumRows();
    const int clicked = (dialog->getModel().getSelectedRow() + 1) % rows;
    // Applies one row for certain first, so the final check has a known unit to compare with that
    // differs from the row stepped to afterwards.
    dialog->getModel().select(clicked, true);
    ASSERT_TRUE(pumpUntil([&] { return amp->nodeUnit("amp") == unitOfRow("amp", clicked); }));

    dialog->getList().keyPressed(down);
    // Without a pending choice the rest of the test would pass without proving anything.
    ASSERT_TRUE(dialog->hasPendingChoice());
    ASSERT_TRUE(shown.press(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_TRUE(shown.ended());
    EXPECT_EQ(*shown.result, DialogResult::secondary);
    // Gives the dropped choice more than its full delay to show up before the unit is checked.
    settle();
    EXPECT_EQ(amp->nodeUnit("amp"), unitOfRow("amp", clicked)) << "the row stepped to is never applied";
}

} // namespace
} // namespace kvex::sevo::ui
