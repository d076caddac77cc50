// The header bar over the chain views and the preset header bar over the preset list: which
// buttons show in each state, the audition border, and stepping through the list shown.
#include "support/ShellTest.h"

#include "application/ui/shell/HeaderBarComponent.h"
#include "application/ui/shell/PresetHeaderBarComponent.h"
#include "application/ui/toolkit/Palette.h"
#include "application/ui/toolkit/SevoLookAndFeel.h"
#include "ui-support/GuiTest.h"

#include <algorithm>
#include <cmath>

namespace kvex::test
{
namespace
{

using sevo::ui::HeaderBarComponent;
using sevo::ui::Navigation;
using sevo::ui::PresetBank;
using sevo::ui::PresetHeaderBarComponent;

// Written out instead of read from Palette, so these tests hold the bars to exact colours whatever
// the palette says.
const juce::Colour auditionBorder{0xff2ac278};
const juce::Colour barBackground{0xff26282a};

// Pixels of an icon's or a text's ink: clearly brighter than a button's fill and outline.
int inkIn(const juce::Image& picture, juce::Rectangle<int> area, const juce::Rectangle<int>& except = {})
{
    // Brightness is the largest channel: text of 0xff809699 has 0.6 and counts, a fill of
    // 0xff333333 has 0.2 and does not. The default exception is an empty rectangle, which contains
    // no pixel, so the whole area is counted.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (!except.contains(x, y) && sevo::test::pixelAt(picture, x, y).getBrightness() > 0.5f)
                ++count;
    return count;
}

// The relative luminance of the sRGB colour, as contrast ratios are taken.
double luminance(juce::Colour colour)
{
    // Channels are made linear before they are weighted: 0x33 is 0.2 and becomes about 0.033. The
    // weights add up to 1, so a grey has the luminance of its single channel value.
    const auto channel = [](juce::uint8 value)
    {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.getRed()) + 0.7152 * channel(colour.getGreen()) +
           0.0722 * channel(colour.getBlue());
}

double contrast(juce::Colour a, juce::Colour b)
{
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // is at least 1. The 0.05 keeps black from dividing by zero; white on black gives 1.05 / 0.05
    // = 21.
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The brightest pixel of the area (a button's text) against the pixel at its top-left corner (its
// fill, inside the outline).
double textContrast(const juce::Image& picture, juce::Rectangle<int> button)
{
    // The search starts from the fill, so a button without brighter text gives a contrast of 1.
    // Its margin of 4 pixels keeps the outline from being taken for text.
    const auto fill = sevo::test::pixelAt(picture, button.getX() + 3, button.getY() + 3);
    juce::Colour brightest = fill;
    for (int y = button.getY() + 4; y < button.getBottom() - 4; ++y)
        for (int x = button.getX() + 4; x < button.getRight() - 4; ++x)
        {
            const auto pixel = sevo::test::pixelAt(picture, x, y);
            if (luminance(pixel) > luminance(brightest))
                brightest = pixel;
        }
    return contrast(brightest, fill);
}

class HeaderBarTest : public ShellTest
{
protected:
    // The bounds expected in the tests below hold for this size only.
    HeaderBarTest() { bar.setSize(900, 76); }

    // Visibility, text and enabled state are checked together, since the button changes its text
    // and its enabled state when an audition starts.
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
    // The bar is laid out from the right: Next ends at 880, 20 pixels before the edge, and
    // Previous ends at 832, 4 pixels before Next. A top of 16 centres 44 pixels in a height of 76.
    EXPECT_EQ(bar.getNextButton().getBounds(), juce::Rectangle<int>(836, 16, 44, 44));
    EXPECT_EQ(bar.getPreviousButton().getBounds(), juce::Rectangle<int>(788, 16, 44, 44));
    EXPECT_EQ(bar.getTitle().getBounds(), juce::Rectangle<int>(20, 23, 594, 30));
    const auto picture = sevo::test::paintToImage(bar);
    EXPECT_TRUE(sevo::test::pixelIs(picture, 0, 40, sevo::ui::Palette::chainBackground)) << "the divider";
    EXPECT_TRUE(sevo::test::pixelIs(picture, 450, 74, barBackground)) << "no border";
}

TEST_F(HeaderBarTest, ChevronsStayInsideTheirButtonFrames)
{
    sevo::ui::SevoLookAndFeel lookAndFeel;
    bar.setLookAndFeel(&lookAndFeel);
    // The Back button shows only on the detail view, and its chevron is measured with the others.
    navigation.view.set(Navigation::View::Detail);
    ASSERT_TRUE(bar.getBackButton().isVisible());
    const auto picture = sevo::test::paintToImage(bar);
    for (auto* button : {&bar.getPreviousButton(), &bar.getNextButton(), &bar.getBackButton()})
    {
        const auto frame = button->getBounds();
        // For a frame of 44 by 44 this leaves a square of 28 by 28, which must hold ink, and a
        // ring 8 pixels wide, which must not. The outline runs through the ring but is too dark to
        // count.
        const auto inner = frame.reduced(8);
        EXPECT_GT(inkIn(picture, inner), 0)
            << "the chevron of " << button->getProperties()["infoTitle"].toString();
        EXPECT_EQ(inkIn(picture, frame, inner), 0)
            << "ink within 8 pixels of the frame of " << button->getProperties()["infoTitle"].toString();
    }
    // The bar belongs to the fixture and outlives the local look-and-feel, so it has to let go of
    // it before that is destroyed.
    bar.setLookAndFeel(nullptr);
}

// The Part's colours hold for both states (the button text on the button fill, at 30 % while
// disabled): enabled, the text stands out from its fill; disabled, it barely does.
TEST_F(HeaderBarTest, AnEnabledSaveStandsApartFromADisabledOne)
{
    sevo::ui::SevoLookAndFeel lookAndFeel;
    bar.setLookAndFeel(&lookAndFeel);
    attach();
    chain.loadPreset(4);
    ASSERT_TRUE(pumpUntil([&] { return chain.activeIndex.value == 4 && chain.isSlotPreset.value; }));
    // Emitted by hand once both values have settled, so that listeners read the finished state.
    chain.chainStateChanged.emit();
    ASSERT_FALSE(bar.saveButton.isEnabled());
    // Both measurements use the same button and the same method, so the enabled state is what sets
    // them apart.
    const double disabled = textContrast(sevo::test::paintToImage(bar), bar.saveButton.getBounds());

    (*amp)->reportPresetEdited(true);
    ASSERT_TRUE(pumpUntil([&] { return bar.saveButton.isEnabled(); }));
    const double enabled = textContrast(sevo::test::paintToImage(bar), bar.saveButton.getBounds());
    // The limit lies below the computed ratio because thin strokes blend with the fill at their
    // edges.
    EXPECT_GT(enabled, 3.5) << "0xff809699 on 0xff333333, 4.06:1 where the text is solid";
    // Text at 30 % over the fill comes to about 0xff4a5152, a contrast of roughly 1.6:1, which
    // leaves some room below the limit.
    EXPECT_LT(disabled, 1.8);
    bar.setLookAndFeel(nullptr);
}

TEST_F(HeaderBarTest, AStagedFactoryPresetOffersAuditionAndAnAuditionMarksTheBar)
{
    attach();
    // With auto-audition off, the preset is only staged and the button offers the audition.
    // Otherwise the step from staged to auditioning could not be seen.
    chain.autoAudition.set(false);
    chain.auditionFactoryPreset(3);
    ASSERT_TRUE(chain.previewing.value);
    EXPECT_TRUE(auditionShows("Audition", true));
    EXPECT_EQ(bar.getAuditionButton().getBounds(), juce::Rectangle<int>(594, 16, 110, 44));

    // The click is posted and the audition starts later, so the test waits for the chain's flag
    // before it looks at the bar.
    bar.getAuditionButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return chain.auditioning.value; }));
    EXPECT_TRUE(auditionShows("Auditioning...", false));
    EXPECT_EQ(bar.border.value, juce::BorderSize<int>(0, 0, 3, 0));
    EXPECT_EQ(bar.saveButton.getButtonText(), "Save As");
    EXPECT_TRUE(bar.saveButton.isEnabled());
    EXPECT_FALSE(bar.moreOptionsButton.isVisible());
    EXPECT_TRUE(bar.getTitle().getPresetNumber().getPlayIcon().isVisible());

