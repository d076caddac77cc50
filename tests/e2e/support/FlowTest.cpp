/*
 * Drives the editor's real window for a test. Each helper reads state from a JSON dump that the
 * editor writes, works out a point on the display from it, and sends mouse or key input through
 * outside tools. Waits go through waitForDump, with waitForWindow and waitForDevice narrowing it
 * to the window tree or one simulated amplifier. start() must come first, since nearly all helpers
 * go through the run it creates. Helpers that return a value report failure without stopping the
 * test and hand back an empty result, while void ones use ASSERT, which ends only the helper
 * itself.
 */
#include "support/FlowTest.h"

#include "support/DumpTree.h"

#include <array>
#include <optional>

namespace kvex::sevo::e2e
{
namespace
{

// Row heights in pixels turn a row number into a position: row 3 of the preset list begins 3 * 44
// = 132 px below the top of the list's content.
constexpr int presetRowHeight = 44;
constexpr int slotRowHeight = 44;

// Centres of the menu bar's titles from its left edge, as the window's font lays them out.
constexpr std::array<int, 3> menuTitleOffsets{18, 55, 97};

} // namespace

void FlowTest::TearDown()
{
    // The run is still alive here, since the fixture's members are destroyed only after TearDown.
    // It is empty when start() never got as far as creating it, so it is tested first.
    if (run && HasFailure() && !artefactsKept)
        ADD_FAILURE() << run->keepArtefacts(currentTestName());
}

void FlowTest::quitEditor()
{
    // The screenshot has to be taken before quit(), while there is still a window to show.
    if (HasFailure() && !artefactsKept)
    {
        // Set so that TearDown doesn't collect a second time, when the editor has gone. A failure
        // that first arises below, such as a bad exit code, leaves it false and TearDown then
        // collects.
        artefactsKept = true;
        ADD_FAILURE() << run->keepArtefacts(currentTestName());
    }
    // For the record: every flow's memory and longest message-thread pause at its end.
    reportFigures(*run);
    // quit() returns an optional, and an empty one is unequal to 0, so an editor that gives no
    // exit code fails here too.
    EXPECT_EQ(run->quit(), 0);
}

// With a row at x 0, y 88, 300 wide and 44 high, the handle lies at x 271, y 88 + 22 - 6 = 104,
// and ends 16 px short of the row's right edge.
Box FlowTest::dragHandleOf(const Box& row)
{
    // The row's handle: 13 px square, 29 px in from its right edge, centred in its height.
    return Box{row.x + row.width - 29, row.y + row.height / 2 - 6, 13, 13};
}

void FlowTest::start(const std::vector<std::string>& devices)
{
    // The seed goes to disk before the run is created, because creating the run starts the editor.
    // Changes to the seed after this point are not written by this call.
    seed.write();
    run.emplace(devices);
    ASSERT_TRUE(run->waitForMainWindow());
    // Without an amplifier there is no preset list and no connection message to wait for, so the
    // main window is enough.
    if (devices.empty())
        return;
    ASSERT_TRUE(waitForWindow(
        [](const nlohmann::json& dump)
        {
            const auto list = findShowing(
                dump["window"],
                [](const nlohmann::json& node)
                {
                    return node.value("infoTitle", std::string()) == "My Amp Presets" &&
                           node.value("class", std::string()).find("ListView") != std::string::npos;
                });
            // Both halves are needed: the list can show before the overview has drawn its first
            // effect picture, and later helpers click on either.
            return !list.empty() && showingCountOf(dump, "EffectSkeuoComponent") > 0;
        }));
    // The "Connected" confirmation goes by itself; a click before it has gone only ends it.
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump) { return dump.value("modal", -1) == 0; }));
}

// The condition runs once for each dump until it holds, so it may see many states. It is never
// called while the device is missing from the dump.
bool FlowTest::waitForDevice(const std::function<bool(const nlohmann::json&)>& condition, std::size_t index)
{
    return run->waitForDump(
        [&](const nlohmann::json& dump)
        {
            const auto& device = simDevice(dump, index);
            return device.is_object() && condition(device);
        });
}

// The check for "window" comes first because conditions index dump["window"] on a const object,
// and nlohmann::json leaves a missing key undefined there instead of adding it.
bool FlowTest::waitForWindow(const std::function<bool(const nlohmann::json&)>& condition)
{
    return run->waitForDump([&](const nlohmann::json& dump)
                            { return dump.contains("window") && condition(dump); });
}

Box FlowTest::waitForTitled(const std::string& title, const std::string& className)
{
    std::optional<Box> found;
    const bool shown = waitForWindow(
        [&](const nlohmann::json& dump)
        {
            found = boxWithTitle(dump, title, className);
            // A component can be in the tree before it has been given a size; an empty box has no
            // useful centre to click, so the wait goes on.
            return found.has_value() && !found->empty();
        });
    EXPECT_TRUE(shown) << "\"" << title << "\" never showed";
    return found.value_or(Box{});
}

