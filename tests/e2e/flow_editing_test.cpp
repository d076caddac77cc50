// Editing the current preset as a user does it, with the simulated amplifier holding the factory
// presets: the detail view of an effect, the slot menu, knob drags and typed values, bypass and
// removal, and shortcuts that a dialog in front must hold back.
#include "support/DumpTree.h"
#include "support/FlowRun.h"
#include "support/Screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace kvex::sevo::e2e;

namespace
{

// The first factory preset of the guitar family: an overdrive in the "stomp" slot.
constexpr const char* stompNode = "stomp";
constexpr const char* stompUnit = "DIRI_MildOverdrive";
constexpr const char* driveParameter = "drive";
constexpr double factoryDrive = 0.35;

// A parameter of a node of the simulated amplifier's current preset; NaN when it has none.
double simulatorParameter(const nlohmann::json& dump, const std::string& nodeId,
                          const std::string& parameterId)
{
    const auto node = presetNode(currentPresetOf(dump), nodeId);
    if (!node || !node->contains("dspUnitParameters"))
        return std::nan("");
    const auto& parameters = (*node)["dspUnitParameters"];
    const auto value = parameters.find(parameterId);
    if (value == parameters.end())
        return std::nan("");
    return value->is_boolean() ? (value->get<bool>() ? 1.0 : 0.0) : value->get<double>();
}

std::string simulatorUnit(const nlohmann::json& dump, const std::string& nodeId)
{
    const auto node = presetNode(currentPresetOf(dump), nodeId);
    return node ? node->value("CorvaneId", std::string()) : std::string();
}

bool near(double a, double b)
{
    return std::abs(a - b) < 1e-3;
}

class FlowEditingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        run.emplace(std::vector<std::string>{"0x37:factory"});
        ASSERT_TRUE(run->waitForMainWindow());
        ASSERT_TRUE(run->waitForSync());
        // The "Connected" confirmation goes by itself; a click before it has gone only ends it.
        ASSERT_TRUE(
            run->waitForDump([](const nlohmann::json& dump) { return dump.value("modal", -1) == 0; }));
        ASSERT_EQ(simulatorUnit(run->dump(), stompNode), stompUnit);
    }

    void TearDown() override
    {
        if (run && HasFailure())
            ADD_FAILURE() << run->keepArtefacts(
                testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + std::string(".") +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        if (run)
        {
            reportFigures(*run);
            EXPECT_EQ(run->quit(), 0);
        }
    }

    // The picture of a node in the overview (or wherever it shows first).
    std::optional<DumpedComponent> picture(const std::string& nodeId, const nlohmann::json& dump) const
    {
        const auto found = findShowing(dump["window"], "EffectSkeuoComponent", nodeId);
        if (found.empty())
            return std::nullopt;
        return found.front();
    }

    // A knob of the detail view: the larger of the knobs for the parameter (the sidebar shows a
    // small one too).
    std::optional<DumpedComponent> detailKnob(const std::string& parameterId,
                                              const nlohmann::json& dump) const
    {
        std::optional<DumpedComponent> largest;
        for (const auto& knob : findShowing(dump["window"], "Knob", parameterId))
            if (!largest || knob.width > largest->width)
                largest = knob;
        return largest;
    }

    bool detailShowing(const nlohmann::json& dump) const
    {
        return dump.contains("window") && !findShowing(dump["window"], "EffectDetailContainer").empty();
    }

    // Clicks the node's picture in the overview, at its top edge (clear of its knobs and switch),
    // and waits for the detail view.
    void openDetail(const std::string& nodeId)
    {
        const auto shown = picture(nodeId, run->dump());
        ASSERT_TRUE(shown);
        clickAt(shown->centreX(), shown->y + 6);
        ASSERT_TRUE(run->waitForDump([this](const nlohmann::json& dump) { return detailShowing(dump); }));
    }

    // Drags the detail view's knob by `pixels` (up when positive) and waits until the knob has come
    // to rest (the editor may still be taking in the drag when the mouse is let go) and the amplifier
    // holds what it shows. Returns that value.
    double dragKnob(const std::string& parameterId, int pixels)
    {
        const auto knob = detailKnob(parameterId, run->dump());
        EXPECT_TRUE(knob);
        if (!knob)
            return std::nan("");
        EXPECT_TRUE(run->drag(knob->centreX(), knob->centreY(), knob->centreX(), knob->centreY() - pixels));
        return settledValue(parameterId, knob->value);
    }

    // Waits until the editor has taken in the whole drag (the button is up again) with the knob
    // moved off `from`, and the amplifier holds what the knob shows.
    double settledValue(const std::string& parameterId, double from)
    {
        double shown = std::nan("");
        EXPECT_TRUE(run->waitForDump(
            [&](const nlohmann::json& dump)
            {
                const auto now = detailKnob(parameterId, dump);
                shown = now ? now->value : std::nan("");
                return !dump.value("mouseButtonDown", true) && !near(shown, from) &&
                       near(simulatorParameter(dump, stompNode, parameterId), shown);
            }));
        return shown;
    }

    std::optional<FlowRun> run;
};

