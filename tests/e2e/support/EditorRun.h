#pragma once

#include "support/ProcessGroup.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvex::sevo::e2e
{

// Waits, checking now and then, until the condition holds; false when the limit (a safety net for a
// broken run, never a measurement) passes first.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

struct ToolResult
{
    int exitCode = -1;
    std::string output;
};

// Runs a program to its end with the process's environment, standard output captured.
ToolResult runTool(const std::vector<std::string>& arguments);

// The process's environment as NAME=value texts, with the given variables set over it.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& variables);

// A private set of the user folders the editor reads and writes (config, state, runtime, home), so
// each run starts from nothing and leaves nothing behind.
class UserFolders
{
public:
    UserFolders();
    ~UserFolders();
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path config() const { return root_ / "config"; }
    std::filesystem::path state() const { return root_ / "state"; }
    std::filesystem::path runtime() const { return root_ / "runtime"; }
    std::filesystem::path companyFolder() const { return config() / "Corvane Zuverazediz"; }
    std::filesystem::path analyticsIdFile() const { return companyFolder() / "AnalyticsID"; }
    std::filesystem::path logFile() const { return state() / "Corvane Sevo" / "Corvane Sevo.log"; }
    std::filesystem::path dumpFile() const { return root_ / "dump.json"; }
    // The test editor's control file (lines of the harness's commands).
    std::filesystem::path controlFile() const { return root_ / "control"; }

    // A services file sending usage reports to the loopback recorder at `base`.
    void pointAnalyticsAt(const std::string& base) const;
    // As after an earlier start on which the window opened: no agreement.
    void markAgreed() const;
    std::string readLog() const;

    std::map<std::string, std::string> environment() const;

private:
    std::filesystem::path root_;
};

// Where a program started by a flow finds its D-Bus session: the flow's own while a
// PrivateSecretService lives, else an address where nothing listens, so that nothing the editor
// uses starts a session of its own (dbus-launch, a keyring, the accessibility bus) that would
// outlive the flow, and no flow reaches the desktop's session.
std::string sessionBusAddress(const UserFolders& folders);

// One run of the test editor (the real program over the simulated amplifier) in the given folders,
// the leader of a process group of its own: whatever it starts (the browser, a second editor) ends
// with the run.
class EditorRun
{
public:
    EditorRun(const UserFolders& folders, std::vector<std::string> arguments = {},
              std::map<std::string, std::string> extraEnvironment = {});
    ~EditorRun();
    EditorRun(const EditorRun&) = delete;
    EditorRun& operator=(const EditorRun&) = delete;

    static std::filesystem::path binary();

    pid_t pid() const { return process_->pid(); }
    // The process group of the editor and what it started.
    pid_t group() const { return process_->group(); }
    void signal(int number) const;
    // The exit code once the process has ended (128 + the signal when a signal ended it).
    std::optional<int> waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Asks for a state dump and waits until it is written; false when none came within the limit.
    // The dump before is removed first, so the file read next is the answer; and a caller asking
    // again only after that answer never queues dumps faster than a loaded editor writes them.
    bool requestDump(const UserFolders& folders,
                     std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

private:
    std::unique_ptr<ProcessGroup> process_;
    std::optional<int> exitCode_;
};

// The X windows whose name is exactly `name`; with an `owner`, only the windows of that process (as
// their _NET_WM_PID says): a window of an editor that has just ended may still be up for a moment.
std::vector<std::string> windowsNamed(const std::string& name, std::optional<pid_t> owner = std::nullopt);
struct WindowGeometry
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
std::optional<WindowGeometry> geometryOf(const std::string& windowId);
void clickAt(int x, int y, int button = 1);
// Presses the button at one point, moves to the other in small steps, and lets go there.
void dragFromTo(int fromX, int fromY, int toX, int toY, int steps = 10);
// Key names as xdotool takes them ("Return", "Escape", "Down", "ctrl+z"), typed `gap` apart as a hand
// types them; a gap of 0 sends them in one burst.
void pressKeys(const std::vector<std::string>& keys,
               std::chrono::milliseconds gap = std::chrono::milliseconds(30));
void typeText(const std::string& text);

} // namespace kvex::sevo::e2e
