/*
 * Starts the test editor and small command-line tools as child processes, gives them private
 * folders, and drives X windows through xdotool. A UserFolders has to exist first: its paths
 * become environment variables, which the EditorRun constructor lays over the process's own and
 * hands to a ProcessGroup. From then on signals go to the editor, and its exit code and dump file
 * come back. The window and input helpers share none of that state; each builds one xdotool
 * command line and passes it to runTool, which blocks until the tool ends.
 */
#include "support/EditorRun.h"

#include "support/PrivateSecretService.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kvex::sevo::e2e
{
namespace
{

// Folds a wait status into one number the way a shell does: an exit code stays as it is, and an
// end by SIGKILL (9) becomes 137. Any other status gives -1, the value ToolResult starts with.
int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    // The steady clock keeps the limit right when the wall clock is set meanwhile. The condition
    // is tested before the time is, so even a limit of 0 tests it once, and a slow condition can
    // run past the limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

ToolResult runTool(const std::vector<std::string>& arguments)
{
    int pipeFds[2];
    // With O_CLOEXEC both pipe ends close when a child executes its program; the copy that dup2
    // puts on standard output lacks the flag and stays open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    std::vector<std::string> argv = arguments;
    auto args = argumentPointers(argv);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // The parent's write end has to be closed by now, or read would not report the end of the
    // output. Reading comes before waitpid because a child that fills the pipe blocks until
    // someone empties it.
    ToolResult result;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<std::size_t>(count));
    ::close(pipeFds[0]);
    // posix_spawnp returns an error number when it could not start the program. There is then no
    // child to wait for, and the exit code stays at -1.
    if (spawned != 0)
        return result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = exitCodeOf(status);
    return result;
}

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& variables)
{
    // A map holds each name once, so a given HOME replaces the inherited one instead of standing
    // beside it.
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        // The first '=' ends the name, as a value may hold more of them: "A=b=c" is A with the
        // value "b=c". An entry without one is dropped.
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : variables)
        merged[name] = value;
    std::vector<std::string> texts;
    for (const auto& [name, value] : merged)
        texts.push_back(name + "=" + value);
    return texts;
}

std::string sessionBusAddress(const UserFolders& folders)
{
    if (const char* own = std::getenv(PrivateSecretService::addressVariable))
        return own;
    return "unix:path=" + (folders.runtime() / "no-session-bus").string();
}

UserFolders::UserFolders()
{
    // mkdtemp writes the chosen name over the X characters in place, so it needs a string it may
    // change.
    std::string pattern = (std::filesystem::temp_directory_path() / "sevo-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    // Set before the loop, since config(), state() and runtime() are built from root_.
    root_ = pattern;
    for (const auto& folder : {config(), state(), runtime()})
    {
        // The mode is set explicitly because create_directories leaves it to the umask, and the
        // runtime folder is meant for its owner alone.
        std::filesystem::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
    }
}

UserFolders::~UserFolders()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(root_, error);
}

void UserFolders::pointAnalyticsAt(const std::string& base) const
{
    const auto folder = companyFolder() / "Corvane Sevo";
    std::filesystem::create_directories(folder);
    // The unnamed stream closes at the end of the statement, so the file is complete on return.
    // `base` goes into the JSON as it is: it must hold no quotes or backslashes, and "/v1" follows
    // it directly.
    std::ofstream(folder / "services.json")
        << R"({"analyticsBaseUri": ")" << base
        << R"(/v1", "environments": {"PROD": {"analyticsWriteKey": "recorder-key"}}})";
}

void UserFolders::markAgreed() const
{
    std::filesystem::create_directories(companyFolder());
    std::ofstream(analyticsIdFile()) << "8a1c2f6e-5b0d-4c9a-9e3f-2d7b6a4c1e00";
    ::chmod(analyticsIdFile().c_str(), 0600);
}