TEST_F(FlowEditingTest, ClickingAnEffectOpensItsDetailView)
{
    openDetail(stompNode);
    const auto dump = run->dump();
    const auto details = findShowing(dump["window"], "EffectDetailContainer");
    ASSERT_EQ(details.size(), 1u);
    // The detail view shows the overdrive's own name and its three knobs at full size.
    EXPECT_FALSE(findShowing(dump["window"], "Label", "MILD OVERDRIVE").empty());
    const auto knob = detailKnob(driveParameter, dump);
    ASSERT_TRUE(knob);
    EXPECT_GE(knob->width, 48);
    EXPECT_TRUE(near(knob->value, factoryDrive));

    // On screen: the pedal's face where the knob sits, not the page's background beside it.
    const auto screen = screenshot(run->folders().root());
    ASSERT_TRUE(screen.isValid());
    const auto& page = details.front();
    const auto background = screen.getPixelAt(page.x + 8, page.y + page.height - 8);
    const auto face = screen.getPixelAt(knob->x + 2, knob->centreY());
    EXPECT_FALSE(pixelNear(screen, knob->x + 2, knob->centreY(), background, 12))
        << "face " << face.toDisplayString(false) << " background " << background.toDisplayString(false);
}

TEST_F(FlowEditingTest, RightClickingASlotShowsItsMenu)
{
    const auto shown = picture(stompNode, run->dump());
    ASSERT_TRUE(shown);
    clickAt(shown->centreX(), shown->y + 6, 3);
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return !findShowingAnywhere(dump, "PopupMenu").empty(); }));
    // Escape closes it without doing anything to the amplifier.
    pressKeys({"Escape"});
    ASSERT_TRUE(run->waitForDump(
        [](const nlohmann::json& dump)
        { return dump.contains("desktop") && findShowingAnywhere(dump, "PopupMenu").empty(); }));
    const auto dump = run->dump();
    EXPECT_EQ(simulatorUnit(dump, stompNode), stompUnit);
    EXPECT_FALSE(dump["simulator"]["devices"][0].value("edited", true));
}

TEST_F(FlowEditingTest, AKnobDragEndsWithTheAmplifierHoldingTheLastValue)
{
    openDetail(stompNode);
    const double first = dragKnob(driveParameter, 60);
    EXPECT_GT(first, factoryDrive);
    // A second drag the other way: the amplifier follows to where the knob stopped.
    const double second = dragKnob(driveParameter, -30);
    EXPECT_LT(second, first);
    EXPECT_TRUE(run->dump()["simulator"]["devices"][0].value("edited", false));
}

TEST_F(FlowEditingTest, TheStompSwitchBypassesTheEffect)
{
    openDetail(stompNode);
    ASSERT_FALSE(simulatorParameter(run->dump(), stompNode, "bypass") > 0.5);
    const auto dump = run->dump();
    const auto buttons = findShowing(dump["window"], "ImageButton");
    const auto details = findShowing(dump["window"], "EffectDetailContainer");
    ASSERT_FALSE(details.empty());
    // The detail view's switch: the image button inside the detail page.
    std::optional<DumpedComponent> stomp;
    for (const auto& button : buttons)
        if (button.x >= details.front().x && button.width >= 40)
            stomp = button;
    ASSERT_TRUE(stomp);
    clickAt(stomp->centreX(), stomp->centreY());
    EXPECT_TRUE(run->waitForDump([](const nlohmann::json& state)
                                 { return simulatorParameter(state, stompNode, "bypass") > 0.5; }));
    clickAt(stomp->centreX(), stomp->centreY());
    EXPECT_TRUE(run->waitForDump([](const nlohmann::json& state)
                                 { return simulatorParameter(state, stompNode, "bypass") < 0.5; }));
}

