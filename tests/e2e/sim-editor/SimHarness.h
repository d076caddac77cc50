#pragma once

#include "application/support/ScopedConnection.h"

#include "amp-sim/SimAmplifier.h"
#include "amp-sim/SimBus.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
class CorvaneStandaloneWindow;
class DialogComponent;
} // namespace kvex::sevo::ui

namespace kvex::sevo::test
{

// What the end-to-end tests reach inside the running test editor, all on the message thread:
//  - a control file ($SEVO_SIM_CONTROL) whose lines plug and unplug simulated amplifiers or make one
//    fall silent; the file is removed once every line has run, which is how a test knows they have;
//  - the synchronisations the editor has started and finished, and its restarts of the connection
//    after an amplifier left a request unanswered (so a test or a measurement can wait for one);
//  - the longest gap between two ticks of a short timer, i.e. the longest time the message thread
//    was kept from its loop, for the record;
//  - what every dialog the root view put up said, so a test sees a notice that goes by itself.
class SimHarness : private juce::Timer
{
public:
    using WindowSource = std::function<ui::CorvaneStandaloneWindow*()>;

    SimHarness(WindowSource window, std::vector<ampsim::SimBus::DeviceId> attachedAtStart);
    ~SimHarness() override;
    SimHarness(const SimHarness&) = delete;
    SimHarness& operator=(const SimHarness&) = delete;

    // A simulated amplifier from "<product id>" ("0x37" or "55"), its slots holding the empty preset,
    // or "<product id>:factory", its slots holding the family's factory presets. Throws
    // std::logic_error for anything else.
    static std::shared_ptr<ampsim::SimAmplifier> makeAmplifier(const std::string& spec);
    // "reports" or "acknowledgements" (as the control line and the seed name them); throws
    // std::invalid_argument for anything else.
    static ampsim::SimAmplifier::ReplyMode replyModeNamed(const std::string& name);

    // Runs one control line; false (and a line on standard error) for one it does not know.
    //   attach <amplifier>      plug in a new amplifier (as makeSimDevice takes it: the
    //                           update-mode ids give an amplifier in firmware-update mode)
    //   detach [<n>]            unplug the n-th amplifier attached (from 1, counting those of the
    //                           start and of earlier attach lines), or every one
    //   silence [<n>]           the first attached amplifier answers nothing more (of the next n)
    //   hold-after <n>          the first amplifier answers n more requests, then holds its answers
    //   silence-after <n>       the first amplifier answers n more requests, then nothing for good
    //   hold / release          the first amplifier's answers wait / go out, held ones first
    //   replies <mode>          the first amplifier answers the commands that change its current
    //                           preset or its slots with "reports" (the default) or with
    //                           "acknowledgements" only
    //   reset-pause             start the longest-pause figure afresh
    //   hold-flash <report>     the first amplifier in update mode holds the host's write of
    //                           that report (the start is 0, chunk k is k + 1) until released;
    //                           several lines arm several holds
    //   release-flash           the report held now goes on
    // The harness lets every held report go when it ends, so a quit never waits on a hold.
    bool run(const std::string& line);

    // The harness's part of the state dump.
    nlohmann::json describe() const;

    // Runs work of the harness's own (the state dump) on the message thread and leaves its time out
    // of the pause figures, which are about the editor; the longest such run is reported beside them.
    void runUncounted(const std::function<void()>& work);

private:
    enum class Fault
    {
        hold,
        silence
    };

    static void startFaultAfter(const std::shared_ptr<ampsim::SimAmplifier>& amplifier, int answered,
                                Fault fault);
    void timerCallback() override;
    void readControlFile();
    void watchWindow();
    void onSynchronisingChanged(bool synchronising);
    void noteDialog(ui::DialogComponent& dialog);

    WindowSource window_;
    std::vector<ampsim::SimBus::DeviceId> attached_;
    std::filesystem::path controlFile_;
    ui::CorvaneStandaloneWindow* watched_ = nullptr;
    ui::ScopedConnection synchronisingConnection_;
    ui::ScopedConnection reconnectingConnection_;
    ui::ScopedConnection dialogConnection_;
    // Title, heading and message of each dialog shown, oldest first.
    nlohmann::json dialogsShown_ = nlohmann::json::array();
    int syncsStarted_ = 0;
    // Each time the device state announced that it connects again (a restarted synchronisation).
    int reconnections_ = 0;
    int syncsFinished_ = 0;
    int linesRun_ = 0;
    std::chrono::steady_clock::time_point lastTick_;
    std::chrono::steady_clock::duration longestPause_{};
    // The same since the latest synchronisation finished (the views it builds left out).
    std::chrono::steady_clock::duration longestPauseSinceSync_{};
    std::chrono::steady_clock::duration longestUncounted_{};
};

} // namespace kvex::sevo::test
