/*
 * Drives and observes the test editor from JUCE's message thread: each timer tick measures the
 * time since the previous one, looks whether the main window has changed, then runs the lines of
 * the control file if one has appeared. Commands act on the simulated bus and its devices, while
 * connections to the watched window count synchronisations, reconnections and dialogs. describe()
 * gathers these figures for the state dump, which is written through runUncounted() so that its
 * own cost stays out of the pause figures. A fault set up by startFaultAfter() strikes on the
 * simulator's thread, not on a tick.
 */
#include "sim-editor/SimHarness.h"

#include "sim-editor/SimSeed.h"

#include "application/model/DeviceState.h"
#include "application/root/App.h"
#include "application/root/CorvaneStandaloneWindow.h"
#include "application/root/ShellRootView.h"
#include "application/ui/toolkit/DialogComponent.h"

#include "amp-sim/SimAmplifier.h"
#include "amp-sim/UpdateModeDevice.h"

#include "catalog/BuiltInTextTable.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace kvex::sevo::test
{
namespace
{

// Short enough that a pause of a few milliseconds shows, long enough to cost nothing.
constexpr int tickMilliseconds = 5;

// SEVO_SIM_TICK_MS lengthens the tick, so that a measurement of an idle editor does not count the
// harness's own wake-ups (the pause figures then say little).
int tickInterval()
{
    const char* text = std::getenv("SEVO_SIM_TICK_MS");
    // atoi gives 0 for text that is no number, so such text, zero and negative values all fall
    // back to the 5 ms default.
    const int chosen = text != nullptr ? std::atoi(text) : 0;
    return chosen > 0 ? chosen : tickMilliseconds;
}

// The amplifier that the control commands act on: the first in the bus's order, passing over
// devices in update mode. Null when there is none, and the command is then reported as one that
// cannot run.
std::shared_ptr<ampsim::SimAmplifier> firstAmplifier()
{
    for (const auto& device : ampsim::SimBus::instance().attachedDevices())
        if (auto amplifier = std::dynamic_pointer_cast<ampsim::SimAmplifier>(device))
            return amplifier;
    return nullptr;
}

std::shared_ptr<ampsim::UpdateModeDevice> firstUpdateModeDevice()
{
    for (const auto& device : ampsim::SimBus::instance().attachedDevices())
        if (auto updating = std::dynamic_pointer_cast<ampsim::UpdateModeDevice>(device))
            return updating;
    return nullptr;
}

double milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Every slot holds a factory preset of the amplifier's family (in factory order, over again when
// there are fewer than slots), and the first is the current one.
void fillWithFactoryPresets(ampsim::SimAmplifier& amplifier, std::uint16_t productId)
{
    const auto& table = productId == ampsim::NormalModeDevice::dovraCompact
                            ? model::builtInFactoryPresetsBassQZ
                            : model::builtInFactoryPresetsGuitarQZ;
    // An empty table would make the modulo below divide by zero.
    if (table.count == 0)
        return;
    // Slots count from 1 and texts from 0: with three texts, slot 3 takes text 2 and slot 4 starts
    // over at text 0.
    for (int slot = 1; slot <= ampsim::SimAmplifier::presetCount; ++slot)
        amplifier.setPreset(slot, std::string(table.text(static_cast<std::size_t>(slot - 1) % table.count)));
    amplifier.setCurrent(1, false);
}

} // namespace

std::shared_ptr<ampsim::SimAmplifier> SimHarness::makeAmplifier(const std::string& spec)
{
    const auto colon = spec.find(':');
    // Base 0 lets the prefix choose the notation, so "0x37" and "55" are the same id. Without a
    // colon the substring is the whole spec. Text that is no number throws std::invalid_argument,
    // which run() catches as a std::logic_error.
    const auto productId = static_cast<std::uint16_t>(std::stoul(spec.substr(0, colon), nullptr, 0));
    auto amplifier = std::make_shared<ampsim::SimAmplifier>(productId);
    if (colon != std::string::npos)
    {
        if (spec.substr(colon + 1) != "factory")
            throw std::invalid_argument("unknown contents: " + spec);
        fillWithFactoryPresets(*amplifier, productId);
    }
    return amplifier;
}

ampsim::SimAmplifier::ReplyMode SimHarness::replyModeNamed(const std::string& name)
{
    if (name == "reports")
        return ampsim::SimAmplifier::ReplyMode::reportsBack;
    if (name == "acknowledgements")
        return ampsim::SimAmplifier::ReplyMode::acknowledgesOnly;
    throw std::invalid_argument("unknown reply mode: " + name);
}

SimHarness::SimHarness(WindowSource window, std::vector<ampsim::SimBus::DeviceId> attachedAtStart)
    : window_(std::move(window))
    , attached_(std::move(attachedAtStart))
{
    if (const char* control = std::getenv("SEVO_SIM_CONTROL"))
        controlFile_ = control;
    // Set before the timer starts, so the first tick measures its gap from here.
    lastTick_ = std::chrono::steady_clock::now();
    startTimer(tickInterval());
}

SimHarness::~SimHarness()
{
    stopTimer();
    // Lets go of every report still held in update mode. The application destroys the harness
    // before its own shut-down, so no hold set by a flow outlasts the control file that could
    // release it.
    for (const auto& device : ampsim::SimBus::instance().attachedDevices())
        if (const auto updating = std::dynamic_pointer_cast<ampsim::UpdateModeDevice>(device))
            updating->releaseAllHolds();
}

// Runs one control line, a command word and its arguments. A blank line counts as success; an
// unknown command, a bad argument or a lacking device falls through to the message at the end and
// gives false.
bool SimHarness::run(const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    auto& bus = ampsim::SimBus::instance();
    if (command.empty())
        return true;
    if (command == "attach")
    {
        std::string spec;
        words >> spec;
        try
        {
            attached_.push_back(bus.attach(makeSimDevice(spec)));
            return true;
        }
        catch (const std::logic_error&)
        {
        }
    }
    else if (command == "detach")
    {
        int position = 0;
        // With no readable number, everything on the bus goes.
        if (!(words >> position))
        {
            bus.detachAll();
            return true;
        }
        // Positions count from 1 in order of attachment, those attached at start first. Entries
        // stay in the list after a detach, so later numbers do not shift: after "detach 1", the
        // second device is still 2.
        if (position >= 1 && position <= static_cast<int>(attached_.size()))
            return bus.detach(attached_[static_cast<std::size_t>(position - 1)]);
    }
    else if (command == "silence")
    {
        // Stays -1 when the line gives no number, the same value the delayed silence passes.
        int requests = -1;
        words >> requests;
        if (const auto amplifier = firstAmplifier())
        {
            amplifier->silence(requests);
            return true;
        }
    }
    else if (command == "hold-after" || command == "silence-after")
    {
        int answered = 0;
        const auto amplifier = firstAmplifier();
        if (amplifier != nullptr && (words >> answered) && answered >= 0)
        {
            startFaultAfter(amplifier, answered, command == "hold-after" ? Fault::hold : Fault::silence);
            return true;
        }
    }
    else if (command == "hold" || command == "release")
    {
        if (const auto amplifier = firstAmplifier())
        {
            // Holding is switched off before the held answers are released, so the release does
            // not run while new answers are still being held.
            amplifier->holdAnswers(command == "hold");
            if (command == "release")
                amplifier->releaseHeldAnswers();
            return true;
        }
    }
    else if (command == "hold-flash")
    {
        std::size_t report = 0;
        const auto updating = firstUpdateModeDevice();
        if (updating != nullptr && (words >> report))
        {
            updating->holdReport(report);
            return true;
        }
    }
    else if (command == "release-flash")
    {
        if (const auto updating = firstUpdateModeDevice())
        {
            updating->releaseHeldReport();
            return true;
        }
    }
    else if (command == "replies")
    {
        std::string mode;
        const auto amplifier = firstAmplifier();
        if (amplifier != nullptr && (words >> mode))
        {
            try
            {
                amplifier->setReplyMode(replyModeNamed(mode));
                return true;
            }
            catch (const std::invalid_argument&)
            {
            }
        }
    }
    else if (command == "reset-pause")
    {
        longestPause_ = {};
        longestPauseSinceSync_ = {};
        longestUncounted_ = {};
        // Starts the next gap here too, so time spent on earlier lines of the same control file is
        // not counted after the reset.
        lastTick_ = std::chrono::steady_clock::now();
        return true;
    }
    std::cerr << "sim harness: cannot run \"" << line << "\"\n";
    return false;
}

void SimHarness::startFaultAfter(const std::shared_ptr<ampsim::SimAmplifier>& amplifier, int answered,
                                 Fault fault)
{
    // The script runs on the simulator's own thread, outside its lock, before each answer goes.
    std::weak_ptr<ampsim::SimAmplifier> weak = amplifier;
    // Counts requests down, and the fault strikes when the value found is 0. With 2, the first two
    // requests find 2 and 1, and the third sets it off; with 0 the first one does. Later requests
    // find negative values, so it does not strike again. The script holds the amplifier weakly
    // because the amplifier keeps the script, and a shared pointer would keep it alive for good.
    auto left = std::make_shared<std::atomic<int>>(answered);
    amplifier->setScript(
        [weak, left, fault](const CorvaneMessageQZ&) -> std::optional<ampsim::SimAmplifier::Answer>
        {
            if (left->fetch_sub(1) == 0)
                if (const auto target = weak.lock())
                {
                    if (fault == Fault::hold)
                        target->holdAnswers(true);
                    else
                        target->silence(-1);
                }
            return std::nullopt;
        });
}

nlohmann::json SimHarness::describe() const
{
    nlohmann::json harness;
    harness["longestPauseMs"] = milliseconds(longestPause_);
    harness["longestPauseSinceSyncMs"] = milliseconds(longestPauseSinceSync_);
    harness["longestDumpMs"] = milliseconds(longestUncounted_);
    harness["controlLinesRun"] = linesRun_;
    harness["syncsStarted"] = syncsStarted_;
    harness["syncsFinished"] = syncsFinished_;
    harness["reconnections"] = reconnections_;
    harness["dialogsShown"] = dialogsShown_;
    // Without a window there is no device state to read, so both keys are absent rather than
    // false.
    if (watched_ != nullptr)
    {
        auto& state = watched_->getApp().deviceState();
        harness["connected"] = state.connected.value;
        harness["synchronising"] = state.synchronising.value;
    }
    return harness;
}

// Runs work on the calling thread and moves the last tick forward by the time it took. With a tick
// at 100 ms and work from 102 to 142, the last tick becomes 140, and a tick at 145 records 5 ms
// instead of 45.
void SimHarness::runUncounted(const std::function<void()>& work)
{
    const auto begun = std::chrono::steady_clock::now();
    work();
    const auto spent = std::chrono::steady_clock::now() - begun;
    longestUncounted_ = std::max(longestUncounted_, spent);
    // The gap the next tick measures starts as if the work had taken no time.
    lastTick_ += spent;
}

void SimHarness::timerCallback()
{
    const auto now = std::chrono::steady_clock::now();
    longestPause_ = std::max(longestPause_, now - lastTick_);
    longestPauseSinceSync_ = std::max(longestPauseSinceSync_, now - lastTick_);
    lastTick_ = now;
    watchWindow();
    readControlFile();
}

void SimHarness::readControlFile()
{
    if (controlFile_.empty())
        return;
    std::error_code error;
    if (!std::filesystem::exists(controlFile_, error))
        return;
    std::ifstream stream(controlFile_);
    std::string line;
    while (std::getline(stream, line))
    {
        run(line);
        // Counts blank and failed lines as well, so a flow can wait for the number of lines it
        // wrote.
        ++linesRun_;
    }
    stream.close();
    // Removed once read, or the next tick would run the same commands again.
    std::filesystem::remove(controlFile_, error);
}

void SimHarness::watchWindow()
{
    auto* window = window_ ? window_() : nullptr;
    // Called on every tick, so connections are made only when the window differs from the last
    // one, or each signal would be counted several times.
    if (window == watched_)
        return;
    watched_ = window;
    synchronisingConnection_ = {};
    reconnectingConnection_ = {};
    dialogConnection_ = {};
    if (window == nullptr)
        return;
    if (auto* shell = dynamic_cast<ui::ShellRootView*>(window->getRootView()))
        dialogConnection_ = shell->getRootView().dialogShown.connect([this](ui::DialogComponent& dialog)
                                                                     { noteDialog(dialog); });
    auto& state = window->getApp().deviceState();
    // A synchronisation already under way began before the connection below, so its start is
    // counted here.
    if (state.synchronising.value)
        ++syncsStarted_;
    synchronisingConnection_ = state.synchronising.connect([this](const bool& synchronising)
                                                           { onSynchronisingChanged(synchronising); });
    reconnectingConnection_ = state.reconnecting.connect([this] { ++reconnections_; });
}

void SimHarness::onSynchronisingChanged(bool synchronising)
{
    if (synchronising)
        ++syncsStarted_;
    else if (watched_ != nullptr && watched_->getApp().deviceState().connected.value)
    {
        // Only an end with the amplifier still connected counts as finished; one cut off by a
        // disconnection leaves more starts than finishes. The pause figure restarts at each finish
        // and so covers the time since the latest one.
        ++syncsFinished_;
        longestPauseSinceSync_ = {};
    }
}

void SimHarness::noteDialog(ui::DialogComponent& dialog)
{
    // Copies the texts at the moment of showing, so the record does not depend on the dialog
    // staying open.
    dialogsShown_.push_back({{"title", dialog.getTitleLabel().getText().toStdString()},
                             {"heading", dialog.getHeadingLabel().getText().toStdString()},
                             {"message", dialog.getMessage().getText().getText().toStdString()}});
}

} // namespace kvex::sevo::test
