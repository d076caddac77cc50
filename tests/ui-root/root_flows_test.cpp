// The preset action flows on the real model root with the simulated amplifier: what the browser's
// selections load, which prompt each action asks with, and what reaches the amplifier.
#include "application/root/PresetActionFlows.h"

#include "app-support/AnalyticsRecorder.h"
#include "app-support/SimulatedUsbMonitor.h"
#include "application/model/PresetBankModel.h"
#include "application/model/PresetClipboard.h"
#include "application/model/SignalChain.h"
#include "application/root/App.h"
#include "application/root/AppDialogSources.h"
#include "application/ui/dialogs/AmpPresetSelectDialog.h"
#include "application/ui/dialogs/DialogFactory.h"
#include "application/ui/dialogs/SaveAsDialogComponent.h"
#include "application/ui/shell/DeviceListViewModel.h"
#include "application/ui/shell/PresetListViewModel.h"
#include "application/ui/toolkit/DialogComponent.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/ListView.h"
#include "sevo-sdk/model/EmptyPresets.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "amp-sim/SimBus.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "sevo-sdk/interface/SevoDeviceBase.h"

namespace kvex::sevo::ui
{
namespace
{

using ampsim::SimAmplifier;
using interface::AmpIndex;
using Request = CorvaneMessageQZ::TypeCase;

constexpr std::uint16_t guitarAmp = 0x37;

// The keyboard delay, run by the test instead of a timer.
struct ManualDelay
{
    // Holds the one load still waiting. Arming again overwrites it, and it is empty when nothing
    // was armed, when a cancel came, or once it has been fired.
    std::function<void()> pending;
    int milliseconds = 0;
    // Counts each arming, including those whose load was replaced before it could run, so five key
    // steps give 5 although a single load survives.
    int arms = 0;

    // Takes the function out and empties `pending` before calling it, so a load that arms the
    // delay again keeps its new entry. With nothing pending the call does nothing, which lets a
    // test fire after a cancel.
    void fire()
    {
        auto function = std::move(pending);
        pending = {};
        if (function)
            function();
    }
};

// The drag container with the preset list box, as the root view holds them.
class DragHost : public juce::Component, public juce::DragAndDropContainer
{
public:
    DragHost()
    {
        addAndMakeVisible(list);
        setSize(256, 800);
        list.setBounds(getLocalBounds());
        list.setMultipleSelectionEnabled(true);
    }

    ListView list;
};

constexpr std::int32_t guitarFamily = 2;

// The family's empty preset, as the editor recognises it.
std::string emptyPreset()
{
    return std::string(model::emptyPresetText(guitarFamily));
}

// Changes only the display name of the empty preset. That difference is enough for the flows to
// treat the slot as used, which the overwrite prompts in the tests depend on.
std::string namedPreset(const std::string& name)
{
    auto document = nlohmann::json::parse(emptyPreset());
    document["info"]["displayName"] = name;
    return document.dump();
}

// Carries the 0-based slot, so "SLOT 5" sits in what the amplifier calls preset 6.
std::string slotName(int slot)
{
    return "SLOT " + std::to_string(slot);
}

// Builds the selection from half-open ranges: row 3 becomes {3, 4}, and rows 3 and 4 together
// cover {3, 5}. A row given twice is held once.
juce::SparseSet<int> rowsOf(std::initializer_list<int> rows)
{
    juce::SparseSet<int> set;
    for (const int row : rows)
        set.addRange({row, row + 1});
    return set;
}

// One amplifier and the model root around it, with the flows under test.
class FlowRig
{
public:
    // Slots (0-based) holding presets named "SLOT n"; the others hold the empty preset.
    FlowRig(const std::set<int>& usedSlots, int currentSlot, bool currentEdited)
    {
        // Installed before the App is built and removed only after it is gone, so the model root
        // finds the simulated monitor for its whole life.
        DeviceState::setUsbMonitorFactory([]
                                          { return std::make_unique<::kvex::test::SimulatedUsbMonitor>(); });
        auto sim = std::make_shared<SimAmplifier>(guitarAmp);
        // Every slot is written, used or not, so no test depends on what the simulator holds by
        // default. The rig counts slots from 0 and the amplifier from 1, hence the `+ 1` here and
        // in `setCurrent`.
        for (int slot = 0; slot < SimAmplifier::presetCount; ++slot)
            sim->setPreset(slot + 1,
                           usedSlots.count(slot) != 0 ? namedPreset(slotName(slot)) : emptyPreset());
        sim->setCurrent(currentSlot + 1, currentEdited);
        // Runs for the requests the amplifier receives and only records them. Returning no answer
        // leaves the simulator to respond in its own way, so presets really change. The lambda
        // captures `this`, so the amplifier has to be detached before the request list is
        // destroyed.
        sim->setScript(
            [this](const CorvaneMessageQZ& request) -> std::optional<SimAmplifier::Answer>
            {
                const std::lock_guard<std::mutex> lock(requestMutex);
                requests.push_back(request);
                return std::nullopt;
            });
        // A borrowed pointer for reading the amplifier's state directly; `sim` goes on to the
        // attachment.
        amp = sim.get();
        attachment.emplace(sim);
        // The amplifier is already on the bus when the App starts. The sources need the App, the
        // factory needs the sources, and the flows come last because their host hands out the
        // list, the dialogs and the factory.
        app = std::make_unique<App>();
        sources = std::make_unique<AppDialogSources>(*app);
        factory = std::make_unique<DialogFactory>(*sources);
        dragHost.list.setModel(&ampList());
        flows = std::make_unique<PresetActionFlows>(*app, makeHost());
    }

