// Undo and redo of an edit to the loaded preset, from the Edit menu and from the shortcuts: the
// amplifier ends with the value each step leaves.
#include "support/FlowTest.h"

#include <gtest/gtest.h>

using namespace kvex::sevo::e2e;

namespace
{

constexpr const char* family = "kestrin-qz";

class FlowPresetsUndoTest : public FlowTest
{
protected:
    void SetUp() override
    {
        seed.setPreset(0, 1, ownPreset(family, 1, "MINE ONE"));
        start({"0x37"});
        ASSERT_FALSE(HasFatalFailure());
        original = currentGain();
    }

    nlohmann::json original;
};

TEST_F(FlowPresetsUndoTest, TheShortcutsUndoAndRedoAnEdit)
{
    ASSERT_TRUE(original.is_number());
    turnTheGainUp(original.get<double>());
    ASSERT_FALSE(HasFatalFailure());
    const auto edited = currentGain().get<double>();

    pressKeys({"ctrl+z"});
    EXPECT_TRUE(waitForCurrentGain([this](double value) { return value == original.get<double>(); }));
    pressKeys({"ctrl+shift+z"});
    EXPECT_TRUE(waitForCurrentGain([edited](double value) { return value == edited; }));
    quitEditor();
}

TEST_F(FlowPresetsUndoTest, TheEditMenuUndoesAndRedoesAnEdit)
{
    ASSERT_TRUE(original.is_number());
    turnTheGainUp(original.get<double>());
    ASSERT_FALSE(HasFatalFailure());
    const auto edited = currentGain().get<double>();

    // Undo is the Edit menu's first enabled entry; once the one edit is undone Undo is greyed out
    // and Redo is the first enabled one.
    chooseMenuItem(1, 0);
    EXPECT_TRUE(waitForCurrentGain([this](double value) { return value == original.get<double>(); }));
    chooseMenuItem(1, 0);
    EXPECT_TRUE(waitForCurrentGain([edited](double value) { return value == edited; }));
    quitEditor();
}

} // namespace
