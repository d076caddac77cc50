// The header bar over the chain views and the preset header bar over the preset list: which
// buttons show in each state, the audition border, and stepping through the list shown.
#include "support/ShellTest.h"

#include "ui-support/GuiTest.h"
#include "ui/shell/HeaderBarComponent.h"
#include "ui/shell/PresetHeaderBarComponent.h"
#include "ui/toolkit/Palette.h"

namespace kvex::test
{
namespace
{

using sevo::ui::HeaderBarComponent;
using sevo::ui::Navigation;
using sevo::ui::PresetBank;
using sevo::ui::PresetHeaderBarComponent;

const juce::Colour auditionBorder{0xff2ac278};
const juce::Colour barBackground{0xff26282a};

class HeaderBarTest : public ShellTest
{
protected:
    HeaderBarTest() { bar.setSize(900, 76); }

    bool auditionShows(const juce::String& text, bool enabled)
    {
        return bar.getAuditionButton().isVisible() && bar.getAuditionButton().getButtonText() == text &&
               bar.getAuditionButton().isEnabled() == enabled;
    }

    HeaderBarComponent bar{navigation, chain, state, list, assets};
};

TEST_F(HeaderBarTest, DisconnectedSaveIsDisabledAuditionHiddenAndThePlayIconShown)
{
    EXPECT_FALSE(bar.saveButton.isEnabled());
    EXPECT_FALSE(bar.getAuditionButton().isVisible());
    EXPECT_TRUE(bar.getTitle().getPresetNumber().getPlayIcon().isVisible());
    EXPECT_FALSE(bar.getBackButton().isVisible());
    EXPECT_EQ(bar.getNextButton().getBounds(), juce::Rectangle<int>(836, 16, 44, 44));
    EXPECT_EQ(bar.getPreviousButton().getBounds(), juce::Rectangle<int>(788, 16, 44, 44));
    EXPECT_EQ(bar.getTitle().getBounds(), juce::Rectangle<int>(20, 23, 594, 30));
    const auto picture = sevo::test::paintToImage(bar);
    EXPECT_TRUE(sevo::test::pixelIs(picture, 0, 40, sevo::ui::Palette::chainBackground)) << "the divider";
    EXPECT_TRUE(sevo::test::pixelIs(picture, 450, 74, barBackground)) << "no border";
}

TEST_F(HeaderBarTest, AStagedFactoryPresetOffersAuditionAndAnAuditionMarksTheBar)
{
    attach();
    chain.autoAudition.set(false);
    chain.auditionFactoryPreset(3);
    ASSERT_TRUE(chain.previewing.value);
    EXPECT_TRUE(auditionShows("Audition", true));
    EXPECT_EQ(bar.getAuditionButton().getBounds(), juce::Rectangle<int>(594, 16, 110, 44));

    bar.getAuditionButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return chain.auditioning.value; }));
    EXPECT_TRUE(auditionShows("Auditioning...", false));
    EXPECT_EQ(bar.border.value, juce::BorderSize<int>(0, 0, 3, 0));
    EXPECT_EQ(bar.saveButton.getButtonText(), "Save As");
    EXPECT_TRUE(bar.saveButton.isEnabled());
    EXPECT_FALSE(bar.moreOptionsButton.isVisible());
    EXPECT_TRUE(bar.getTitle().getPresetNumber().getPlayIcon().isVisible());

    const auto picture = sevo::test::paintToImage(bar);
    for (int y : {73, 74, 75})
        EXPECT_TRUE(sevo::test::pixelIs(picture, 450, y, auditionBorder)) << "row " << y;
    EXPECT_TRUE(sevo::test::pixelIs(picture, 450, 72, barBackground));

    ASSERT_TRUE(recorder.waitForCount("Factory Preset Auditioned", 1));
    const auto reported = tracked("Factory Preset Auditioned");
    EXPECT_EQ(reported.front().at("audition_mode"), "manual");
    EXPECT_FALSE(reported.front().at("preset_name").empty());
}

TEST_F(HeaderBarTest, ASlotPresetSavesOnlyAfterAnEditAndOffersMoreOptions)
{
    attach();
    chain.loadPreset(4);
    ASSERT_TRUE(pumpUntil([&] { return chain.activeIndex.value == 4 && chain.isSlotPreset.value; }));
    chain.chainStateChanged.emit();
    EXPECT_EQ(bar.saveButton.getButtonText(), "Save");
    EXPECT_EQ(bar.saveButton.getProperties()["infoTitle"].toString(), "Save");
    EXPECT_FALSE(bar.saveButton.isEnabled());
    EXPECT_TRUE(bar.moreOptionsButton.isVisible());
    EXPECT_FALSE(bar.getAuditionButton().isVisible());
    EXPECT_TRUE(bar.getTitle().isVisible());
    EXPECT_EQ(bar.moreOptionsButton.getBounds(), juce::Rectangle<int>(740, 16, 44, 44));
    EXPECT_EQ(bar.saveButton.getBounds(), juce::Rectangle<int>(660, 16, 76, 44));

    (*amp)->reportPresetEdited(true);
    ASSERT_TRUE(pumpUntil([&] { return bar.saveButton.isEnabled(); }));
}