    // Takes things down in the reverse order of their use. The flows go first because they refer
    // to the App and the host's members; the App goes before the amplifier is detached.
    ~FlowRig()
    {
        flows.reset();
        // The list box keeps a plain pointer to its model, and the App owns that model, so it is
        // cleared before the App is destroyed.
        dragHost.list.setModel(nullptr);
        factory.reset();
        sources.reset();
        app.reset();
        attachment.reset();
        // The bus is a single shared instance; emptying it keeps one rig's amplifier from being
        // found by the next rig.
        ampsim::SimBus::instance().detachAll();
        DeviceState::setUsbMonitorFactory({});
    }

    // Gives all waits the same limit of 60 seconds. Callers assert the result, so a condition that
    // never comes true fails the test.
    static bool pumpUntil(const std::function<bool()>& condition)
    {
        return test::pumpUntil(condition, std::chrono::seconds(60));
    }

    // Pumps messages until the model root is ready, rather than just asking whether it is. Being
    // connected is not enough: the synchronisation must have ended, the bank must hold every
    // preset, and the active slot must be known, because the flows read all of these.
    bool synchronised()
    {
        return pumpUntil(
            [&]
            {
                return app->deviceState().connected.value && !app->deviceState().synchronising.value &&
                       app->presetBankModel().presets().size() == SimAmplifier::presetCount &&
                       app->signalChain().activeIndex.value >= 0;
            });
    }

    // Index 0 is the amplifier's own list; the factory list is index 1. The reference belongs to
    // the App and ends with it.
    PresetListViewModel& ampList() { return app->deviceListViewModel().presetListViewModel(0); }

    // Returns copies in the order of arrival, so `front()` is the first match and `back()` the
    // latest. Copying under the lock lets the caller look through them while further requests are
    // being recorded.
    std::vector<CorvaneMessageQZ> requestsOf(Request kind)
    {
        const std::lock_guard<std::mutex> lock(requestMutex);
        std::vector<CorvaneMessageQZ> matching;
        for (const auto& request : requests)
            if (request.type_case() == kind)
                matching.push_back(request);
        return matching;
    }

    // Drops only what has been recorded so far. A request still on its way shows up afterwards, so
    // a test waits for the ones it caused before calling this.
    void forgetRequests()
    {
        const std::lock_guard<std::mutex> lock(requestMutex);
        requests.clear();
    }

    // Reads the amplifier rather than the App's model, so a matching name shows that the write
    // arrived. The slot is 0-based and the preset document must contain a display name, or the
    // conversion throws.
    std::string ampSlotName(int slot) const
    {
        return nlohmann::json::parse(amp->preset(slot + 1))["info"]["displayName"].get<std::string>();
    }

    // Ends the dialog showing with `result` and waits until its answer has run.
    void answer(int result)
    {
        const auto dialog = dialogs.currentDialog();
        ASSERT_NE(dialog, nullptr);
        // The count is taken before closing, since the answer may run at once or in a later
        // message. It rises only after the flow's callback has returned, so any follow-up prompt
        // is already in `shownTypes` when this method ends. A failed assertion here leaves only
        // this method, and the calling test goes on.
        const auto answersBefore = answers;
        dialog->exitModalState(result);
        ASSERT_TRUE(pumpUntil([&] { return answers > answersBefore; }));
    }

    // Gives nullptr both when no dialog is showing and when the one showing is of another type.
    // The pointer is borrowed and is not to be used once the dialog has been answered.
    template <typename Dialog>
    Dialog* current()
    {
        return dynamic_cast<Dialog*>(dialogs.currentDialog().get());
    }