std::string UserFolders::readLog() const
{
    // A log that does not exist yet gives an empty string, not an error.
    std::ifstream stream(logFile());
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::map<std::string, std::string> UserFolders::environment() const
{
    return {{"HOME", root_.string()},
            {"XDG_CONFIG_HOME", config().string()},
            {"XDG_STATE_HOME", state().string()},
            {"XDG_RUNTIME_DIR", runtime().string()},
            {"SEVO_SIM_DUMP", dumpFile().string()},
            {"SEVO_SIM_CONTROL", controlFile().string()}};
}

std::filesystem::path EditorRun::binary()
{
    const char* path = std::getenv("SEVO_SIM_EDITOR");
    return path != nullptr ? path : "corvane-sevo-sim";
}

EditorRun::EditorRun(const UserFolders& folders, std::vector<std::string> arguments,
                     std::map<std::string, std::string> extraEnvironment)
{
    auto variables = folders.environment();
    // Set after the folders and before the extra variables, so a caller can override either
    // through extraEnvironment.
    variables["DBUS_SESSION_BUS_ADDRESS"] = sessionBusAddress(folders);
    for (const auto& [name, value] : extraEnvironment)
        variables[name] = value;
    std::vector<std::string> argv{binary().string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    process_ = std::make_unique<ProcessGroup>(argv, environmentWith(variables));
}

EditorRun::~EditorRun()
{
    // Still running (a failed flow): killed at once, as the desktop would not wait either; what it
    // left behind after a clean exit is asked to stop first.
    process_->end(exitCode_ ? SIGTERM : SIGKILL);
}

void EditorRun::signal(int number) const
{
    // Once the exit code is known the process has been reaped, and its number may belong to
    // another process.
    if (process_->valid() && !exitCode_)
        ::kill(process_->pid(), number);
}

std::optional<int> EditorRun::waitForExit(std::chrono::milliseconds limit)
{
    // A process can be reaped once, so later calls answer from the stored code. When the limit
    // passes first the result is empty and the caller may wait again.
    if (exitCode_ || !process_->valid())
        return exitCode_;
    waitUntil(
        [this]
        {
            int status = 0;
            if (!process_->reapLeader(status))
                return false;
            exitCode_ = exitCodeOf(status);
            return true;
        },
        limit);
    return exitCode_;
}

bool EditorRun::requestDump(const UserFolders& folders, std::chrono::milliseconds limit) const
{
    std::error_code ignored;
    std::filesystem::remove(folders.dumpFile(), ignored);
    // With an editor already reaped this sends nothing, and the call returns false after the full
    // limit.
    signal(SIGUSR1);
    return waitUntil([&] { return std::filesystem::exists(folders.dumpFile()); }, limit);
}

std::vector<std::string> windowsNamed(const std::string& name, std::optional<pid_t> owner)
{
    // The pattern comes last: xdotool takes what follows it as a command of its own.
    std::vector<std::string> arguments{"xdotool", "search", "--all"};
    // With --all a window must meet both conditions; xdotool otherwise accepts one that meets
    // either.
    if (owner)
        arguments.insert(arguments.end(), {"--pid", std::to_string(*owner)});
    // xdotool reads the name as a regular expression, so the anchors keep longer titles out, and
    // special characters in `name` keep their special meaning.
    arguments.insert(arguments.end(), {"--name", "^" + name + "$"});
    const auto result = runTool(arguments);
    std::vector<std::string> ids;
    std::stringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty())
            ids.push_back(line);
    return ids;
}

std::optional<WindowGeometry> geometryOf(const std::string& windowId)
{
    const auto result = runTool({"xdotool", "getwindowgeometry", "--shell", windowId});
    if (result.exitCode != 0)
        return std::nullopt;
    WindowGeometry geometry;
    std::stringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line))
    {
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const auto key = line.substr(0, equals);
        // For "WIDTH=800" the '=' is at 5, so the key is "WIDTH" and the number starts at 6. Keys
        // not listed below are ignored.
        const int value = std::atoi(line.c_str() + equals + 1);
        if (key == "X")
            geometry.x = value;
        else if (key == "Y")
            geometry.y = value;
        else if (key == "WIDTH")
            geometry.width = value;
        else if (key == "HEIGHT")
            geometry.height = value;
    }
    return geometry;
}

void clickAt(int x, int y, int button)
{
    runTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

void dragFromTo(int fromX, int fromY, int toX, int toY, int steps)
{
    std::vector<std::string> arguments{"xdotool",   "mousemove", std::to_string(fromX), std::to_string(fromY),
                                       "mousedown", "1"};
    // Multiplying before dividing makes the last step land exactly on the target: from 0 to 25 in
    // 10 steps gives 2, 5, 7 and finally 25.
    for (int step = 1; step <= steps; ++step)
    {
        // Paced like a hand, so each move arrives as its own drag event.
        arguments.insert(arguments.end(),
                         {"sleep", "0.02", "mousemove", std::to_string(fromX + (toX - fromX) * step / steps),
                          std::to_string(fromY + (toY - fromY) * step / steps)});
    }
    arguments.insert(arguments.end(), {"mouseup", "1"});
    runTool(arguments);
}

void pressKeys(const std::vector<std::string>& keys, std::chrono::milliseconds gap)
{
    std::vector<std::string> arguments{"xdotool", "key", "--delay", std::to_string(gap.count())};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    runTool(arguments);
}

void typeText(const std::string& text)
{
    runTool({"xdotool", "type", "--delay", "30", text});
}

} // namespace kvex::sevo::e2e
