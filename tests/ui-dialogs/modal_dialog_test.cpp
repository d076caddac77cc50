/*
 * Checks how ModalDialogComponent lays itself out for the texts and icon it is given, and how
 * later updates reach it. The optional button and detail text decide the size, while an icon
 * decides whether the ring is seen. Status text goes through the message loop, so that test pumps
 * before it expects the new words.
 */
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/ModalDialogComponent.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <optional>

namespace kvex::sevo::ui
{
namespace
{
TEST(ModalDialogComponent, SizeFollowsWhatItShows)
{
    struct Case
    {
        const char* what;
        std::optional<std::string> secondary;
        std::optional<std::string> detail;
        int width;
        int height;
    };
    // Detail text widens the dialog to 408 only when there is no secondary button; with both, the
    // size is that of the button alone, 240 by 300.
    const std::vector<Case> cases{
        {"status only", std::nullopt, std::nullopt, 240, 240},
        {"empty texts count as absent", std::string(), std::string(), 240, 240},
        {"detail text", std::nullopt, std::string("Do not unplug the amplifier."), 408, 408},
        {"secondary button", std::string("Cancel"), std::nullopt, 240, 300},
        {"both: the button decides", std::string("Cancel"), std::string("Details"), 240, 300},
    };
    for (const auto& c : cases)
    {
        ModalDialogComponent dialog("Updating", nullptr, c.secondary, c.detail);
        EXPECT_EQ(dialog.getWidth(), c.width) << c.what;
        EXPECT_EQ(dialog.getHeight(), c.height) << c.what;
        // The ring is 69 wide and 34 is half of that rounded down, so its left edge is at 86 for a
        // width of 240 and at 170 for 408.
        EXPECT_EQ(dialog.getProgressRing().getBounds(), juce::Rectangle<int>(c.width / 2 - 34, 61, 69, 69))
            << c.what;
        EXPECT_EQ(dialog.getStatusLabel().getBounds(), juce::Rectangle<int>(0, 150, c.width, 30)) << c.what;
        EXPECT_EQ(dialog.getStatusLabel().getText(), "Updating");
        // An empty string counts as no button, the same as nullopt.
        const bool hasSecondary = c.secondary && !c.secondary->empty();
        EXPECT_EQ(dialog.getSecondaryButton().isVisible(), hasSecondary) << c.what;
        if (hasSecondary)
        {
            EXPECT_TRUE(dialog.getSecondaryButton().isRegisteredForShortcut(
                juce::KeyPress(juce::KeyPress::escapeKey)));
            EXPECT_EQ(dialog.getSecondaryButton().getCommandID(), DialogResult::secondary);
        }
        const bool hasDetail = c.detail && !c.detail->empty();
        EXPECT_EQ(dialog.getDetailText().isVisible(), hasDetail) << c.what;
        if (hasDetail)
        {
            // 64 on either side of 280 makes 408, so the text is centred in the wide layout.
            EXPECT_EQ(dialog.getDetailText().getBounds(), juce::Rectangle<int>(64, 256, 280, 72));
            EXPECT_EQ(dialog.getDetailText().getText(), juce::String(*c.detail));
            EXPECT_TRUE(dialog.getDetailText().isReadOnly());
            EXPECT_FALSE(dialog.getDetailText().isEnabled());
        }
    }
}

TEST(ModalDialogComponent, AnIconTakesThePlaceOfTheRing)
{
    ModalDialogComponent withIcon("Done", std::make_unique<juce::DrawableRectangle>(), std::nullopt,
                                  std::nullopt);
    EXPECT_TRUE(withIcon.getStatusIcon().isVisible());
    EXPECT_FALSE(withIcon.getProgressRing().isVisible());
    // The hidden ring is still laid out, which is why its bounds can stand for the icon's place.
    EXPECT_EQ(withIcon.getStatusIcon().getBounds(), withIcon.getProgressRing().getBounds());

    ModalDialogComponent withRing("Working", nullptr, std::nullopt, std::nullopt);
    EXPECT_FALSE(withRing.getStatusIcon().isVisible());
    EXPECT_TRUE(withRing.getProgressRing().isVisible());
    // Progress can be read back at once, with no pumping, unlike the status text in the next test.
    withRing.setProgress(0.25);
    EXPECT_DOUBLE_EQ(withRing.getProgressRing().getProgress(), 0.25);
}

TEST(ModalDialogComponent, StatusTextArrivesThroughTheMessageLoop)
{
    ModalDialogComponent dialog("Connecting", nullptr, std::nullopt, std::nullopt);
    dialog.setStatusText("Saving");
    EXPECT_EQ(dialog.getStatusLabel().getText(), "Connecting") << "posted, not set at once";
    ASSERT_TRUE(test::pumpUntil([&] { return dialog.getStatusLabel().getText() == "Saving"; }));
}

} // namespace
} // namespace kvex::sevo::ui