    ::kvex::test::AnalyticsRecorder& recorder = ::kvex::test::AnalyticsRecorder::instance();
    SimAmplifier* amp = nullptr;
    // Optional so that a test can unplug the amplifier in the middle of its run by resetting it.
    std::optional<ampsim::ScopedAttachment<SimAmplifier>> attachment;
    std::unique_ptr<App> app;
    std::unique_ptr<AppDialogSources> sources;
    std::unique_ptr<DialogFactory> factory;
    DialogComponentManager dialogs;
    DragHost dragHost;
    Signal<bool> dragState;
    Signal<> detailBlocked;
    ManualDelay delay;
    int cancels = 0;
    // The type numbers of the dialogs the flows asked for, in order. Tests compare the whole list,
    // so an extra prompt fails them as surely as a missing one.
    std::vector<int> shownTypes;
    int answers = 0;
    int dismissals = 0;
    int unsavedPrompts = 0;
    // The two answers to the unsaved-changes question are kept here instead of showing a dialog; a
    // test gives its answer by calling one of them.
    std::function<void()> unsavedYes;
    std::function<void()> unsavedNo;
    // Declared after the dialogs, list, signals and delay that its host uses, so it would also be
    // destroyed before them.
    std::unique_ptr<PresetActionFlows> flows;

private:
    PresetActionFlows::Host makeHost()
    {
        // The values are given by position, so their order must match the members of `Host`. The
        // lambdas capture `this`, which ties the flows to this one rig.
        return PresetActionFlows::Host{
            dialogs,
            [this](int type, DialogOptions& options, DialogComponentManager::Callback onResult, bool hide)
            {
                shownTypes.push_back(type);
                auto dialog = factory->create(type, options);
                // The flow's callback is wrapped so that `answers` is raised after it has run. The
                // callback may be empty, in which case the answer is still counted and `answer`
                // does not wait in vain.
                dialogs.showDialog(
                    dialog,
                    [this, onResult](int result, std::shared_ptr<DialogComponent> shown)
                    {
                        if (onResult)
                            onResult(result, std::move(shown));
                        ++answers;
                    },
                    hide);
                return dialog;
            },
            [this]
            {
                ++dismissals;
                dialogs.dismiss();
            },
            [this](int mask) { dialogs.dismissIfFlagged(mask); },
            [this](std::function<void()> onYes, std::function<void()> onNo)
            {
                ++unsavedPrompts;
                unsavedYes = std::move(onYes);
                unsavedNo = std::move(onNo);
            },
            [this](std::function<void()> load, int milliseconds)
            {
                // Replaces whatever load was waiting, as a restarted timer would: of several quick
                // key steps only the last load remains.
                delay.pending = std::move(load);
                delay.milliseconds = milliseconds;
                ++delay.arms;
            },
            [this]
            {
                // Counts the call even when nothing was pending, so tests compare against a count
                // taken beforehand.
                ++cancels;
                delay.pending = {};
            },
            dragHost.list,
            dragHost,
            dragState,
            detailBlocked,
        };
    }

    // Guards `requests`, which the amplifier's script fills while the test reads or clears it.
    std::mutex requestMutex;
    std::vector<CorvaneMessageQZ> requests;
};

class RootFlowsTest : public ::testing::Test
{
protected:
    // Starts a test from a quiet state: a dialog opened while connecting is closed, and the
    // prompts and requests of the start-up are forgotten. The analytics recorder is shared and is
    // not cleared here, so tests that count events from zero do that themselves.
    void build(const std::set<int>& usedSlots = {}, int currentSlot = 0, bool currentEdited = false)
    {
        rig = std::make_unique<FlowRig>(usedSlots, currentSlot, currentEdited);
        ASSERT_TRUE(rig->synchronised());
        rig->dialogs.dismiss();
        rig->shownTypes.clear();
        rig->forgetRequests();
    }

    void TearDown() override { rig.reset(); }

    std::unique_ptr<FlowRig> rig;
};

TEST_F(RootFlowsTest, ArrowStepsLoadOnlyTheLastRowWhenTheDelayRunsAndAClickLoadsAtOnce)
{
    build();
    auto& list = rig->dragHost.list;
    ASSERT_EQ(rig->ampList().selectedSlot(), 0);
    // Each step arms the delay again with the new row: 0 to 1, 2, 3, 4 and 5. The selection moves
    // at once while the load waits.
    for (int step = 0; step < 5; ++step)
        list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(rig->ampList().selectedSlot(), 5);
    EXPECT_EQ(rig->delay.arms, 5);
    EXPECT_EQ(rig->delay.milliseconds, 200);
    EXPECT_TRUE(rig->ampList().loadPending.value);
    // Runs the messages already queued, so that a load sent too early would have its chance to
    // appear before the check.
    test::pumpPending();
    EXPECT_TRUE(rig->requestsOf(Request::kLoadPreset).empty()) << "nothing loads before the delay ends";

    rig->delay.fire();
    EXPECT_FALSE(rig->ampList().loadPending.value);
    ASSERT_TRUE(FlowRig::pumpUntil([&] { return !rig->requestsOf(Request::kLoadPreset).empty(); }));
    // Waits for the App to follow as well, so that the next key press starts from a settled slot
    // 5.
    ASSERT_TRUE(FlowRig::pumpUntil([&] { return rig->app->signalChain().activeIndex.value == 5; }));
    const auto loads = rig->requestsOf(Request::kLoadPreset);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].loadpreset().presetindex(), 6) << "slot 5, counted from 1 on the wire";

    // A pending keyboard load is dropped by a click, which loads at once.
    list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    ASSERT_TRUE(static_cast<bool>(rig->delay.pending));
    const int cancelsBefore = rig->cancels;
    // A selection made without a key press stands for the click. It cancels the waiting load for
    // row 6 and sends row 2, which is preset 3 on the wire.
    rig->ampList().setSelection(rowsOf({2}));
    EXPECT_EQ(rig->cancels, cancelsBefore + 1);
    EXPECT_FALSE(static_cast<bool>(rig->delay.pending));
    EXPECT_FALSE(rig->ampList().loadPending.value);
    ASSERT_TRUE(FlowRig::pumpUntil([&] { return rig->app->signalChain().activeIndex.value == 2; }));
    EXPECT_EQ(rig->requestsOf(Request::kLoadPreset).back().loadpreset().presetindex(), 3);
}