Box FlowTest::rowOf(const std::string& listTitle, int row, int rowHeight)
{
    std::optional<Box> found;
    // At most 30 looks, each on a new dump, since the list's position changes after every turn of
    // the wheel. A list that isn't showing yet uses up a look as well.
    for (int attempt = 0; attempt < 30 && !found; ++attempt)
    {
        run->waitForDump([](const nlohmann::json& fresh) { return fresh.contains("window"); });
        const auto lists =
            findShowing(run->dump()["window"],
                        [&](const nlohmann::json& node)
                        {
                            return node.value("infoTitle", std::string()) == listTitle &&
                                   node.value("class", std::string()).find("ListView") != std::string::npos;
                        });
        if (lists.empty())
            continue;
        found = listRow(lists.front(), row, rowHeight);
        if (!found)
        {
            // Wheel the list towards the row, then look again.
            const auto view = boxOf(lists.front());
            const auto content = findShowing(
                lists.front(), [](const nlohmann::json& node)
                { return node.value("class", std::string()).find("IgnoredComponent") != std::string::npos; });
            // The content's top moves up past the view's top as the list scrolls, so it serves as
            // the origin for row positions; without a content component the list counts as
            // unscrolled.
            const int top = content.empty() ? view.y : boxOf(content.front()).y;
            // With the view at y 100, 300 high and unscrolled, row 9 starts at 100 + 9 * 44 = 496,
            // past the bottom at 400, so the wheel turns down (button 5). Otherwise it turns up
            // (button 4).
            const bool below = top + row * rowHeight >= view.y + view.height;
            runTool({"xdotool", "mousemove", std::to_string(view.centreX()), std::to_string(view.centreY()),
                     "click", "--repeat", "3", below ? "5" : "4"});
        }
    }
    EXPECT_TRUE(found.has_value()) << "row " << row << " of \"" << listTitle << "\" never came into view";
    return found.value_or(Box{});
}

Box FlowTest::presetRow(int row)
{
    return rowOf("My Amp Presets", row, presetRowHeight);
}

nlohmann::json FlowTest::waitForDialog(const std::string& className)
{
    return waitForDialog(className, [](const nlohmann::json&) { return true; });
}

nlohmann::json FlowTest::waitForDialog(const std::string& className,
                                       const std::function<bool(const nlohmann::json&)>& condition)
{
    nlohmann::json found;
    EXPECT_TRUE(waitForWindow(
        [&](const nlohmann::json& dump)
        {
            const auto dialogs = findShowing(
                dump["window"], [&](const nlohmann::json& node)
                { return node.value("class", std::string()).find(className) != std::string::npos; });
            if (dialogs.empty())
                return false;
            // Stored before the condition is tried, so a wait that times out still returns the
            // last matching dialog seen; it stays null when none ever showed.
            found = dialogs.front();
            return condition(found);
        }))
        << className << " never showed";
    return found;
}

std::optional<Box> FlowTest::partWithText(const nlohmann::json& tree, const std::string& text)
{
    // The text must match exactly, and the first match in the tree's order wins, so pass a subtree
    // when a caption appears more than once.
    const auto parts = findShowing(tree, [&](const nlohmann::json& node)
                                   { return node.value("text", std::string()) == text; });
    if (parts.empty())
        return std::nullopt;
    return boxOf(parts.front());
}

void FlowTest::press(const nlohmann::json& tree, const std::string& caption)
{
    // Looks only in the tree it is given and doesn't wait, so the click lands where the part was
    // when that dump was taken.
    const auto button = partWithText(tree, caption);
    ASSERT_TRUE(button.has_value()) << "no \"" << caption << "\" showing";
    click(*button);
}

bool FlowTest::waitForNoDialog()
{
    // The default of -1 keeps a dump without the "modal" figure from passing as one with no
    // dialog.
    return waitForWindow([](const nlohmann::json& dump) { return dump.value("modal", -1) == 0; });
}

std::optional<nlohmann::json> FlowTest::waitForDialogShown(const std::string& text)
{
    std::optional<nlohmann::json> found;
    run->waitForDump(
        [&](const nlohmann::json& dump)
        {
            // Reads the harness's list of dialogs put up so far instead of the window tree, so a
            // dialog that closed between two dumps is still found. The first match is returned,
            // which may be an earlier dialog with the same text.
            const auto harness = dump.find("harness");
            if (harness == dump.end() || !harness->contains("dialogsShown"))
                return false;
            for (const auto& dialog : (*harness)["dialogsShown"])
                for (const char* key : {"title", "heading", "message"})
                    if (dialog.value(key, std::string()) == text)
                    {
                        found = dialog;
                        return true;
                    }
            return false;
        });
    return found;
}