    const auto picture = sevo::test::paintToImage(bar);
    // The border's third value is its bottom edge: 3 pixels of a bar 76 high are rows 73 to 75,
    // and row 72 above them must still be background.
    for (int y : {73, 74, 75})
        EXPECT_TRUE(sevo::test::pixelIs(picture, 450, y, auditionBorder)) << "row " << y;
    EXPECT_TRUE(sevo::test::pixelIs(picture, 450, 72, barBackground));

    ASSERT_TRUE(recorder.waitForCount("Factory Preset Auditioned", 1));
    const auto reported = tracked("Factory Preset Auditioned");
    // The audition was started with the button, so it is reported as manual.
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
    // These continue the row of buttons to the left with gaps of 4 pixels: More Options ends at
    // 784 before Previous at 788, and Save ends at 736 before More Options at 740.
    EXPECT_EQ(bar.moreOptionsButton.getBounds(), juce::Rectangle<int>(740, 16, 44, 44));
    EXPECT_EQ(bar.saveButton.getBounds(), juce::Rectangle<int>(660, 16, 76, 44));

    (*amp)->reportPresetEdited(true);
    // The edit is known only from the amplifier's report, which arrives through the message loop.
    ASSERT_TRUE(pumpUntil([&] { return bar.saveButton.isEnabled(); }));
}

TEST_F(HeaderBarTest, DisconnectingDisablesSaveAndShowsThePlayIcon)
{
    attach();
    (*amp)->reportPresetEdited(true);
    // Save has to be enabled first; otherwise finding it disabled after the disconnection would
    // prove nothing.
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
    // The settings page alone leaves the bar enabled, which shows that the bank change on that
    // page is what disables it.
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
    // The title moves from 20 to 84 to make room: Back ends at 64, and 20 pixels follow.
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
    // The list has 60 rows, so stepping back from 0 gives 59 and forward from 59 gives 0. With no
    // selection (-1) both directions go to row 0, and 7 to 8 is the plain step.
    for (const auto& c :
         std::vector<Case>{{0, false, 59}, {59, true, 0}, {-1, true, 0}, {-1, false, 0}, {7, true, 8}})
    {
        auto& shown = list.currentPresetListViewModel();
        if (c.selected >= 0)
            shown.select(c.selected, false);
        else
            shown.setItems(shown.items, {});
        // The list is refilled with its own items when a case starts without a selection. The
        // cases share one bar, so each must set its own starting row before the click.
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
        // Comparing the three together also catches a button that stays visible when another one
        // replaces it.
        return {header.getNewPresetButton().isVisible(), header.getEditButton().isVisible(),
                header.getDoneButton().isVisible()};
    }

    PresetHeaderBarComponent header{list, assets};
};

TEST_F(PresetHeaderBarTest, TheBankAndTheEditModeDecideTheButtons)
{
    EXPECT_EQ(shown(), std::make_tuple(true, true, false));
    // Edit ends at 286, 14 pixels before the edge of 300, and New Preset ends 4 pixels before it.
    // Done takes their place and ends at 286 too.
    EXPECT_EQ(header.getEditButton().getBounds(), juce::Rectangle<int>(242, 16, 44, 44));
    EXPECT_EQ(header.getNewPresetButton().getBounds(), juce::Rectangle<int>(194, 16, 44, 44));
    EXPECT_EQ(header.getDoneButton().getBounds(), juce::Rectangle<int>(221, 16, 65, 44));

    header.getEditButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return ampList().editMode.value; }));
    EXPECT_EQ(shown(), std::make_tuple(false, false, true));

    ASSERT_TRUE(pumpUntil([&] { return !factoryList().items.empty(); }));
    // The bank changes at once, but the bar follows in a posted update. The check before drain()
    // therefore sees the old buttons and the one after it the new.
    clickBank(1);
    EXPECT_EQ(shown(), std::make_tuple(false, false, true)) << "the bank change waits for the posted update";
    drain();
    EXPECT_EQ(shown(), std::make_tuple(false, false, false)) << "factory while editing hides Done";
    // The amplifier list stays in edit mode while the factory bank is shown, which is why Done
    // comes back with it.
    clickBank(0);
    drain();
    EXPECT_EQ(shown(), std::make_tuple(false, false, true)) << "back on the amplifier's bank";

    header.getDoneButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return !ampList().editMode.value; }));
    EXPECT_EQ(shown(), std::make_tuple(true, true, false));

    // Edit mode switched elsewhere switches the bar as well.
    ampList().editMode.set(true);
    // Checked without pumping: the bar follows the edit mode directly, unlike a change of bank.
    EXPECT_EQ(shown(), std::make_tuple(false, false, true));
    const auto picture = sevo::test::paintToImage(header);
    EXPECT_TRUE(sevo::test::pixelIs(picture, 10, 10, barBackground));
}

TEST_F(PresetHeaderBarTest, APostedBankChangeAfterTheBarIsGoneDoesNothing)
{
    // A second bar beside the fixture's own, so that it can be destroyed on its own while its
    // update is still queued.
    auto gone = std::make_unique<PresetHeaderBarComponent>(list, assets);
    ASSERT_TRUE(pumpUntil([&] { return !factoryList().items.empty(); }));
    clickBank(1);
    // Destroyed between the posting and the delivery, so drain() runs the queued update with its
    // bar gone. The bank chosen must stand all the same.
    gone.reset();
    drain();
    EXPECT_EQ(list.presetBank.value, PresetBank::FactoryPresets);
}

} // namespace
} // namespace kvex::test