TEST_F(RootFlowsTest, AMultipleSelectionLoadsItsFirstRowOnlyWhenItLeavesOutTheLoadedPreset)
{
    build({}, 1);
    ASSERT_EQ(rig->app->signalChain().activeIndex.value, 1);
    // Row 1 is loaded and part of the selection, so the amplifier already plays one of the chosen
    // presets and nothing is sent, now or after a delay.
    rig->ampList().setSelection(rowsOf({0, 1}));
    test::pumpPending();
    EXPECT_TRUE(rig->requestsOf(Request::kLoadPreset).empty());
    EXPECT_FALSE(static_cast<bool>(rig->delay.pending));

    // Neither row is loaded, so the first one is: row 3, sent as preset 4.
    rig->ampList().setSelection(rowsOf({3, 4}));
    ASSERT_TRUE(FlowRig::pumpUntil([&] { return !rig->requestsOf(Request::kLoadPreset).empty(); }));
    EXPECT_EQ(rig->requestsOf(Request::kLoadPreset).front().loadpreset().presetindex(), 4);
}

TEST_F(RootFlowsTest, PasteChecksExactlyTheSlotsItWritesFromTheSelectedSlot)
{
    struct Case
    {
        const char* what;
        std::set<int> used;
        int loaded;
        bool loadedEdited;
        std::vector<int> copied; // amplifier rows put on the clipboard
        int target;
        int prompt; // -1: pasted unasked
        std::vector<int> written;
    };
    // Three presets from 58 would reach 60, but the last slot is 59, so two are written and the
    // third is dropped. The second case asks although slot 58 itself is empty. The third would go
    // unasked if the loaded slot were checked instead of the target. In the fourth the target is
    // empty, but its unsaved edits would be lost, so it counts as used.
    const std::vector<Case> cases{
        {"three at 58, both empty", {0, 1, 2}, 0, false, {0, 1, 2}, 58, -1, {58, 59}},
        {"three at 58, 59 used", {0, 1, 2, 59}, 0, false, {0, 1, 2}, 58, 8, {58, 59}},
        {"one at 4, used, the loaded 2 empty", {0, 4}, 2, false, {0}, 4, 7, {4}},
        {"one onto the loaded slot, empty but edited", {0}, 3, true, {0}, 3, 7, {3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        build(c.used, c.loaded, c.loadedEdited);
        auto& app = *rig->app;
        ASSERT_EQ(app.signalChain().presetEdited.value, c.loadedEdited);
        // Read before pasting and in the order of the rows, so `names[i]` belongs to `written[i]`.
        // Where fewer slots are written than copied, the last names are not compared.
        std::vector<std::string> names;
        juce::SparseSet<int> rows;
        for (const int row : c.copied)
        {
            rows.addRange({row, row + 1});
            names.push_back(rig->ampSlotName(row));
        }
        app.presetClipboard().copy(rows, PresetBank::MyAmpPresets);
        ASSERT_TRUE(app.presetClipboard().canPaste.value);
        rig->ampList().select(c.target, false);

        rig->flows->pastePresets();
        if (c.prompt >= 0)
        {
            ASSERT_EQ(rig->shownTypes, std::vector<int>{c.prompt});
            test::pumpPending();
            EXPECT_TRUE(rig->requestsOf(Request::kSavePresetAs).empty()) << "nothing written unasked";
            rig->answer(DialogResult::confirm);
        }
        else
        {
            EXPECT_TRUE(rig->shownTypes.empty());
        }
        for (std::size_t i = 0; i < c.written.size(); ++i)
        {
            const int slot = c.written[i];
            EXPECT_TRUE(FlowRig::pumpUntil([&] { return rig->ampSlotName(slot) == names[i]; })) << slot;
        }
        // Nothing but the written slots changed. The amplifier holds a preset before the rig has
        // recorded the request that brought it: wait for the requests of every written slot first.
        const std::set<int> written(c.written.begin(), c.written.end());
        // Turns the wire's numbers back into 0-based slots. A slot saved twice appears once, so
        // this tells which slots were written, not how often.
        const auto savedSlots = [&]
        {
            std::set<int> slots;
            for (const auto& save : rig->requestsOf(Request::kSavePresetAs))
                slots.insert(static_cast<int>(save.savepresetas().presetslot()) - 1);
            return slots;
        };
        // Waits until the written slots are all among the saved ones; further slots do not stop
        // the wait, and the equality check after it catches them. `std::includes` needs sorted
        // ranges, which sets provide.
        EXPECT_TRUE(FlowRig::pumpUntil(
            [&]
            {
                const auto saved = savedSlots();
                return std::includes(saved.begin(), saved.end(), written.begin(), written.end());
            }));
        EXPECT_EQ(savedSlots(), written);
        // The old rig must be gone before the next `build`. Assigning over it would construct the
        // new rig first, and the old one's destructor would then empty the shared bus and remove
        // the monitor factory under it.
        rig.reset();
    }
}

TEST_F(RootFlowsTest, PasteWithoutASelectedSlotDoesNothingAndARefusedPromptWritesNothing)
{
    build({0, 5});
    auto& app = *rig->app;
    app.presetClipboard().copy(rowsOf({0}), PresetBank::MyAmpPresets);
    // Row -1 means no selection, so there is no slot to start from even though the clipboard is
    // filled.
    rig->ampList().select(-1, false);
    rig->flows->pastePresets();
    EXPECT_TRUE(rig->shownTypes.empty());

    rig->ampList().select(5, false);
    rig->flows->pastePresets();
    ASSERT_EQ(rig->shownTypes, std::vector<int>{7});
    // The refusal is the secondary button. Pumping afterwards gives a wrongly sent write time to
    // show before the slot and the requests are checked.
    rig->answer(DialogResult::secondary);
    test::pumpPending();
    EXPECT_EQ(rig->ampSlotName(5), slotName(5));
    EXPECT_TRUE(rig->requestsOf(Request::kSavePresetAs).empty());
}

TEST_F(RootFlowsTest, DuplicateOntoAnEmptySlotWritesUnaskedAndOntoAUsedOneAsksFirst)
{
    build({0, 7});
    struct Case
    {
        int slot;
        std::vector<int> prompts;
    };
    // Slot 6 is empty, so the chooser (type 2) is the only dialog. Slot 7 is used, so the
    // overwrite question (type 9) follows. Both cases share one rig, which is why prompts and
    // requests are cleared for each.
    for (const Case& c : {Case{6, {2}}, Case{7, {2, 9}}})
    {
        SCOPED_TRACE(c.slot);
        rig->shownTypes.clear();
        rig->forgetRequests();
        rig->flows->duplicatePreset();
        auto* chooser = rig->current<SaveAsDialogComponent>();
        ASSERT_NE(chooser, nullptr);
        chooser->getModel().select(c.slot, true);
        // Makes sure the selection made in the list model has reached the dialog, since the flow
        // takes the slot from the dialog.
        ASSERT_EQ(chooser->getSelectedSlot(), c.slot);
        rig->answer(DialogResult::confirm);
        if (c.prompts.size() > 1)
        {
            EXPECT_EQ(rig->shownTypes, c.prompts);
            test::pumpPending();
            // The slot has been chosen at this point but the question is still open, so no save
            // may have been sent.
            EXPECT_TRUE(rig->requestsOf(Request::kSaveCurrentPresetTo).empty());
            rig->answer(DialogResult::confirm);
        }
        EXPECT_EQ(rig->shownTypes, c.prompts);
        ASSERT_TRUE(
            FlowRig::pumpUntil([&] { return !rig->requestsOf(Request::kSaveCurrentPresetTo).empty(); }));
        EXPECT_EQ(rig->requestsOf(Request::kSaveCurrentPresetTo).front().savecurrentpresetto().presetslot(),
                  c.slot + 1);
    }
    ASSERT_TRUE(rig->recorder.waitForCount("Preset Duplicated", 2));
}

TEST_F(RootFlowsTest, SaveAsOntoTheCurrentSlotWhileNotAuditioningAsksNothing)
{
    build({0, 1});
    const auto current = rig->app->signalChain().activeIndex.value;
    rig->flows->showSaveAsDialog(current, false);
    auto* chooser = rig->current<SaveAsDialogComponent>();
    ASSERT_NE(chooser, nullptr);
    // Slot 0 is used, yet it is the very preset being saved, so choosing it brings no overwrite
    // question after the chooser (type 3).
    chooser->getModel().select(static_cast<int>(current), true);
    rig->answer(DialogResult::confirm);
    EXPECT_EQ(rig->shownTypes, std::vector<int>{3});
    EXPECT_FALSE(rig->dialogs.isShowing());

    // Another used slot asks first.
    rig->shownTypes.clear();
    rig->flows->showSaveAsDialog(current, false);
    // Slot 1 holds another preset, so the question (type 6) follows. It is left open, as only the
    // order of the prompts matters here.
    rig->current<SaveAsDialogComponent>()->getModel().select(1, true);
    rig->answer(DialogResult::confirm);
    EXPECT_EQ(rig->shownTypes, (std::vector<int>{3, 6}));
}

TEST_F(RootFlowsTest, SwitchingToTheFactoryBankWithUnsavedEditsAsksAndEitherAnswerSwitches)
{
    build({0}, 0, true);
    auto& bankList = rig->app->deviceListViewModel();
    ASSERT_TRUE(rig->app->signalChain().presetEdited.value);
    EXPECT_TRUE(bankList.rowFilterAccepts(0));
    EXPECT_FALSE(bankList.rowFilterAccepts(1));

    // Asking whether the factory row can be selected is what raises the prompt. The answer is
    // false because the switch is left to the callbacks, which set the bank themselves.
    EXPECT_FALSE(bankList.isRowSelectable(1));
    ASSERT_EQ(rig->unsavedPrompts, 1);
    EXPECT_EQ(bankList.presetBank.value, PresetBank::MyAmpPresets) << "the prompt comes first";
    rig->unsavedNo();
    EXPECT_EQ(bankList.presetBank.value, PresetBank::FactoryPresets);

    // Back to the amplifier's bank for the second answer. Answering no did not remove the edits,
    // so the same question comes up again.
    bankList.presetBank.set(PresetBank::MyAmpPresets);
    EXPECT_FALSE(bankList.isRowSelectable(1));
    ASSERT_EQ(rig->unsavedPrompts, 2);
    rig->unsavedYes();
    EXPECT_EQ(bankList.presetBank.value, PresetBank::FactoryPresets);
}

TEST_F(RootFlowsTest, ClearWithASlotThatIsNoRowDoesNothing)
{
    build({0});
    // One value below the rows and two above them; 60 is the first past the last slot, 59.
    for (const AmpIndex slot : {AmpIndex{-1}, AmpIndex{60}, AmpIndex{1000}})
        rig->flows->clearPresetAt(slot);
    EXPECT_TRUE(rig->shownTypes.empty());
    EXPECT_FALSE(rig->dialogs.isShowing());

    rig->flows->clearPresetAt(0);
    ASSERT_EQ(rig->shownTypes, std::vector<int>{15});
    rig->answer(DialogResult::confirm);
    ASSERT_TRUE(FlowRig::pumpUntil([&] { return !rig->requestsOf(Request::kClearPreset).empty(); }));
    // Takes a copy of the inner message, because the vector it comes from is a temporary that ends
    // with this statement.
    const auto clear = rig->requestsOf(Request::kClearPreset).front().clearpreset();
    EXPECT_EQ(clear.slotindex(), 1);
    EXPECT_TRUE(clear.isloadpreset()) << "the loaded slot reloads";
    ASSERT_TRUE(rig->recorder.waitForCount("Preset Cleared", 1));
}

TEST_F(RootFlowsTest, RenameWritesTheLoadedSlotOnlyAndSlotDialogsAnsweredWithoutASlotWriteNothing)
{
    build({0, 3}, 3);
    rig->flows->renamePreset();
    ASSERT_EQ(rig->shownTypes, std::vector<int>{4});
    // Confirmed with the name the dialog opened with. The loaded slot 3 is written as preset 4,
    // and no slot had to be chosen.
    rig->answer(DialogResult::confirm);
    EXPECT_FALSE(rig->dialogs.isShowing());
    ASSERT_TRUE(FlowRig::pumpUntil([&] { return !rig->requestsOf(Request::kSaveCurrentPresetTo).empty(); }));
    EXPECT_EQ(rig->requestsOf(Request::kSaveCurrentPresetTo).front().savecurrentpresetto().presetslot(), 4);

    // A slot dialog confirmed with no row selected.
    rig->forgetRequests();
    rig->flows->duplicatePreset();
    auto* chooser = rig->current<SaveAsDialogComponent>();
    ASSERT_NE(chooser, nullptr);
    chooser->getModel().select(-1, true);
    ASSERT_EQ(chooser->getSelectedSlot(), -1);
    rig->answer(DialogResult::confirm);
    EXPECT_FALSE(rig->dialogs.isShowing());
    test::pumpPending();
    EXPECT_TRUE(rig->requestsOf(Request::kSaveCurrentPresetTo).empty());
}

TEST_F(RootFlowsTest, TheChooserAnsweredAfterItsNodeLeftTheChainSendsNoEvent)
{
    build();
    // Lets late events of the start-up arrive before clearing, so that they are not counted
    // against this test.
    rig->recorder.settle();
    rig->recorder.clear();
    rig->flows->showModelChooser(NodeState{"amp", "SimGuitarAmp", false, true});
    ASSERT_EQ(rig->shownTypes, std::vector<int>{0});
    // The chain changes under the open chooser: its node is gone.
    auto& active = rig->app->signalChain().active;
    // The value is changed in place, which notifies nobody, so the signal is emitted by hand to
    // tell the listeners that the chain is now empty.
    active.value.signalChainModel = model::SignalChainModel();
    active.changed.emit(active.value);
    rig->answer(DialogResult::confirm);
    // Waits for outstanding events first; counting at once could give zero simply because an event
    // had not arrived yet.
    rig->recorder.settle();
    EXPECT_EQ(rig->recorder.count("Amp Swapped"), 0u);
    EXPECT_EQ(rig->recorder.count("Effect Swapped"), 0u);
}

TEST_F(RootFlowsTest, AMoveReportsItsCountAndShiftsThePresets)
{
    build({0, 1, 2});
    // Moves rows 1 and 2 towards row 5. The count is sent as text, so the event is matched against
    // "2", and a missing property reads as an empty string and does not match.
    rig->flows->onMoveRequested({1, 2}, 5);
    ASSERT_TRUE(rig->recorder.waitUntil(
        [](const std::vector<::kvex::test::AnalyticsRecorder::Event>& events)
        {
            for (const auto& event : events)
                if (event.name == "Presets Moved" && event.properties.value("number_of_presets", "") == "2")
                    return true;
            return false;
        }));
    EXPECT_TRUE(FlowRig::pumpUntil([&] { return !rig->requestsOf(Request::kShiftPreset).empty(); }));
}

TEST_F(RootFlowsTest, TheHeaderMenusCarryTheirHelpTextsAndClearFollowsWhetherThePresetCanBeCleared)
{
    build({0});
    const auto menu = rig->flows->presetMenuEntries();
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].text, "Rename Preset");
    EXPECT_EQ(menu[0].infoText,
              "Renames the currently loaded preset. Kestrin QZ and Dovra QZ amplifiers can only "
              "support 16 characters maxmimum with 2 lines of 8 characters each.");
    EXPECT_EQ(menu[1].text, "Duplicate Preset to My Amp");
    EXPECT_EQ(menu[1].infoText,
              "Copies and Saves the currently loaded preset and its settings onto a slot on the "
              "connected amplifier.");
    EXPECT_EQ(menu[2].text, "Clear Preset");
    EXPECT_EQ(menu[2].infoText,
              "Removes all settings from the currently loaded preset and returns the preset slot "
              "to Empty. This cannot be undone.");
    EXPECT_TRUE(menu[0].enabled);
    EXPECT_TRUE(menu[1].enabled);
    // Compares with the signal first, then with true: the menu follows the signal, and the signal
    // allows clearing for the used slot 0.
    EXPECT_EQ(menu[2].enabled, rig->app->signalChain().canClear.value);
    EXPECT_TRUE(menu[2].enabled) << "a used preset can be cleared";

    const auto save = rig->flows->saveMenuEntries();
    ASSERT_EQ(save.size(), 2u);
    EXPECT_EQ(save[0].text, "Save");
    EXPECT_EQ(save[0].infoText,
              "Stores the latest changes to the currently loaded preset on your connected amplifier.");
    EXPECT_EQ(save[1].text, "Save As");
    EXPECT_EQ(save[1].infoText,
              "Stores the latest changes to the currently auditioned preset onto any slot on "
              "your connected amplifier.");
}

