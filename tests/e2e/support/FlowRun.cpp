/*
 * Carries one flow of the editor from start to exit: it prepares the folders, starts the program
 * with its simulated devices, and steers it by mouse input, control files and signals. Mouse
 * actions and syncs are confirmed through waitForDump, which requests a fresh state dump and tests
 * it, so they return once the editor itself reports the effect. dump() and harnessFigures() read
 * what the last request left on disk. keepArtefacts and reportFigures record the screen, the log
 * and the run's figures for whoever reads the test output.
 */
#include "support/FlowRun.h"

#include "support/Screen.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace kvex::sevo::e2e
{
namespace
{

constexpr const char* mainTitle = "Corvane Sevo";

std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

std::filesystem::path artefactFolder(const std::string& testName)
{
    const char* build = std::getenv("SEVO_BUILD_DIR");
    const std::filesystem::path base = build != nullptr ? build : std::filesystem::current_path().string();
    auto name = testName;
    // Turns "Suite.Name/0" into "Suite_Name_0", so a slash makes no subfolder. The cast is needed
    // because isalnum is undefined for negative characters.
    for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return base / "e2e-artefacts" / name;
}

long statusFigure(pid_t pid, const std::string& key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // Looks for a line that starts with the key, such as "VmRSS:   1234 kB"; strtol skips the
    // blanks and stops at the unit, giving 1234. The result is 0 when the process is gone or has
    // no such line.
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return 0;
}

} // namespace

FlowRun::FlowRun(const std::vector<std::string>& devices, const std::string& analyticsBase, bool agreed)
{
    // Both files have to be in place before the editor starts, so editor_ is created last.
    if (!analyticsBase.empty())
        folders_.pointAnalyticsAt(analyticsBase);
    if (agreed)
        folders_.markAgreed();
    editor_ = std::make_unique<EditorRun>(
        folders_, std::vector<std::string>{},
        std::map<std::string, std::string>{{"SEVO_SIM_DEVICES", joined(devices)}});
}

FlowRun::~FlowRun() = default;

bool FlowRun::waitForMainWindow() const
{
    return waitUntil([] { return !windowsNamed(mainTitle).empty(); });
}

nlohmann::json FlowRun::dump() const
{
    std::ifstream stream(folders_.dumpFile());
    if (!stream)
        return nlohmann::json::object();
    try
    {
        // requestDump checks that the file exists, not that it is complete. Text that does not
        // parse gives an empty object, which lets waitForDump try again.
        return nlohmann::json::parse(stream);
    }
    catch (const nlohmann::json::exception&)
    {
        return nlohmann::json::object();
    }
}

bool FlowRun::waitForDump(const std::function<bool(const nlohmann::json&)>& condition,
                          std::chrono::milliseconds limit) const
{
    // Each round requests a new dump, so the condition sees current state; it must also cope with
    // an empty object. The limit is checked between rounds, so the last request can run past it.
    return waitUntil([&] { return editor_->requestDump(folders_) && condition(dump()); }, limit);
}

long FlowRun::residentKilobytes() const
{
    return statusFigure(editor_->pid(), "VmRSS:");
}

long FlowRun::peakResidentKilobytes() const
{
    return statusFigure(editor_->pid(), "VmHWM:");
}

bool FlowRun::control(const std::vector<std::string>& lines) const
{
    const auto target = folders_.controlFile();
    // The harness may look at any moment: it sees the whole file or none.
    const auto temporary = target.string() + ".tmp";
    {
        // The inner block closes the stream, and so writes out its last lines, before the rename
        // puts the file in place.
        std::ofstream stream(temporary, std::ios::trunc);
        for (const auto& line : lines)
            stream << line << '\n';
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    // The control file's disappearance is taken as the sign that the harness has picked the
    // commands up.
    return !error && waitUntil([&] { return !std::filesystem::exists(target); });
}

bool FlowRun::waitForSync(int count) const
{
    return waitForDump(
        [count](const nlohmann::json& dump)
        {
            // The defaults make a missing field count as not ready: without "synchronising" the
            // sync is taken to be still going on.
            const auto harness = dump.find("harness");
            return harness != dump.end() && harness->value("syncsFinished", 0) >= count &&
                   harness->value("connected", false) && !harness->value("synchronising", true);
        });
}

namespace
{

bool pointerAt(const nlohmann::json& dump, int x, int y)
{
    // The shape is checked before the two elements are read, so a dump without a pointer position
    // simply does not match.
    const auto mouse = dump.find("mouse");
    return mouse != dump.end() && mouse->is_array() && mouse->size() == 2 && (*mouse)[0] == x &&
           (*mouse)[1] == y;
}

} // namespace

bool FlowRun::press(int x, int y) const
{
    runTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"});
    // Waits for the button and the position together, so a move that follows starts from a press
    // the editor has seen.
    return waitForDump([&](const nlohmann::json& dump)
                       { return dump.value("mouseButtonDown", false) && pointerAt(dump, x, y); });
}

bool FlowRun::moveHeld(int fromX, int fromY, int toX, int toY, int steps) const
{
    for (int step = 1; step <= steps; ++step)
    {
        // Whole-number steps that end exactly on the target: from 10 to 35 in 10 steps gives 12
        // first and 35 last.
        const int x = fromX + (toX - fromX) * step / steps;
        const int y = fromY + (toY - fromY) * step / steps;
        runTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
        // Waiting after each move lets the editor see it before the next one is sent. On a failure
        // the button is still down, and the caller has to release it.
        if (!waitForDump([&](const nlohmann::json& dump) { return pointerAt(dump, x, y); }))
            return false;
    }
    return true;
}

bool FlowRun::release() const
{
    runTool({"xdotool", "mouseup", "1"});
    // Here a missing field counts as still held, the opposite of press(), so an empty dump
    // confirms neither.
    return waitForDump([](const nlohmann::json& dump) { return !dump.value("mouseButtonDown", true); });
}

bool FlowRun::drag(int fromX, int fromY, int toX, int toY, int steps) const
{
    const bool pressed = press(fromX, fromY);
    // A failed press skips the moves.
    const bool moved = pressed && moveHeld(fromX, fromY, toX, toY, steps);
    // Let go whatever happened, so a failed drag leaves no button held for what comes next.
    const bool released = release();
    return pressed && moved && released;
}

nlohmann::json FlowRun::harnessFigures() const
{
    // Requests no new dump; a caller who needs current figures waits for one first, as
    // reportFigures does.
    const auto last = dump();
    return last.contains("harness") ? last["harness"] : nlohmann::json::object();
}

std::string FlowRun::keepArtefacts(const std::string& testName) const
{
    // The qualifier picks the free function; the plain name would find this member, which takes
    // one argument.
    return e2e::keepArtefacts(folders_, testName);
}

std::string keepArtefacts(const UserFolders& folders, const std::string& testName)
{
    const auto folder = artefactFolder(testName);
    // Errors are collected here instead of thrown, so a folder or log that cannot be written does
    // not hide the failure being recorded.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ostringstream names;
    const auto image = screenshot(folders.root());
    const auto shot = folder / "screen.png";
    if (image.isValid())
    {
        juce::File target(shot.string());
        // JUCE's file stream starts at the end of an existing file, so an earlier picture has to
        // go first.
        target.deleteFile();
        juce::FileOutputStream out(target);
        juce::PNGImageFormat png;
        if (out.openedOk() && png.writeImageToStream(image, out))
            names << "screenshot " << shot.string();
    }
    const auto log = folder / "editor.log";
    if (std::filesystem::copy_file(folders.logFile(), log, std::filesystem::copy_options::overwrite_existing,
                                   error))
        names << (names.tellp() > 0 ? ", " : "") << "log " << log.string();
    return names.str().empty() ? "no screenshot or log could be kept" : "kept " + names.str();
}

std::string currentTestName()
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no test info, and the name falls back to "flow".
    return info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "flow";
}

void reportFigures(const FlowRun& run)
{
    // A fresh dump: the figures as they are now.
    run.waitForDump([](const nlohmann::json& dump) { return dump.contains("harness"); });
    // A figure missing from the dump prints as -1. The memory figures come from the live process,
    // so this has to run before quit(); afterwards they would read 0.
    const auto figures = run.harnessFigures();
    std::cout << "[ measure ] " << currentTestName() << ": resident " << run.residentKilobytes()
              << " kB, peak " << run.peakResidentKilobytes() << " kB, longest message-thread pause "
              << figures.value("longestPauseMs", -1.0) << " ms ("
              << figures.value("longestPauseSinceSyncMs", -1.0)
              << " ms since the last finished sync; the harness's own state dumps, up to "
              << figures.value("longestDumpMs", -1.0) << " ms, left out)\n";
}

std::optional<int> FlowRun::quit()
{
    // An editor that handles the signal reports its own exit code; one ended by it gives 143 (128
    // + 15). The result is empty if it is still running when the wait runs out.
    editor_->signal(SIGTERM);
    return editor_->waitForExit();
}

} // namespace kvex::sevo::e2e
