/*
 * Checks the box that shows a preset's number and the header title that puts a preset name beside
 * such a box. Tests set observable properties and read the effect at once, as a painted colour, a
 * label's text, visibility or bounds. The colour rule is written out a second time here, as a
 * function of four flag bits, and compared with the painted box for all sixteen combinations.
 */
#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/HeaderPresetTitle.h"
#include "application/ui/toolkit/PresetNumber.h"
#include "support/InCodeResources.h"
#include "support/RepaintCounter.h"
#include "ui-support/GuiTest.h"

#include "sevo-sdk/model/PresetName.h"
#include "sevo-sdk/model/PresetNameQZ.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using kvex::sevo::ui::AssetCatalog;
using kvex::sevo::ui::HeaderPresetTitle;
using kvex::sevo::ui::ObservableProperty;
using kvex::sevo::ui::PresetNumber;
using namespace kvex::sevo::test;

const juce::Colour grey{0xffaaaaaa};
const juce::Colour green{0xff2ac278};
const juce::Colour red{0xffd52b1e};
const juce::Colour blue{0xff0054de};

// The four flags as bits: edited 1, auditioning 2, greyed 4, active 8.
juce::Colour expectedColour(unsigned flags)
{
    const bool edited = flags & 1u;
    const bool auditioning = flags & 2u;
    const bool greyed = flags & 4u;
    const bool active = flags & 8u;
    // The order of these checks sets the priority: grey beats green, and green beats red. Flags 8
    // give blue, 9 red, 11 green and 12 grey.
    if (greyed || !active)
    {
        return grey;
    }
    if (auditioning)
    {
        return green;
    }
    return edited ? red : blue;
}

class PresetNumberTest : public testing::Test
{
protected:
    PresetNumberTest()
    {
        // A juce::Component that is hidden or has no area ignores repaint requests, so both are
        // set before any repaints are counted.
        number.setSize(PresetNumber::preferredWidth, PresetNumber::preferredHeight);
        number.setVisible(true);
    }

    std::array<ObservableProperty<bool>*, 4> flags()
    {
        // The order must match the bits in expectedColour: entry 0 is bit 1, entry 1 is bit 2,
        // entry 2 is bit 4 and entry 3 is bit 8.
        return {&number.edited, &number.auditioning, &number.greyed, &number.active};
    }

    // Declared before the number, which is built from it and is destroyed first.
    AssetCatalog catalog{kvex::test::widgetResources(0)};
    PresetNumber number{catalog};
};

TEST_F(PresetNumberTest, EveryFlagCombinationPaintsItsColourReachedByChangingOneFlag)
{
    // A Gray-code walk: each combination differs from the one before in a single flag, so every
    // colour change must come from that one flag's repaint.
    for (unsigned step = 1; step <= 16; ++step)
    {
        // n ^ (n >> 1) turns 1, 2, 3 into 1, 3, 2. Step 16 wraps to 0, so the walk ends with all
        // flags off, the state it also assumes at the start.
        const unsigned gray = (step % 16) ^ ((step % 16) >> 1);
        const unsigned previous = ((step - 1) % 16) ^ (((step - 1) % 16) >> 1);
        // The exclusive or leaves just the bit that changed: from 1 to 3 it is 2, which is entry
        // 1.
        const unsigned changed = gray ^ previous;
        const int flagIndex = changed == 1 ? 0 : changed == 2 ? 1 : changed == 4 ? 2 : 3;

        int repaints = 0;
        {
            // The inner scope ends the counting before the box is painted for the pixel checks, so
            // only the flag change is counted.
            kvex::test::RepaintCounter counter(number);
            flags()[static_cast<size_t>(flagIndex)]->set((gray & changed) != 0);
            repaints = counter.count();
        }
        // A repaint is expected even when the colour stays the same, as when edited changes while
        // active is off.
        EXPECT_GE(repaints, 1) << "flag " << flagIndex << " changed without a repaint";

        const juce::Image picture = paintToImage(number);
        EXPECT_TRUE(pixelIs(picture, 4, 15, expectedColour(gray))) << "flags " << gray;
        EXPECT_TRUE(pixelIs(picture, 18, 0, juce::Colours::black)) << "outline";
    }
}

TEST_F(PresetNumberTest, ActiveFalseIsGreyWhateverTheOtherFlags)
{
    number.edited.set(true);
    number.auditioning.set(true);
    // active has not been set yet, so this also relies on it starting as false.
    EXPECT_EQ(number.getBoxColour(), grey);
    number.active.set(true);
    EXPECT_EQ(number.getBoxColour(), green) << "auditioning wins over edited";
}

TEST_F(PresetNumberTest, IndexShowsTheOneBasedNumberWithTwoDigits)
{
    // Numbers are padded to two digits but not cut, so index 99 shows 100. A negative index shows
    // nothing.
    const std::pair<int, const char*> cases[] = {{59, "60"}, {0, "01"}, {8, "09"}, {99, "100"}, {-1, ""}};
    number.index.set(3);
    for (const auto& [index, text] : cases)
    {
        number.index.set(index);
        EXPECT_EQ(number.getNumberLabel().getText(), text) << index;
    }
}

TEST_F(PresetNumberTest, PlayIconReplacesTheNumber)
{
    number.index.set(4);
    EXPECT_TRUE(number.getNumberLabel().isVisible());
    EXPECT_FALSE(number.getPlayIcon().isVisible());

    number.showPlayIcon(true);
    EXPECT_FALSE(number.getNumberLabel().isVisible());
    EXPECT_TRUE(number.getPlayIcon().isVisible());
    EXPECT_EQ(number.getPlayIcon().getBounds(), juce::Rectangle<int>(9, 5, 20, 20));

    number.showPlayIcon(false);
    EXPECT_TRUE(number.getNumberLabel().isVisible());
    EXPECT_FALSE(number.getPlayIcon().isVisible());
}

TEST(HeaderPresetTitleTest, ShowsThePresetNameInCapitalsBesideTheNumber)
{
    AssetCatalog catalog{kvex::test::widgetResources(0)};
    HeaderPresetTitle title(catalog);
    title.setSize(300, 30);
    EXPECT_EQ(title.getTitleLabel().getText(), "");

    title.presetName.set(
        std::make_shared<kvex::sevo::interface::PresetName>("Warm Drive", "WARM    DRIVE   "));
    // The single space shows that the title is the first text in capitals, not the padded second
    // one.
    EXPECT_EQ(title.getTitleLabel().getText(), "WARM DRIVE");
    EXPECT_EQ(title.getPresetNumber().getBounds(), juce::Rectangle<int>(0, 0, 37, 30));
    // The title starts 8 pixels after the number, at 37 + 8 = 45, and takes the remaining 300 - 45
    // = 255.
    EXPECT_EQ(title.getTitleLabel().getBounds(), juce::Rectangle<int>(45, 0, 255, 30));

    title.presetName.set(nullptr);
    EXPECT_EQ(title.getTitleLabel().getText(), "");
}

} // namespace