TEST_F(RootFlowsTest, WithoutAnAmplifierRenameAndClearShowNothing)
{
    // Built directly, because `build` insists on a synchronised amplifier and this one is
    // unplugged straight away. The list of prompts is therefore not cleared, so a dialog shown
    // through the host at start-up would fail the test too.
    rig = std::make_unique<FlowRig>(std::set<int>{}, 0, false);
    rig->attachment.reset();
    ASSERT_TRUE(FlowRig::pumpUntil([&] { return !rig->app->deviceState().connected.value; }));
    ASSERT_EQ(rig->app->signalChain().activeIndex.value, -1);
    rig->flows->renamePreset();
    // Without an amplifier the active index is -1, so clearing gets a slot that is no row.
    rig->flows->clearPresetAt(rig->app->signalChain().activeIndex.value);
    EXPECT_TRUE(rig->shownTypes.empty());
}

TEST_F(RootFlowsTest, ANewPresetIsCreatedOnAnEmptySlotAtOnceAndOnAUsedOneOnlyOnceConfirmed)
{
    build({0, 1});
    struct Case
    {
        int slot;
        // 0 means that no overwrite question is expected, which works because the two dialog
        // results used below are not 0.
        int overwriteAnswer; // for a used slot
        std::vector<int> prompts;
        bool created;
    };
    // Type 10 is the slot chooser, 12 the overwrite question and 11 the step after creation. Slot
    // 1 is refused first and confirmed second, so it is still used by its first preset when the
    // refusal is tested.
    for (const Case& c : {Case{6, 0, {10, 11}, true}, Case{1, DialogResult::secondary, {10, 12}, false},
                          Case{1, DialogResult::confirm, {10, 12, 11}, true}})
    {
        SCOPED_TRACE(::testing::Message() << c.slot << " " << c.overwriteAnswer);
        rig->shownTypes.clear();
        rig->forgetRequests();
        rig->flows->newPreset();
        auto* chooser = rig->current<SaveAsDialogComponent>();
        ASSERT_NE(chooser, nullptr);
        chooser->getModel().select(c.slot, true);
        rig->answer(DialogResult::confirm);
        if (c.overwriteAnswer != 0)
        {
            test::pumpPending();
            EXPECT_TRUE(rig->requestsOf(Request::kSavePresetAs).empty())
                << "nothing written before confirming";
            rig->answer(c.overwriteAnswer);
        }
        EXPECT_EQ(rig->shownTypes, c.prompts);
        if (!c.created)
        {
            EXPECT_FALSE(rig->dialogs.isShowing()) << "the kept backdrop is let go";
            // A refused case ends here: without a new preset there is no request to wait for and
            // no further dialog to close.
            continue;
        }
        ASSERT_TRUE(FlowRig::pumpUntil([&] { return !rig->requestsOf(Request::kSavePresetAs).empty(); }));
        EXPECT_EQ(rig->requestsOf(Request::kSavePresetAs).front().savepresetas().presetslot(), c.slot + 1);
        // The amplifier chooser for the new preset; any answer ends the step.
        rig->answer(DialogResult::close);
        EXPECT_FALSE(rig->dialogs.isShowing());
    }
    ASSERT_TRUE(rig->recorder.waitForCount("Preset Created", 3));
}

