// How much memory the editor holds while a user browses: the test editor
// (release build) connected to a simulated amplifier whose 60 slots hold
// factory presets, paced at one report per 1 ms frame. Resident memory (VmRSS)
// and its peak (VmHWM) are printed after the sync, after 20 and 60 preset
// loads, after every screen has been opened (each effect's detail view, the
// factory bank, the settings page and its footswitch page; the backup page
// needs a signed-in account), and after a second round of all of it, which
// shows whether the figure stays flat. Not run by CI.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24"
//   build/release/benchmarks/app-editor/editor_memory_measure
//
// SEVO_SIM_EDITOR names another test editor than the build's.
#include "MeasuredEditor.h"

#include "support/DumpTree.h"
#include "support/FlowActions.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using namespace kvex::sevo;

constexpr int slotCount = 60;
constexpr int presetRowHeight = 44;
constexpr const char* emptySlotUnit = "DIRI_Passthru";

class Browse
{
public:
    explicit Browse(measure::MeasuredEditor& editor)
        : editor_(editor)
    {
    }

    // Slot 1 by a click on its row, the others by the header's "Next Preset"
    // button (a click needs no keyboard focus, which a busy editor may still be
    // moving when a key comes).
    bool loadEverySlot(int reportAfter)
    {
        for (int slot = 1; slot <= slotCount; ++slot)
        {
            const bool loaded =
                slot == 1 ? loadByClick(slot) : clickTitled("Next Preset") && waitForSlot(slot);
            if (!loaded)
                return fail("slot " + std::to_string(slot) + " never loaded");
            if (slot == reportAfter)
                editor_.printMemory(std::to_string(slot) + " presets loaded");
        }
        return true;
    }

    // From the last slot back to the first by the header's "Previous Preset"
    // button, each preset's effects opened in the detail view before the one
    // before it loads.
    bool visitEverySlotBackwards()
    {
        for (int slot = slotCount; slot >= 1; --slot)
        {
            if (!waitForSlot(slot))
                return fail("slot " + std::to_string(slot) + " never loaded");
            if (!openEveryDetailView() || (slot > 1 && !clickTitled("Previous Preset")))
                return false;
        }
        return true;
    }

    // Each effect of the current chain in the detail view, one after the other.
    bool openEveryDetailView()
    {
        const auto pictures = e2e::findShowing(editor_.dump()["window"], "EffectSkeuoComponent");
        std::vector<std::string> nodes;
        // An empty slot has no detail view.
        for (const auto& picture : pictures)
            if (!picture.nodeId.empty() && picture.unit != emptySlotUnit)
                nodes.push_back(picture.nodeId);
        for (const auto& node : nodes)
        {
            const auto picture = editor_.waitForSteady("EffectSkeuoComponent", node);
            if (!picture)
                return fail("no picture of " + node);
            if (!openDetailView(*picture))
                return fail("no detail view of " + node);
            if (!clickTitled("Back", "DrawableButton") ||
                !editor_.waitForSteady("EffectSkeuoComponent", node))
                return fail("no way back from the detail view of " + node);
        }
        return true;
    }

    // The factory bank, the settings page and its footswitch page; once opened, the settings page
    // shows the footswitch page again.
    bool openOtherScreens(bool again)
    {
        return clickTitled("Factory Presets", "DeviceListItem") &&
               waitForTitled("Factory Presets", "ListView") && clickTitled("Settings", "DeviceListItem") &&
               (again || clickTitled("Footswitch")) && waitForTitled("Footswitch Quick Access") &&
               clickTitled("My Amp Presets", "DeviceListItem") && waitForTitled("My Amp Presets", "ListView");
    }

private:
    bool fail(const std::string& what)
    {
        std::fprintf(stderr, "browse: %s (%s)\n", what.c_str(),
                     editor_.run().keepArtefacts("editor_memory_measure").c_str());
        return false;
    }

