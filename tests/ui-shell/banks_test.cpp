// The bank list: its two rows and their state, the user's bank choice (audition, load), the returns
// to the amplifier's bank, the auto-audition toggle and the time formatter beside them.
#include "support/ShellTest.h"

#include "application/ui/shell/DeviceListItem.h"
#include "ui-support/GuiTest.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>

namespace kvex::test
{
namespace
{

using sevo::ui::DeviceListItem;
using sevo::ui::PresetBank;

class BankListTest : public ShellTest
{
protected:
    // A row component filled as the list box fills it.
    std::unique_ptr<DeviceListItem> rowFor(int index, bool selected = false)
    {
        // Row 0 is the amplifier's bank and row 1 the factory bank, so index must be 0 or 1. The
        // row is built outside the list box, which lets a test read its parts without showing the
        // list.
        auto row = list.createItem();
        row->setSize(220, 60);
        list.fillRow(index, selected, *row, list.items[static_cast<std::size_t>(index)], false);
        return row;
    }
};

TEST_F(BankListTest, StartsDisconnectedOnTheAmplifierBank)
{
    ASSERT_EQ(list.getNumRows(), 2);
    EXPECT_EQ(list.presetBank.value, PresetBank::MyAmpPresets);
    EXPECT_EQ(list.getSelectedRow(), 0);
    EXPECT_EQ(list.items[0]->title.value, "My Amp Presets");
    EXPECT_EQ(list.items[0]->statusText.value, "Disconnected");
    EXPECT_EQ(list.items[1]->title.value, "Factory Presets");
    EXPECT_TRUE(list.items[1]->toggle.value) << "auto-audition starts on";
    // Two is the first index past the two banks and has to throw instead of handing out a list.
    EXPECT_THROW(list.presetListViewModel(2), std::out_of_range);

    const auto ampRow = rowFor(0, true);
    EXPECT_EQ(ampRow->getTitleLabel().getText(), "My Amp Presets");
    EXPECT_EQ(ampRow->getStatusLabel().getText(), "Disconnected");
    EXPECT_TRUE(ampRow->getLamp().isVisible());
    EXPECT_FALSE(ampRow->getLamp().on.value);
    // The lamp covers 48 to 59, which leaves 4 pixels before the text at 63. The factory row's
    // text starts at 48 itself.
    EXPECT_EQ(ampRow->getStatusLabel().getX(), 63);
    EXPECT_EQ(ampRow->getLamp().getBounds(), juce::Rectangle<int>(48, 35, 11, 11));

    const auto factory = rowFor(1);
    EXPECT_EQ(factory->getStatusLabel().getText(), "Auto-Audition:");
    EXPECT_EQ(factory->getStatusLabel().getX(), 48);
    EXPECT_TRUE(factory->getToggle().isVisible());
    // The toggle's value is already on, but without an amplifier it cannot be operated.
    EXPECT_FALSE(factory->getToggle().isEnabled());
    EXPECT_EQ(factory->getToggle().getX(), factory->getStatusLabel().getRight() + 1);

    // The selected row's icon at full strength, the other's dimmed; the lamp is grey.
    EXPECT_FLOAT_EQ(ampRow->getIcon().getAlpha(), 1.0f);
    // With alpha kept in eight bits one step is about 0.0039, so the tolerance covers the
    // rounding.
    EXPECT_NEAR(factory->getIcon().getAlpha(), 0.63f, 0.005f);
}

TEST_F(BankListTest, ConnectingOnTheFactoryBankReturnsToTheAmplifierBankWithoutALoad)
{
    // The factory list fills in the background; the bank is chosen only once it has rows.
    ASSERT_TRUE(pumpUntil([&] { return !factoryList().items.empty(); }));
    clickBank(1);
    ASSERT_EQ(list.presetBank.value, PresetBank::FactoryPresets);

    auto amplifier = namedAmplifier();
    // The amplifier is already on slot 8 before it is attached, so a load of any other slot would
    // show in currentSlot().
    amplifier->setCurrent(8, false);
    attach(amplifier);
    ASSERT_TRUE(pumpUntil([&] { return list.presetBank.value == PresetBank::MyAmpPresets; }));
    // The bank has changed by now; draining lets a load posted along with it arrive before the
    // slot is read.
    drain();
    EXPECT_EQ((*amp)->currentSlot(), 8) << "returning to the bank loads nothing";
    EXPECT_EQ(list.getSelectedRow(), 0);
    EXPECT_EQ(list.items[0]->statusText.value, state.connectedDevice.value.displayName);
    // Without this check, two empty names would satisfy the comparison above.
    EXPECT_FALSE(list.items[0]->statusText.value.empty());
    EXPECT_TRUE(list.items[1]->connected.value);
}

TEST_F(BankListTest, ChoosingTheFactoryBankAuditionsItsSelectedRowOrRowZero)
{
    ASSERT_TRUE(pumpUntil([&] { return !factoryList().items.empty(); }));
    clickBank(1);
    EXPECT_EQ(chain.stagedPresetIndex(), 0) << "row 0 with the first rows";
    EXPECT_TRUE(recorder.waitUntil(
        [](const std::vector<AnalyticsRecorder::Event>& events)
        {
            // The whole recording is searched, because other events may stand before or after this
            // one.
            return std::any_of(events.begin(), events.end(),
                               [](const AnalyticsRecorder::Event& event)
                               { return event.path == "/v1/screen" && event.name == "Factory Presets"; });
        }))
        << "the screen event of the bank chosen";

    // Leaving the bank, selecting row 7 and coming back shows that the factory list's own
    // selection decides the audition, and that row 0 is only the fallback.
    clickBank(0);
    factoryList().select(7, false);
    clickBank(1);
    EXPECT_EQ(chain.stagedPresetIndex(), 7);
}

TEST_F(BankListTest, ChoosingTheAmplifierBankWhileDisconnectedLoadsNothing)
{
    ASSERT_TRUE(pumpUntil([&] { return !factoryList().items.empty(); }));
    clickBank(1);
    clickBank(0);
    EXPECT_EQ(list.presetBank.value, PresetBank::MyAmpPresets);
    // Offline, a load would reach the device's own model and report a chain for slot 0.
    drain();
    EXPECT_EQ(chain.activeIndex.value, -1);
}

TEST_F(BankListTest, ChoosingTheAmplifierBankWhileConnectedLoadsItsSelectedRow)
{
    attach();
    // The visit to the factory bank makes the later click on row 0 a real change of bank. Each
    // list keeps its own selection, so row 2 here has no part in the load expected below.
    factoryList().select(2, false);
    clickBank(1);
    ampList().select(14, false);
    clickBank(0);
    ASSERT_TRUE(pumpUntil([&] { return (*amp)->currentSlot() == 15; })) << "slot 14 is 15 on the wire";
}

TEST_F(BankListTest, AFrontPanelChangeReturnsToTheAmplifierBank)
{
    attach();
    // Auto-audition is off so that choosing the factory bank starts no audition, and the return
    // below is down to the front panel's report.
    chain.autoAudition.set(false);
    clickBank(1);
    ASSERT_EQ(list.presetBank.value, PresetBank::FactoryPresets);
    (*amp)->reportPresetLoaded(20);
    ASSERT_TRUE(pumpUntil([&] { return list.presetBank.value == PresetBank::MyAmpPresets; }));
    EXPECT_EQ(list.getSelectedRow(), 0);
}

TEST_F(BankListTest, TheToggleSwitchesAutoAuditionAndReportsEachChange)
{
    attach();
    const auto factory = rowFor(1);
    ASSERT_TRUE(factory->getToggle().isEnabled());
    EXPECT_EQ(factory->getToggle().getText(), "On");

    // Calling onClick directly runs the handler at once, so the results can be checked without
    // pumping messages; triggerClick would only post the click.
    factory->getToggle().onClick();
    EXPECT_FALSE(chain.autoAudition.value);
    EXPECT_EQ(factory->getToggle().getText(), "Off");
    factory->getToggle().onClick();
    EXPECT_TRUE(chain.autoAudition.value);
    EXPECT_EQ(factory->getToggle().getText(), "On");

    ASSERT_TRUE(recorder.waitForCount("Auto Audition Toggled", 2));
    const auto events = tracked("Auto Audition Toggled");
    // Fatal, because the next lines read both elements.
    ASSERT_EQ(events.size(), 2u);
    // The reports may arrive in either order; one for each change.
    std::multiset<std::string> states{events[0].at("state"), events[1].at("state")};
    EXPECT_EQ(states, (std::multiset<std::string>{"off", "on"}));
}

TEST_F(BankListTest, ADisconnectionDisablesTheToggleAndAReconnectionKeepsOneBinding)
{
    attach();
    const auto factory = rowFor(1);
    detach();
    EXPECT_FALSE(factory->getToggle().isEnabled());
    EXPECT_EQ(list.items[0]->statusText.value, "Disconnected");
    attach();
    EXPECT_TRUE(factory->getToggle().isEnabled());
    // The count is taken after one reconnection and compared after another. If connecting bound
    // the handler again, the count would grow and one click would run it more than once.
    const auto slots = list.items[1]->toggle.changed.slotCount();
    detach();
    attach();
    EXPECT_EQ(list.items[1]->toggle.changed.slotCount(), slots) << "bound once, not at every reconnection";
}

TEST(Timestamp, MidnightInUtcIsTwelveAm)
{
    const char* previous = std::getenv("TZ");
    // The value is copied before setenv, which may invalidate the pointer from getenv. Afterwards
    // the pointer serves only to tell whether the variable was set.
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Hour 0 is written as 12 AM. The next value is 47109 seconds, 13:05:09, which becomes
    // 01:05:09 PM.
    EXPECT_EQ(sevo::ui::formatTimestamp(0), "1970-01-01 12:00:00 AM");
    EXPECT_EQ(sevo::ui::formatTimestamp(13 * 3600 + 5 * 60 + 9), "1970-01-01 01:05:09 PM");
    // The current time cannot be predicted, so only its length is compared: 22 characters, which
    // holds if every field is padded.
    EXPECT_EQ(sevo::ui::nowTimestamp().size(), std::string("1970-01-01 12:00:00 AM").size());
    // The zone belongs to the whole process and would carry over into later tests. An unset
    // variable is removed again, since an empty TZ does not mean the same as none.
    if (previous != nullptr)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace
} // namespace kvex::test
