#pragma once

#include "support/EditorRun.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvex::sevo::e2e
{

// One user flow: fresh user folders, the test editor started over its own simulated amplifiers, and
// what a failed run leaves behind (a screenshot of the display and the editor's log, kept under the
// build folder and named in the failure).
class FlowRun
{
public:
    // `devices` are the product ids attached at start, as SEVO_SIM_DEVICES takes them; usage reports
    // go to `analyticsBase` when one is given.
    explicit FlowRun(const std::vector<std::string>& devices, const std::string& analyticsBase = {},
                     bool agreed = true);
    ~FlowRun();
    FlowRun(const FlowRun&) = delete;
    FlowRun& operator=(const FlowRun&) = delete;

    const UserFolders& folders() const { return folders_; }
    EditorRun& editor() { return *editor_; }

    bool waitForMainWindow() const;
    // Asks the editor for a fresh state dump and reads it; an empty object while none is there.
    nlohmann::json dump() const;
    // Waits until a fresh dump satisfies the condition.
    bool waitForDump(const std::function<bool(const nlohmann::json&)>& condition,
                     std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    // The editor's resident memory in kB, read from /proc; 0 once it has gone.
    long residentKilobytes() const;
    // The peak of it (VmHWM) in kB.
    long peakResidentKilobytes() const;

    // Hands the lines to the test editor's harness (plug, unplug, silence; see SimHarness) and waits
    // until it has run them all.
    bool control(const std::vector<std::string>& lines) const;
    // Waits until the editor has finished `count` synchronisations in all and is connected.
    bool waitForSync(int count = 1) const;
    // Drags with the left button from one point to another in small steps as a hand does, each step
    // only once the editor has taken in the one before (the press, then the pointer where it was
    // moved), lets go once the pointer has arrived, and waits until the release has been taken in:
    // however slow the editor is, it sees the whole drag, in order. False when it never did.
    bool drag(int fromX, int fromY, int toX, int toY, int steps = 10) const;
    // The same with the button held at the end: the caller waits for what it needs and lets go.
    bool press(int x, int y) const;
    bool moveHeld(int fromX, int fromY, int toX, int toY, int steps = 10) const;
    bool release() const;

    // The harness's figures of the latest dump (longest message-thread pause and so on).
    nlohmann::json harnessFigures() const;

    // Copies a screenshot and the log to build/e2e-artefacts/<test>/ and returns their paths, as
    // text for a failure message.
    std::string keepArtefacts(const std::string& testName) const;
    // Quits the editor as the desktop does (SIGTERM) and returns its exit code.
    std::optional<int> quit();

private:
    UserFolders folders_;
    std::unique_ptr<EditorRun> editor_;
};

// Copies a screenshot of the display and the editor's log in `folders` to
// build/e2e-artefacts/<test>/ and returns their paths, as text for a failure message.
std::string keepArtefacts(const UserFolders& folders, const std::string& testName);
// The running test as "Suite.Name".
std::string currentTestName();

// Prints the editor's resident memory (now and its peak) and the longest pause of its message
// thread so far, for the record (never asserted), named after the running test.
void reportFigures(const FlowRun& run);

} // namespace kvex::sevo::e2e