    // A click at the picture's top edge, clear of its knobs and switch; one that
    // lands while the overview is still laid out may miss: tried again then.
    bool openDetailView(const e2e::DumpedComponent& picture)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            e2e::clickPoint(picture.centreX(), picture.y + 6);
            const bool shown = editor_.run().waitForDump(
                [](const nlohmann::json& dump) {
                    return dump.contains("window") &&
                           !e2e::findShowing(dump["window"], "EffectDetailContainer").empty();
                },
                std::chrono::seconds(5));
            if (shown)
                return true;
        }
        return false;
    }

    bool waitForSlot(int slot, std::chrono::milliseconds limit = std::chrono::seconds(30))
    {
        return editor_.run().waitForDump(
            [slot](const nlohmann::json& dump)
            {
                const auto& device = e2e::simDevice(dump);
                return device.is_object() && device.value("currentSlot", 0) == slot;
            },
            limit);
    }

    // A click that lands while the list still scrolls may miss its row: tried
    // again then.
    bool loadByClick(int slot)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
            if (clickRow(slot - 1) && waitForSlot(slot, std::chrono::seconds(5)))
                return true;
        return false;
    }

    std::optional<e2e::Box> titled(const std::string& title, const std::string& className)
    {
        std::optional<e2e::Box> found;
        editor_.run().waitForDump(
            [&](const nlohmann::json& dump)
            {
                found = dump.contains("window") ? e2e::boxWithTitle(dump, title, className) : std::nullopt;
                return found.has_value() && !found->empty();
            });
        return found;
    }

    bool waitForTitled(const std::string& title, const std::string& className = {})
    {
        return titled(title, className).has_value() || fail("\"" + title + "\" never showed");
    }

    bool clickTitled(const std::string& title, const std::string& className = {})
    {
        const auto box = titled(title, className);
        if (!box)
            return fail("nothing titled \"" + title + "\" to click");
        e2e::click(*box);
        return true;
    }

    // Row `row` of the amplifier's list, wheeled into view first when it is not.
    bool clickRow(int row)
    {
        for (int attempt = 0; attempt < 30; ++attempt)
        {
            const auto dump = editor_.dump();
            const auto lists = e2e::findShowing(
                dump["window"],
                [](const nlohmann::json& node)
                {
                    return node.value("infoTitle", std::string()) == "My Amp Presets" &&
                           node.value("class", std::string()).find("ListView") != std::string::npos;
                });
            if (lists.empty())
                continue;
            if (const auto box = e2e::listRow(lists.front(), row, presetRowHeight))
            {
                e2e::click(*box);
                return true;
            }
            // The list's content moves as it scrolls: wheel towards the row.
            const auto view = e2e::boxOf(lists.front());
            const auto content = e2e::findShowing(
                lists.front(), [](const nlohmann::json& node)
                { return node.value("class", std::string()).find("IgnoredComponent") != std::string::npos; });
            const int top = content.empty() ? view.y : e2e::boxOf(content.front()).y;
            const bool below = top + row * presetRowHeight >= view.y + view.height;
            e2e::runTool({"xdotool", "mousemove", std::to_string(view.centreX()),
                          std::to_string(view.centreY()), "click", "--repeat", "3", below ? "5" : "4"});
        }
        return fail("row " + std::to_string(row) + " never came into view");
    }

    measure::MeasuredEditor& editor_;
};

} // namespace

int main()
{
    measure::MeasuredEditor editor({"0x37:factory"});
    if (!editor.waitUntilReady())
    {
        std::fprintf(stderr, "the editor never became ready\n");
        return 1;
    }
    editor.printMemory("synchronised");
    Browse browse(editor);
    bool done = browse.loadEverySlot(20);
    if (done)
        editor.printMemory("all 60 presets loaded");
    done = done && browse.openEveryDetailView() && browse.openOtherScreens(false);
    if (done)
        editor.printMemory("every screen opened");
    // A second round, each preset's effects in the detail view: the figure should
    // stay flat.
    done = done && browse.visitEverySlotBackwards();
    if (done)
        editor.printMemory("second round, every preset's effects in the detail view");
    done = done && browse.openOtherScreens(true);
    if (done)
        editor.printMemory("second round, every screen");
    return done && editor.run().quit() == 0 ? 0 : 1;
}
