// The two navigation columns: the arrow keys of the bank list, the Settings row as part of the bank
// choice, the preset list that follows the bank, and the list backgrounds.
#include "support/ShellTest.h"

#include "application/ui/shell/MainNavBar.h"
#include "application/ui/shell/PresetNavBar.h"
#include "application/ui/toolkit/Palette.h"
#include "ui-support/GuiTest.h"

namespace kvex::test
{
namespace
{

using sevo::ui::MainNavBar;
using sevo::ui::Navigation;
using sevo::ui::PresetBank;
using sevo::ui::PresetNavBar;

// Both bars share the fixture's navigation and bank list, so one call to clickBank or showSettings
// must show up in each of them. As members of the derived class they are destroyed before the
// fixture's models.
class NavBarTest : public ShellTest
{
protected:
    NavBarTest()
    {
        // The pixel positions and bounds in the background test follow from these sizes.
        mainNav.setSize(220, 600);
        presetNav.setSize(300, 600);
    }

    MainNavBar mainNav{navigation, list, assets};
    PresetNavBar presetNav{navigation, list, assets};
};

TEST_F(NavBarTest, DownInTheBankListStepsThroughThePresetsAndKeepsTheBank)
{
    attach();
    // A step with no row selected lands on row 0, so the test waits until row 0 is selected; down
    // then has to give row 1.
    ASSERT_TRUE(pumpUntil([&] { return ampList().getSelectedRow() == 0; }));
    std::vector<std::pair<int, bool>> steps;
    sevo::ui::ScopedConnection watch = ampList().selectedRowChanged.connect(
        [&](int row, bool, bool fromKeyboard) { steps.emplace_back(row, fromKeyboard); });

    EXPECT_TRUE(mainNav.getBankList().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(list.presetBank.value, PresetBank::MyAmpPresets);
    // This is the row in the bank list. The arrow key belongs to that list but moves the selection
    // in the preset list, so the bank stays at row 0.
    EXPECT_EQ(list.getSelectedRow(), 0);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), std::make_pair(1, true)) << "the next preset, from the keyboard";
    // The amplifier counts slots from 1, so 1 here is still row 0: selecting row 1 has not loaded
    // anything yet.
    EXPECT_EQ((*amp)->currentSlot(), 1) << "the delayed load is the root view's";

    EXPECT_TRUE(mainNav.getBankList().keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(steps.back(), std::make_pair(0, true));
    // Returning false for an unused key lets JUCE offer it to the parent component.
    EXPECT_FALSE(mainNav.getBankList().keyPressed(juce::KeyPress('a')));
}

TEST_F(NavBarTest, SettingsHidesThePresetHeaderAndDeselectsBothBanks)
{
    mainNav.showSettings();
    EXPECT_EQ(navigation.view.value, Navigation::View::Settings);
    // With the bank selection empty, the click on bank 0 further down counts as a change.
    EXPECT_TRUE(list.getSelection().isEmpty());
    EXPECT_TRUE(mainNav.getSettingsRow().selected.value);
    EXPECT_FALSE(presetNav.getHeader().isVisible());
    EXPECT_EQ(mainNav.getSettingsRow().getTitleLabel().getText(), "Settings");
    EXPECT_EQ(mainNav.getSettingsRow().getProperties()["infoTitle"].toString(), "Settings");

    clickBank(0);
    ASSERT_TRUE(pumpUntil([&] { return navigation.view.value == Navigation::View::Overview; }));
    EXPECT_FALSE(mainNav.getSettingsRow().selected.value);
    EXPECT_TRUE(presetNav.getHeader().isVisible());
}

TEST_F(NavBarTest, ABankClickOnTheDetailViewReturnsToTheOverview)
{
    ASSERT_TRUE(pumpUntil([&] { return !factoryList().items.empty(); }));
    navigation.view.set(Navigation::View::Detail);
    clickBank(1);
    ASSERT_TRUE(pumpUntil([&] { return navigation.view.value == Navigation::View::Overview; }));
    // The view may switch before the preset panel has changed its model, so the queue is emptied
    // before the model is compared.
    drain();
    EXPECT_EQ(presetNav.getPresetList().getModel(), &factoryList()) << "the preset panel follows the bank";
    EXPECT_EQ(presetNav.getPresetList().getProperties()["infoTitle"].toString(), "Factory Presets");
    clickBank(0);
    drain();
    EXPECT_EQ(presetNav.getPresetList().getModel(), &ampList());
    EXPECT_EQ(presetNav.getPresetList().getProperties()["infoTitle"].toString(), "My Amp Presets");
}

TEST_F(NavBarTest, BothListsShowTheListBackgroundFromTheFirstFrame)
{
    // Painted without running the message loop, so the colours must already be set by construction
    // and layout.
    const auto banks = sevo::test::paintToImage(mainNav);
    EXPECT_TRUE(sevo::test::pixelIs(banks, 100, 300, sevo::ui::Palette::listBackground));
    // Column 219 is the last of 220. The border takes it, which leaves the Settings row 219 wide;
    // at 60 high it starts at 600 - 60 = 540.
    EXPECT_TRUE(sevo::test::pixelIs(banks, 219, 300, sevo::ui::Palette::border)) << "the right border";
    EXPECT_EQ(mainNav.getSettingsRow().getBounds(), juce::Rectangle<int>(0, 540, 219, 60));
    const auto presets = sevo::test::paintToImage(presetNav);
    EXPECT_TRUE(sevo::test::pixelIs(presets, 100, 300, sevo::ui::Palette::listBackground));
    EXPECT_TRUE(sevo::test::pixelIs(presets, 10, 10, juce::Colour(0xff26282a))) << "the preset header";
    EXPECT_EQ(presetNav.getHeader().getHeight(), 76);
}

TEST_F(NavBarTest, APostedRefreshAfterTheBarsAreGoneDoesNothing)
{
    auto bars = std::make_unique<PresetNavBar>(navigation, list, assets);
    auto banks = std::make_unique<MainNavBar>(navigation, list, assets);
    ASSERT_TRUE(pumpUntil([&] { return !factoryList().items.empty(); }));
    navigation.view.set(Navigation::View::Detail);
    clickBank(1);
    // The message loop has not run since the click, so whatever the click posted is still queued
    // when these two bars are destroyed.
    bars.reset();
    banks.reset();
    // The remaining bars still act on the same change.
    ASSERT_TRUE(pumpUntil([&] { return navigation.view.value == Navigation::View::Overview; }));
}

} // namespace
} // namespace kvex::test