TEST_F(RootFlowsTest, AQuickAccessSlotTakesThePresetChosenForItAndReportsItsBank)
{
    build({0, 4});
    rig->recorder.settle();
    rig->recorder.clear();
    rig->flows->chooseQuickAccessPreset(1);
    ASSERT_EQ(rig->shownTypes, std::vector<int>{13});
    auto* chooser = rig->current<AmpPresetSelectDialog>();
    ASSERT_NE(chooser, nullptr);
    chooser->getModel().select(4, true);
    rig->answer(DialogResult::confirm);
    // Quick access index 1 receives row 4, which the amplifier holds as preset 5. The index itself
    // is 0-based, so the event names bank "B".
    ASSERT_TRUE(FlowRig::pumpUntil([&] { return rig->amp->quickAccessSlots().at(1) == 5u; }));
    ASSERT_TRUE(rig->recorder.waitForCount("Footswitch Quick Access Slot Swapped", 1));
    EXPECT_EQ(rig->recorder.tracked("Footswitch Quick Access Slot Swapped")
                  .front()
                  .properties.value("quick_access_bank", ""),
              "B");

    // Cancelled, nothing is assigned. The assignment's request, recorded just after the amplifier
    // took it in, is forgotten only once it is there.
    ASSERT_TRUE(FlowRig::pumpUntil([&] { return !rig->requestsOf(Request::kQASlotsSet).empty(); }));
    rig->forgetRequests();
    rig->flows->chooseQuickAccessPreset(0);
    // The same row as before is chosen, so the answer alone decides that nothing is assigned.
    rig->current<AmpPresetSelectDialog>()->getModel().select(4, true);
    rig->answer(DialogResult::secondary);
    test::pumpPending();
    EXPECT_TRUE(rig->requestsOf(Request::kQASlotsSet).empty());
}