TEST_F(HeaderBarTest, DisconnectingDisablesSaveAndShowsThePlayIcon)
{
    attach();
    (*amp)->reportPresetEdited(true);
    ASSERT_TRUE(pumpUntil([&] { return bar.saveButton.isEnabled(); }));
    detach();
    EXPECT_FALSE(bar.saveButton.isEnabled());
    EXPECT_FALSE(bar.getAuditionButton().isVisible());
    EXPECT_TRUE(bar.getTitle().getPresetNumber().getPlayIcon().isVisible());
}

TEST_F(HeaderBarTest, ABankChangeOnTheSettingsPageDisablesTheBar)
{
    attach();
    navigation.view.set(Navigation::View::Settings);
    EXPECT_TRUE(bar.isEnabled());
    list.presetBank.set(PresetBank::FactoryPresets);
    EXPECT_FALSE(bar.isEnabled());
    EXPECT_FALSE(bar.getTitle().isVisible());
    EXPECT_FALSE(bar.getAuditionButton().isVisible());
}

TEST_F(HeaderBarTest, BackShowsOnlyOnTheDetailViewAndReturnsToTheOverview)
{
    navigation.view.set(Navigation::View::Detail);
    EXPECT_TRUE(bar.getBackButton().isVisible());
    EXPECT_EQ(bar.getBackButton().getBounds(), juce::Rectangle<int>(20, 16, 44, 44));
    EXPECT_EQ(bar.getTitle().getX(), 84);
    bar.getBackButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return navigation.view.value == Navigation::View::Overview; }));
    EXPECT_FALSE(bar.getBackButton().isVisible());
}

TEST_F(HeaderBarTest, PreviousAndNextWrapThroughTheListShown)
{
    attach();
    struct Case
    {
        int selected;
        bool next;
        int expected;
    };
    for (const auto& c :
         std::vector<Case>{{0, false, 59}, {59, true, 0}, {-1, true, 0}, {-1, false, 0}, {7, true, 8}})
    {
        auto& shown = list.currentPresetListViewModel();
        if (c.selected >= 0)
            shown.select(c.selected, false);
        else
            shown.setItems(shown.items, {});
        auto& button = c.next ? bar.getNextButton() : bar.getPreviousButton();
        button.triggerClick();
        EXPECT_TRUE(pumpUntil([&] { return shown.getSelectedRow() == c.expected; }))
            << (c.next ? "next" : "previous") << " from " << c.selected;
    }
}

class PresetHeaderBarTest : public ShellTest
{
protected:
    PresetHeaderBarTest() { header.setSize(300, 76); }

    // (New Preset, Reorder / Clear Presets, Done)
    std::tuple<bool, bool, bool> shown()
    {
        return {header.getNewPresetButton().isVisible(), header.getEditButton().isVisible(),
                header.getDoneButton().isVisible()};
    }

    PresetHeaderBarComponent header{list, assets};
};

TEST_F(PresetHeaderBarTest, TheBankAndTheEditModeDecideTheButtons)
{
    EXPECT_EQ(shown(), std::make_tuple(true, true, false));
    EXPECT_EQ(header.getEditButton().getBounds(), juce::Rectangle<int>(242, 16, 44, 44));
    EXPECT_EQ(header.getNewPresetButton().getBounds(), juce::Rectangle<int>(194, 16, 44, 44));
    EXPECT_EQ(header.getDoneButton().getBounds(), juce::Rectangle<int>(221, 16, 65, 44));

    header.getEditButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return ampList().editMode.value; }));
    EXPECT_EQ(shown(), std::make_tuple(false, false, true));

    ASSERT_TRUE(pumpUntil([&] { return !factoryList().items.empty(); }));
    clickBank(1);
    EXPECT_EQ(shown(), std::make_tuple(false, false, true)) << "the bank change waits for the posted update";
    drain();
    EXPECT_EQ(shown(), std::make_tuple(false, false, false)) << "factory while editing hides Done";
    clickBank(0);
    drain();
    EXPECT_EQ(shown(), std::make_tuple(false, false, true)) << "back on the amplifier's bank";

    header.getDoneButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return !ampList().editMode.value; }));
    EXPECT_EQ(shown(), std::make_tuple(true, true, false));

    // Edit mode switched elsewhere switches the bar as well.
    ampList().editMode.set(true);
    EXPECT_EQ(shown(), std::make_tuple(false, false, true));
    const auto picture = sevo::test::paintToImage(header);
    EXPECT_TRUE(sevo::test::pixelIs(picture, 10, 10, barBackground));
}

TEST_F(PresetHeaderBarTest, APostedBankChangeAfterTheBarIsGoneDoesNothing)
{
    auto gone = std::make_unique<PresetHeaderBarComponent>(list, assets);
    ASSERT_TRUE(pumpUntil([&] { return !factoryList().items.empty(); }));
    clickBank(1);
    gone.reset();
    drain();
    EXPECT_EQ(list.presetBank.value, PresetBank::FactoryPresets);
}

} // namespace
} // namespace kvex::test
