#pragma once

#include "support/DumpTree.h"
#include "support/FlowActions.h"
#include "support/FlowRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvex::sevo::e2e
{

// A user flow's test: the run it starts, its seed, and what a failed run keeps (screenshot, log).
class FlowTest : public testing::Test
{
protected:
    void TearDown() override;

    // Starts the editor over the amplifiers with the seed as written so far, and waits until the
    // window is up and, with an amplifier attached, its presets are listed.
    void start(const std::vector<std::string>& devices);

    // Quits the editor as the desktop does and expects a clean exit; a flow that failed before keeps
    // its screenshot and log first, while the window still shows what went wrong.
    void quitEditor();
    // Where the handle that drags row `row` of the amplifier list lies (shown in reorder mode).
    static Box dragHandleOf(const Box& row);

    // Waits until the simulated device `index` of a fresh dump satisfies the condition.
    bool waitForDevice(const std::function<bool(const nlohmann::json&)>& condition, std::size_t index = 0);
    bool waitForWindow(const std::function<bool(const nlohmann::json&)>& condition);
    // A component with the info title, waited for until it shows.
    Box waitForTitled(const std::string& title, const std::string& className = {});
    // Row `row` of the amplifier preset list, scrolled into view by the wheel when it is not.
    Box presetRow(int row);
    // Row `row` of a showing list view with the info title, rows `rowHeight` high.
    Box rowOf(const std::string& listTitle, int row, int rowHeight);
    // The first showing component whose class holds `className` (a dialog, a page), waited for.
    nlohmann::json waitForDialog(const std::string& className);
    // The same, waited for until the dialog also satisfies the condition.
    nlohmann::json waitForDialog(const std::string& className,
                                 const std::function<bool(const nlohmann::json&)>& condition);
    // The first showing part of `tree` that shows the text (a caption, a label).
    static std::optional<Box> partWithText(const nlohmann::json& tree, const std::string& text);
    // Clicks the part of `tree` with the caption.
    void press(const nlohmann::json& tree, const std::string& caption);
    // Waits until no dialog is up.
    bool waitForNoDialog();
    // Waits until the root view has put up a dialog (of any kind, one that goes by itself too)
    // whose title, heading or message is `text`; the record of it (title, heading, message).
    std::optional<nlohmann::json> waitForDialogShown(const std::string& text);
    // The amplifier parameter "gain" of the first amplifier's current preset, once it reads.
    nlohmann::json currentGain();
    bool waitForCurrentGain(const std::function<bool(double)>& condition);
    // Opens the amplifier in the detail view and turns its first knob up by dragging; returns once
    // the amplifier holds a gain above `from` and the drag's values have settled.
    void turnTheGainUp(double from);
    // Opens the window's menu `menuIndex` (0 File, 1 Edit, 2 Help) and chooses its `item`-th
    // enabled entry by the keyboard, as a user may.
    void chooseMenuItem(int menuIndex, int item);
    // Clicks amplifier list row `row` and waits until the amplifier has loaded that slot.
    void loadRow(int row);

    // Clicks row `row` (from 0) of the slot list inside a dialog.
    void chooseSlotRow(const nlohmann::json& dialog, int row);
    // Types the name into a dialog's two-line name field: both lines cleared, then written from
    // line 1 on (what line 1 cannot take goes on to line 2).
    void typeName(const nlohmann::json& dialog, const std::string& name);

    // Opens the node's detail view from its picture in the overview and returns the parameter's
    // knob there; nothing (after a failure) when either never showed.
    std::optional<DumpedComponent> openDetailKnob(const std::string& nodeId, const std::string& parameterId);
    // The same, then types `text` into the knob's value field, ended with Return.
    void typeIntoKnob(const std::string& nodeId, const std::string& parameterId, const std::string& text);
    // The same, then waits until the amplifier's current preset holds `expected` there, marked edited.
    void typeIntoKnobUntilHeld(const std::string& nodeId, const std::string& parameterId,
                               const std::string& text, double expected);
    // Waits until slot `slot` (from 1) of the first amplifier holds a preset named `name`.
    bool waitForSlotName(int slot, const std::string& name);
    // The preset document slot `slot` (from 1) of the first amplifier holds now.
    nlohmann::json slotPreset(int slot);

    SimSeed seed;
    bool artefactsKept = false;
    std::optional<FlowRun> run;
};

} // namespace kvex::sevo::e2e
