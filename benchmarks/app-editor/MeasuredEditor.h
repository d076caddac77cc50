#pragma once

#include "support/DumpTree.h"
#include "support/FlowRun.h"

#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace kvex::sevo::measure
{

// The test editor started for a measurement, in fresh user folders on the display the program runs
// on: over the given simulated amplifiers (as SEVO_SIM_DEVICES takes them), each paced at one
// report per 1 ms frame, with the test harness ticking only once a second so that its own
// wake-ups stay out of the figures.
class MeasuredEditor
{
public:
    explicit MeasuredEditor(const std::vector<std::string>& devices);

    // Waits until the window shows and, with an amplifier, it is synchronised, its presets are
    // listed, the chain is drawn and the "Connected" notice has gone. False when that never came.
    bool waitUntilReady();

    e2e::FlowRun& run() { return *run_; }
    pid_t pid() { return run_->editor().pid(); }

    // A fresh dump of the editor's state.
    nlohmann::json dump() const;
    // The first showing component (of the main window) whose class holds `className` and whose
    // info title, text, parameter or node id is `title`, once a dump shows it laid out the same way
    // twice in a row.
    std::optional<e2e::DumpedComponent> waitForSteady(const std::string& className, const std::string& title);

    // Prints the resident memory now and its peak.
    void printMemory(const std::string& caption);

private:
    bool hasAmplifier_ = false;
    std::optional<e2e::FlowRun> run_;
};

// Where the X display's pointer goes before the editor is left alone: over the window's middle, so
// the help panel has something under the pointer, as it has for a user who stops moving the mouse.
void parkPointerOver(const e2e::DumpedComponent& component);

} // namespace kvex::sevo::measure