TEST_F(FlowEditingTest, RemoveFromTheSlotMenuEmptiesTheSlot)
{
    const auto shown = picture(stompNode, run->dump());
    ASSERT_TRUE(shown);
    clickAt(shown->centreX(), shown->y + 6, 3);
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return !findShowingAnywhere(dump, "PopupMenu").empty(); }));
    // Bypass, Swap, Remove: the third entry.
    pressKeys({"Down", "Down", "Down", "Return"});
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return simulatorUnit(dump, stompNode) == "DIRI_Passthru"; }));
    // The slot shows empty, and the other effects stay. The view follows the amplifier's answer: a
    // dump taken as the amplifier changed may not show it yet.
    std::optional<DumpedComponent> slot;
    EXPECT_TRUE(run->waitForDump(
        [&](const nlohmann::json& dump)
        {
            slot = picture(stompNode, dump);
            return slot && slot->unit == "DIRI_Passthru";
        }))
        << "the slot shows " << (slot ? slot->unit : std::string("no picture"));
    EXPECT_EQ(simulatorUnit(run->dump(), "mod"), "DIRI_SwirlPhaser");
}

TEST_F(FlowEditingTest, ATypedValueIsSentOnReturnAndNothingOnEscape)
{
    openDetail(stompNode);
    const auto knob = detailKnob(driveParameter, run->dump());
    ASSERT_TRUE(knob);

    // Escape: the editor closes and the amplifier keeps its value.
    runTool({"xdotool", "mousemove", std::to_string(knob->centreX()), std::to_string(knob->centreY()),
             "click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return !findShowing(dump["window"], "TextEditor").empty(); }));
    pressKeys({"ctrl+a"});
    typeText("9");
    pressKeys({"Escape"});
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return findShowing(dump["window"], "TextEditor").empty(); }));
    // Whatever the editor sent goes out before a later change: once the tone has arrived, a sent
    // drive would have too.
    const auto tone = detailKnob("tone", run->dump());
    ASSERT_TRUE(tone);
    dragKnob("tone", 40);
    EXPECT_TRUE(near(simulatorParameter(run->dump(), stompNode, driveParameter), factoryDrive));

    // Return: the typed value goes to the amplifier, and the knob shows it.
    runTool({"xdotool", "mousemove", std::to_string(knob->centreX()), std::to_string(knob->centreY()),
             "click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return !findShowing(dump["window"], "TextEditor").empty(); }));
    pressKeys({"ctrl+a"});
    typeText("8");
    pressKeys({"Return"});
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return near(simulatorParameter(dump, stompNode, driveParameter), 0.8); }))
        << "drive " << simulatorParameter(run->dump(), stompNode, driveParameter);
    const auto typed = detailKnob(driveParameter, run->dump());
    ASSERT_TRUE(typed);
    EXPECT_TRUE(near(typed->value, 0.8));
}

TEST_F(FlowEditingTest, AShortcutBehindADialogInvokesNothing)
{
    openDetail(stompNode);
    const double edited = dragKnob(driveParameter, 60);
    ASSERT_FALSE(near(edited, factoryDrive));

    // Clear's shortcut asks first, in a dialog over the window.
    pressKeys({"ctrl+Delete"});
    ASSERT_TRUE(
        run->waitForDump([](const nlohmann::json& dump)
                         { return !findShowing(dump["window"], "ClearPresetDialogComponent").empty(); }));
    // Undo's shortcut while the dialog is up, then the dialog cancelled.
    pressKeys({"ctrl+z"});
    const auto cancel = findShowing(run->dump()["window"], "TextButton", "Cancel");
    ASSERT_FALSE(cancel.empty());
    clickAt(cancel.front().centreX(), cancel.front().centreY());
    ASSERT_TRUE(run->waitForDump(
        [](const nlohmann::json& dump)
        {
            return dump.value("modal", -1) == 0 &&
                   findShowing(dump["window"], "ClearPresetDialogComponent").empty();
        }));
    // A later change reaches the amplifier after anything the shortcut could have sent.
    const auto tone = detailKnob("tone", run->dump());
    ASSERT_TRUE(tone);
    dragKnob("tone", 40);
    const auto dump = run->dump();
    EXPECT_TRUE(near(simulatorParameter(dump, stompNode, driveParameter), edited))
        << "drive " << simulatorParameter(dump, stompNode, driveParameter) << ", edited to " << edited;
    // Nothing cleared either: the slot still holds its factory preset's overdrive.
    EXPECT_EQ(simulatorUnit(dump, stompNode), stompUnit);

    // With nothing in front the same shortcut undoes: first the tone, then the drive.
    pressKeys({"ctrl+z"});
    ASSERT_TRUE(
        run->waitForDump([&](const nlohmann::json& state)
                         { return near(simulatorParameter(state, stompNode, "tone"), tone->value); }));
    pressKeys({"ctrl+z"});
    EXPECT_TRUE(run->waitForDump(
        [](const nlohmann::json& state)
        { return near(simulatorParameter(state, stompNode, driveParameter), factoryDrive); }));
}

