/*
 * Tests the USB gain row on a settings model connected to the simulated amplifier: its layout and
 * painting, drags that send a gain, and reports that come back. Values that travel through the
 * amplifier are awaited with pumpUntil. Requests are counted from a mark taken before the action,
 * so those sent while connecting stay out of the count.
 */
#include "support/Ink.h"
#include "support/SettingsRig.h"

#include "application/ui/settings/UsbGainRow.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace settingstest
{
namespace
{
using kvex::sevo::test::pumpUntil;
using kvex::sevo::ui::UsbGainRow;

class UsbGainRowTest : public ::testing::Test
{
protected:
    // The row is built only after the connection has filled the model. If connecting fails, the
    // fatal assertion ends SetUp and the test body is not run.
    void SetUp() override
    {
        ASSERT_TRUE(rig.connect());
        row = std::make_unique<UsbGainRow>(*rig.settings);
        row->setBounds(0, 0, 500, 64);
    }

    // Requests of one kind the amplifier received after `mark`.
    std::size_t gainSetsSince(std::size_t mark) const
    {
        const auto received = rig.sim->receivedMessages();
        return static_cast<std::size_t>(
            std::count_if(received.begin() + static_cast<std::ptrdiff_t>(mark), received.end(),
                          [](const CorvaneMessageQZ& m) { return m.has_usbgainset(); }));
    }

    // Every request sent before this one has reached the amplifier once it returns true.
    bool settle()
    {
        // The tuner request gives the wait something to count even when the row itself has sent
        // nothing.
        const auto mark = rig.sim->receivedCount();
        rig.settings->setTunerActive(false);
        return deliverPosted() && rig.waitForRequests(mark);
    }

    // Leaves the drag open, so a test can act in the middle of it and must call sliderDragEnded
    // itself. The synchronous notification reaches the slider's listeners before this returns.
    void drag(double to)
    {
        row->sliderDragStarted(&row->slider());
        row->slider().setValue(to, juce::sendNotificationSync);
    }

    SettingsRig rig;
    std::unique_ptr<UsbGainRow> row;
};

TEST_F(UsbGainRowTest, LabelsAndLayout)
{
    EXPECT_EQ(row->minimumLabel().getText(), "-15.0");
    EXPECT_EQ(row->maximumLabel().getText(), "+15.0");
    EXPECT_EQ(row->unitLabel().getText(), "dB");
    EXPECT_EQ(row->titleLabel().getText(), "USB Gain Level");
    // Horizontal positions count from the right edge of the 500 pixel row, so the slider starts at
    // 262. Its top at 20 centres 24 pixels in a height of 64.
    EXPECT_EQ(row->slider().getBounds(), juce::Rectangle<int>(500 - 238, 32 - 12, 100, 24));
    EXPECT_EQ(row->valueLabel().getBounds(), juce::Rectangle<int>(500 - 87, 18, 46, 24));
    EXPECT_EQ(row->minimumLabel().getX(), 500 - 270);
    EXPECT_EQ(row->maximumLabel().getX(), 500 - 136);
    EXPECT_EQ(row->unitLabel().getX(), 500 - 31);
    EXPECT_DOUBLE_EQ(row->slider().getMinimum(), -15.0);
    EXPECT_DOUBLE_EQ(row->slider().getMaximum(), 15.0);
    EXPECT_DOUBLE_EQ(row->slider().getInterval(), 0.5);

    row->setGain(2.5f);
    const auto picture = kvex::sevo::test::paintToImage(*row);
    keepPicture(picture, "usb_gain_row");
    // The thumb is white; the limits and the unit are drawn on the title's baseline.
    EXPECT_TRUE(hasInk(picture, row->slider().getBounds(), juce::Colour(0xff2b2f30)));
    for (auto* label : {&row->minimumLabel(), &row->maximumLabel(), &row->unitLabel()})
    {
        // None of these texts has a descender, so the last inked row lies just above the baseline;
        // one row either way is accepted.
        const auto end = lowestInkRow(picture, label->getBounds(), juce::Colour(0xff2b2f30));
        ASSERT_TRUE(end.has_value());
        EXPECT_NEAR(*end, row->titleBaseline() - 1, 1);
    }
}

TEST_F(UsbGainRowTest, ADragToTheMinimumSendsMinusFifteen)
{
    const auto mark = rig.sim->receivedCount();
    drag(-15.0);
    row->sliderDragEnded(&row->slider());

    ASSERT_TRUE(pumpUntil([&] { return rig.sim->usbGain() == -15.0f; }));
    // A drag may send more than one request, so only the lower bound is checked.
    EXPECT_GE(gainSetsSince(mark), 1u);
    ASSERT_TRUE(pumpUntil([&] { return row->valueLabel().getText() == "-15.0"; }));
}

TEST_F(UsbGainRowTest, AReportDuringTheDragChangesOnlyTheText)
{
    drag(-15.0);
    // The amplifier's answer to the drag's value first, then a report of its own.
    ASSERT_TRUE(pumpUntil([&] { return row->valueLabel().getText() == "-15.0"; }));
    rig.reportUsbGain(-3.0f);

    ASSERT_TRUE(pumpUntil([&] { return row->valueLabel().getText() == "-3.0"; }));
    // The thumb stays where the user holds it, while the text already shows the amplifier's value.
    EXPECT_DOUBLE_EQ(row->slider().getValue(), -15.0);
    EXPECT_TRUE(row->isDragging());
    row->sliderDragEnded(&row->slider());
    EXPECT_FALSE(row->isDragging());
}

TEST_F(UsbGainRowTest, AReportOutsideADragMovesTheSliderAndSendsNothing)
{
    const auto mark = rig.sim->receivedCount();
    rig.reportUsbGain(0.0f);
    ASSERT_TRUE(pumpUntil([&] { return row->valueLabel().getText() == "+0.0"; }));
    rig.reportUsbGain(2.5f);
    ASSERT_TRUE(pumpUntil([&] { return row->valueLabel().getText() == "+2.5"; }));
    EXPECT_DOUBLE_EQ(row->slider().getValue(), 2.5);

    // The slider's posted change notification arrives outside a drag.
    ASSERT_TRUE(settle());
    EXPECT_EQ(gainSetsSince(mark), 0u);
}

TEST_F(UsbGainRowTest, DisabledRowDimsTheSlider)
{
    // Half strength becomes 127 or 128 of 255, which is 0.498 or 0.502, both inside the tolerance.
    row->setEnabled(false);
    // Components keep their alpha in eight bits.
    EXPECT_NEAR(row->slider().getAlpha(), 0.5f, 0.01f);
    row->setEnabled(true);
    EXPECT_FLOAT_EQ(row->slider().getAlpha(), 1.0f);
}

} // namespace
} // namespace settingstest
