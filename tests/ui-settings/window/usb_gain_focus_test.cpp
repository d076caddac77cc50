/*
 * Checks how the gain row treats a new gain while its value label is being edited. The row goes on
 * the desktop because a component must be showing to take the keyboard focus. No amplifier is
 * connected; setGain stands in for a report.
 */
#include "application/model/PresetBankModel.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"

#include "application/ui/settings/Settings.h"
#include "application/ui/settings/UsbGainRow.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

namespace settingstest
{
namespace
{
using kvex::sevo::test::pumpUntil;

// While the user types in the value label, a report moves only the slider.
TEST(UsbGainFocusTest, AReportWhileTheValueLabelHasFocusKeepsItsText)
{
    kvex::sevo::interface::SevoDeviceConnectionManager manager;
    kvex::sevo::ui::PresetBankModel bank(manager);
    kvex::sevo::ui::Settings settings(manager, bank);
    kvex::sevo::ui::UsbGainRow row(settings);
    row.setBounds(0, 0, 500, 64);
    row.addToDesktop(0);
    row.setVisible(true);
    ASSERT_TRUE(pumpUntil([&] { return row.isShowing(); }));

    row.setGain(1.0f);
    ASSERT_EQ(row.valueLabel().getText(), "+1.0");
    row.valueLabel().setEditable(true);
    row.valueLabel().showEditor();
    // The focus sits in the label's text editor, a child component, hence the true that includes
    // children.
    ASSERT_TRUE(pumpUntil([&] { return row.valueLabel().hasKeyboardFocus(true); }));

    row.setGain(-3.0f);

    EXPECT_EQ(row.valueLabel().getText(), "+1.0");
    EXPECT_DOUBLE_EQ(row.slider().getValue(), -3.0);

    // True discards what the editor holds, so the label is still at +1.0 when the next gain
    // arrives.
    row.valueLabel().hideEditor(true);
    row.setGain(-4.5f);
    EXPECT_EQ(row.valueLabel().getText(), "-4.5");
    row.removeFromDesktop();
}

} // namespace
} // namespace settingstest