// The chooser of the slot's models: each arrow key puts the next model on the amplifier at once,
// and Cancel puts the one from before back.
struct SwapCase
{
    const char* name;
    const char* nodeId;
    const char* unit;
};

void PrintTo(const SwapCase& swap, std::ostream* out)
{
    *out << swap.name;
}

class FlowSwapTest : public FlowEditingTest, public testing::WithParamInterface<SwapCase>
{
protected:
    // Opens the node's detail view and its chooser through the view's swap button.
    void openChooser(const std::string& nodeId)
    {
        openDetail(nodeId);
        std::optional<DumpedComponent> swap;
        for (const auto& button : findShowing(run->dump()["window"], "DrawableButton"))
            if (button.infoTitle.rfind("Swap", 0) == 0)
                swap = button;
        ASSERT_TRUE(swap);
        clickAt(swap->centreX(), swap->centreY());
        ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                     { return !findShowing(dump["window"], "DialogComponent").empty(); }));
    }

    // Presses the arrow key and waits until the amplifier runs a model other than `from` there.
    std::string tryNext(const std::string& nodeId, const std::string& from)
    {
        pressKeys({"Down"});
        std::string unit;
        EXPECT_TRUE(run->waitForDump(
            [&](const nlohmann::json& dump)
            {
                unit = simulatorUnit(dump, nodeId);
                return !unit.empty() && unit != from;
            }));
        return unit;
    }

    void pressDialogButton(const std::string& text)
    {
        const auto buttons = findShowing(run->dump()["window"], "TextButton", text);
        ASSERT_FALSE(buttons.empty());
        clickAt(buttons.front().centreX(), buttons.front().centreY());
        ASSERT_TRUE(run->waitForDump(
            [](const nlohmann::json& dump) {
                return dump.value("modal", -1) == 0 && findShowing(dump["window"], "DialogComponent").empty();
            }));
    }
};

TEST_P(FlowSwapTest, ArrowKeysTryEachModelLiveAndCancelRestores)
{
    const auto& swap = GetParam();
    const auto before = presetNode(currentPresetOf(run->dump()), swap.nodeId);
    ASSERT_TRUE(before);
    ASSERT_EQ(before->value("CorvaneId", ""), swap.unit);

    openChooser(swap.nodeId);
    const auto first = tryNext(swap.nodeId, swap.unit);
    const auto second = tryNext(swap.nodeId, first);
    EXPECT_NE(second, swap.unit);

    pressDialogButton("Cancel");
    ASSERT_TRUE(run->waitForDump([&](const nlohmann::json& dump)
                                 { return simulatorUnit(dump, swap.nodeId) == swap.unit; }));
    // The model back, with the settings it had.
    const auto after = presetNode(currentPresetOf(run->dump()), swap.nodeId);
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)["dspUnitParameters"], (*before)["dspUnitParameters"]);
}

INSTANTIATE_TEST_SUITE_P(Slots, FlowSwapTest,
                         testing::Values(SwapCase{"Effect", "stomp", "DIRI_MildOverdrive"},
                                         SwapCase{"Amplifier", "amp", "DIRI_ChimeClassA"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FlowSwapTest, DoneKeepsTheModelTried)
{
    openChooser(stompNode);
    const auto tried = tryNext(stompNode, stompUnit);
    pressDialogButton("Done");
    EXPECT_EQ(simulatorUnit(run->dump(), stompNode), tried);
    // The detail view shows the new model, once it has taken in the amplifier's answer.
    std::optional<DumpedComponent> shown;
    EXPECT_TRUE(run->waitForDump(
        [&](const nlohmann::json& dump)
        {
            shown = picture(stompNode, dump);
            return shown && shown->unit == tried;
        }))
        << "the view shows " << (shown ? shown->unit : std::string("no picture"));
}

} // namespace