nlohmann::json FlowTest::currentGain()
{
    nlohmann::json value;
    waitForDevice(
        [&](const nlohmann::json& device)
        {
            // The preset arrives as a string inside the device record. The last reading is what
            // the caller gets, so after a timeout the result may not be a number.
            value = ampParameter(device.value("currentPreset", std::string()), "gain");
            return value.is_number();
        });
    return value;
}

bool FlowTest::waitForCurrentGain(const std::function<bool(double)>& condition)
{
    return waitForDevice(
        [&](const nlohmann::json& device)
        {
            const auto value = ampParameter(device.value("currentPreset", std::string()), "gain");
            // The type is checked first because get<double>() throws on a value that is not a
            // number.
            return value.is_number() && condition(value.get<double>());
        });
}

void FlowTest::turnTheGainUp(double from)
{
    const auto dump = run->dump();
    const auto amps = findShowing(dump["window"], [](const nlohmann::json& node)
                                  { return node.value("id", std::string()) == "amp"; });
    ASSERT_FALSE(amps.empty());
    click(boxOf(amps.front()));
    // The knob is taken where two dumps in a row show it: the detail view may still be laid out.
    std::optional<Box> laidOut;
    // Declared outside the condition so that the position found in the last dump is still there
    // for the drag.
    Box knob;
    ASSERT_TRUE(waitForWindow(
        [&](const nlohmann::json& fresh)
        {
            const auto details =
                findShowing(fresh["window"],
                            [](const nlohmann::json& node) {
                                return node.value("class", std::string()).find("EffectDetailContainer") !=
                                       std::string::npos;
                            });
            if (details.empty())
                return false;
            const auto knobs = findShowing(details.front(), [](const nlohmann::json& node)
                                           { return node.value("id", std::string()) == "corvane_knob"; });
            if (knobs.empty())
                return false;
            knob = boxOf(knobs.front());
            // The first dump that shows the knob can't pass, as laidOut is still empty; it only
            // sets the box the next dump is compared with.
            const bool steady = laidOut && laidOut->x == knob.x && laidOut->y == knob.y &&
                                laidOut->width == knob.width && laidOut->height == knob.height;
            laidOut = knob;
            return steady && !knob.empty();
        }));
    // Dragging up means a smaller y, hence minus 60 px. The rise is then checked with a margin:
    // from 0.5, the gain has to read above 0.55.
    ASSERT_TRUE(run->drag(knob.centreX(), knob.centreY(), knob.centreX(), knob.centreY() - 60));
    ASSERT_TRUE(waitForCurrentGain([from](double value) { return value > from + 0.05; }));
    // The drag's values may still be on their way: the edit is done once two dumps in a row agree.
    nlohmann::json previous;
    // previous starts as null, which equals no number, so at least two readings are needed before
    // the value counts as settled.
    ASSERT_TRUE(waitForDevice(
        [&](const nlohmann::json& device)
        {
            const auto value = ampParameter(device.value("currentPreset", std::string()), "gain");
            const bool settled = value.is_number() && value == previous;
            previous = value;
            return settled;
        }));
}

void FlowTest::chooseMenuItem(int menuIndex, int item)
{
    std::optional<Box> bar;
    waitForWindow(
        [&](const nlohmann::json& dump)
        {
            bar = boxOfClass(dump, "MenuBarComponent");
            return bar.has_value();
        });
    ASSERT_TRUE(bar.has_value()) << "no menu bar";
    // The titles are found by fixed offsets from the bar's left edge: with the bar at x 0, index 1
    // clicks at x 55. An index outside 0 to 2 makes at() throw.
    clickPoint(bar->x + menuTitleOffsets.at(static_cast<std::size_t>(menuIndex)), bar->centreY());
    ASSERT_TRUE(waitUntil([] { return !windowsNamed("menu").empty(); })) << "the menu did not open";
    // The first Down reaches the first entry, so item 0 takes one press and item 2 takes three,
    // followed by Return.
    std::vector<std::string> keys(static_cast<std::size_t>(item) + 1, "Down");
    keys.push_back("Return");
    pressKeys(keys);
    ASSERT_TRUE(waitUntil([] { return windowsNamed("menu").empty(); })) << "the menu did not close";
}

void FlowTest::loadRow(int row)
{
    click(presetRow(row));
    // Rows count from 0 and slots from 1, so row 3 waits for slot 4. The default of 0 can never
    // match a row.
    ASSERT_TRUE(waitForDevice([row](const nlohmann::json& device)
                              { return device.value("currentSlot", 0) == row + 1; }));
}

