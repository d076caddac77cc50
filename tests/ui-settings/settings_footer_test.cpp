/*
 * Lays the footer out at a fixed 320 by 52, then checks the text of its labels, the pixels it
 * paints, and the request that a click on the licensing button sends through the settings model.
 */
#include "support/Ink.h"
#include "support/SettingsRig.h"

#include "application/support/AppInfo.h"
#include "application/ui/settings/SettingsFooter.h"
#include "application/ui/toolkit/Fonts.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace settingstest
{
namespace
{
using kvex::sevo::test::paintToImage;
using kvex::sevo::test::pumpUntil;

TEST(SettingsFooterTest, FourLinesOfIdentityAndTheLicensingLink)
{
    SettingsRig rig;
    kvex::sevo::ui::SettingsFooter footer(*rig.settings);
    footer.setBounds(0, 0, 320, 52);

    using kvex::sevo::ui::AppInfo;
    // The bytes \xc2\xae are UTF-8 for the registered sign, so the string has to go through
    // fromUTF8: juce::String's plain char constructor expects ASCII.
    EXPECT_EQ(footer.line(0).getText(),
              juce::String::fromUTF8(
                  (AppInfo::applicationName() + "\xc2\xae version " + AppInfo::buildString()).c_str()));
    EXPECT_EQ(footer.line(1).getText(),
              juce::String::fromUTF8(
                  ("Copyright \xc2\xa9 " + AppInfo::copyrightYear() + " " + AppInfo::companyName()).c_str()));
    EXPECT_EQ(footer.line(2).getText(), "All rights reserved.");
    const auto linkFont = kvex::sevo::ui::bodyFont11Underlined();
    // A fractional text width is rounded up, since cutting it down could clip the last letter.
    EXPECT_EQ(footer.licensingButton().getWidth(),
              static_cast<int>(std::ceil(linkFont.getStringWidthFloat("Licensing"))));

    const auto picture = paintToImage(footer);
    keepPicture(picture, "footer");
    const juce::Colour none(0x00000000);
    for (int line = 0; line < 4; ++line)
    {
        SCOPED_TRACE(line);
        // Four lines of 13 pixels fill the height exactly: the last covers y 39 to 51.
        EXPECT_TRUE(hasInk(picture, {0, line * 13, 320, 13}, none));
        EXPECT_EQ(footer.getChildComponent(0)->getChildComponent(line)->getY(), line * 13);
    }
    // The bottom left pixel stays transparent, so the ink found above is not just a filled
    // background.
    EXPECT_FALSE(hasInk(picture, {0, 52 - 1, 1, 1}, none));

    int requests = 0;
    kvex::sevo::ui::ScopedConnection connection =
        rig.settings->licensingRequested.connect([&] { ++requests; });
    footer.licensingButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return requests > 0; }));
    ASSERT_TRUE(deliverPosted());
    EXPECT_EQ(requests, 1);
}

} // namespace
} // namespace settingstest