TEST_F(RootFlowsTest, FactoryRowsStageWithTheKeyboardDelayAndReturnAuditionsTheStagedPreset)
{
    build({0});
    auto& app = *rig->app;
    auto& factory = app.deviceListViewModel().presetListViewModel(1);
    // With automatic auditioning off, selecting a factory row only stages it, and the audition
    // request can come from the return key alone.
    app.signalChain().autoAudition.set(false);
    app.deviceListViewModel().presetBank.set(PresetBank::FactoryPresets);
    ASSERT_TRUE(FlowRig::pumpUntil([&] { return app.signalChain().editBlocked.value; }));
    ASSERT_GT(factory.items.size(), 3u);

    // Marks the selections that follow as coming from the keyboard, so they go through the delay.
    // Row 3 replaces row 2 there, and firing stages row 3 only.
    factory.setKeyboardChange(true);
    factory.select(2, true);
    factory.select(3, true);
    factory.setKeyboardChange(false);
    EXPECT_TRUE(factory.loadPending.value);
    EXPECT_EQ(app.signalChain().stagedPresetIndex(), 0) << "staged only once the delay ran";
    rig->delay.fire();
    EXPECT_FALSE(factory.loadPending.value);
    EXPECT_EQ(app.signalChain().stagedPresetIndex(), 3);

    rig->forgetRequests();
    factory.returnKeyPressed(3);
    ASSERT_TRUE(FlowRig::pumpUntil([&] { return !rig->requestsOf(Request::kAuditionPreset).empty(); }));
}

TEST_F(RootFlowsTest, ABankChangeDropsThePendingKeyboardLoadAndTheListStopsWaitingForIt)
{
    build();
    auto& app = *rig->app;
    rig->dragHost.list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    ASSERT_TRUE(rig->ampList().loadPending.value);
    // The key press may itself have cancelled an earlier load, so only cancels after this point
    // count for the bank change.
    const int cancelsBefore = rig->cancels;
    app.deviceListViewModel().presetBank.set(PresetBank::FactoryPresets);
    EXPECT_GT(rig->cancels, cancelsBefore);
    EXPECT_FALSE(static_cast<bool>(rig->delay.pending));
    EXPECT_FALSE(rig->ampList().loadPending.value);

    // The list follows the amplifier's current preset again.
    app.deviceListViewModel().presetBank.set(PresetBank::MyAmpPresets);
    // The amplifier counts from 1, so preset 8 is row 7. Had the list still been waiting for its
    // keyboard load, it would not have followed this report.
    rig->amp->reportPresetLoaded(8);
    EXPECT_TRUE(FlowRig::pumpUntil([&] { return rig->ampList().selectedSlot() == 7; }));
}

} // namespace
} // namespace kvex::sevo::ui