void FlowTest::chooseSlotRow(const nlohmann::json& dialog, int row)
{
    const auto lists =
        findShowing(dialog, [](const nlohmann::json& node)
                    { return node.value("class", std::string()).find("ListView") != std::string::npos; });
    ASSERT_FALSE(lists.empty()) << "no slot list in the dialog";
    // Unlike rowOf, this doesn't scroll: the row has to be in view in the dialog as it was dumped.
    const auto box = listRow(lists.front(), row, slotRowHeight);
    ASSERT_TRUE(box.has_value()) << "row " << row << " of the slot list is not in view";
    click(*box);
}

void FlowTest::typeName(const nlohmann::json& dialog, const std::string& name)
{
    const auto fieldNamed = [&](const std::string& fieldName)
    {
        const auto fields = findShowing(dialog, [&](const nlohmann::json& node)
                                        { return node.value("name", std::string()) == fieldName; });
        return fields.empty() ? std::optional<Box>() : std::optional<Box>(boxOf(fields.front()));
    };
    const auto line1 = fieldNamed("line1_field");
    const auto line2 = fieldNamed("line2_field");
    ASSERT_TRUE(line1 && line2) << "no two-line name field";
    click(*line2);
    pressKeys({"ctrl+a", "BackSpace"});
    click(*line1);
    pressKeys({"ctrl+a", "BackSpace"});
    typeText(name);
}

std::optional<DumpedComponent> FlowTest::openDetailKnob(const std::string& nodeId,
                                                        const std::string& parameterId)
{
    std::optional<DumpedComponent> picture;
    const bool shown = waitForWindow(
        [&](const nlohmann::json& dump)
        {
            const auto found = findShowing(dump["window"], "EffectSkeuoComponent", nodeId);
            if (!found.empty())
                picture = found.front();
            return picture.has_value();
        });
    // EXPECT with an explicit return, as gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(shown) << "no picture of " << nodeId;
    if (!shown)
        return std::nullopt;
    // At its top edge, clear of its knobs and switch.
    clickPoint(picture->centreX(), picture->y + 6);
    std::optional<DumpedComponent> knob;
    EXPECT_TRUE(waitForWindow(
        [&](const nlohmann::json& dump)
        {
            if (findShowing(dump["window"], "EffectDetailContainer").empty())
                return false;
            // The detail view's knob is the larger of the two for the parameter (the sidebar has one).
            for (const auto& found : findShowing(dump["window"], "Knob", parameterId))
                if (!knob || found.width > knob->width)
                    knob = found;
            return knob.has_value();
        }))
        << "no detail view with a knob for " << parameterId;
    return knob;
}

void FlowTest::typeIntoKnob(const std::string& nodeId, const std::string& parameterId,
                            const std::string& text)
{
    const auto knob = openDetailKnob(nodeId, parameterId);
    ASSERT_TRUE(knob.has_value());
    // A double click, its two presses 80 ms apart, opens the value field. Typing must wait for
    // that field, or the keys would go to whatever has the focus.
    runTool({"xdotool", "mousemove", std::to_string(knob->centreX()), std::to_string(knob->centreY()),
             "click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(waitForWindow([](const nlohmann::json& dump)
                              { return !findShowing(dump["window"], "TextEditor").empty(); }))
        << "the knob's value field did not open";
    // Selects the old value so that the typed text replaces it.
    pressKeys({"ctrl+a"});
    typeText(text);
    pressKeys({"Return"});
}

void FlowTest::typeIntoKnobUntilHeld(const std::string& nodeId, const std::string& parameterId,
                                     const std::string& text, double expected)
{
    typeIntoKnob(nodeId, parameterId, text);
    // A failed ASSERT inside typeIntoKnob returns only from that call, so it has to be checked
    // here before waiting for a value that was never typed.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(run->waitForDump(
        [&](const nlohmann::json& dump)
        {
            return near(nodeParameter(currentPresetOf(dump), nodeId, parameterId), expected) &&
                   simDevice(dump).value("currentEdited", false);
        }))
        << parameterId << " " << nodeParameter(currentPresetOf(run->dump()), nodeId, parameterId);
}

bool FlowTest::waitForSlotName(int slot, const std::string& name)
{
    return waitForDevice(
        [&](const nlohmann::json& device)
        {
            const auto names = slotNames(device);
            // The size test guards the index: slot 3 needs at least three names and reads index 2.
            // Slots start at 1.
            return static_cast<int>(names.size()) >= slot &&
                   names[static_cast<std::size_t>(slot - 1)] == name;
        });
}

nlohmann::json FlowTest::slotPreset(int slot)
{
    const auto dump = run->dump();
    const auto& presets = simDevice(dump)["presets"];
    // Each preset is held as JSON text inside the dump, so it is parsed a second time. A slot
    // beyond the list makes at() throw.
    return nlohmann::json::parse(presets.at(static_cast<std::size_t>(slot - 1)).get<std::string>());
}

} // namespace kvex::sevo::e2e
