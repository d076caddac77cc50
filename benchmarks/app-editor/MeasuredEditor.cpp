/*
 * Starts the test editor under a fixed simulation set-up and learns its state by polling dumps.
 * The environment is set first and the run created after it, and waitUntilReady comes before any
 * measuring. Each wait hands the run a predicate over a dump: false asks for another dump, true
 * ends the wait. What a predicate finds on the way is kept in variables outside it.
 */
#include "MeasuredEditor.h"

#include "ProcFigures.h"

#include "support/DumpTree.h"
#include "support/FlowActions.h"

#include <cstdio>
#include <cstdlib>

namespace kvex::sevo::measure
{
namespace
{

// The last argument 0 leaves a value that is already in the environment, which is how a caller's
// own choice wins over the build's default.
void setDefault(const char* name, const char* value)
{
    setenv(name, value, 0);
}

// Needs both the titled list and at least one effect picture showing. The title must match
// exactly, while the class only has to contain "ListView".
bool listsPresetsAndChain(const nlohmann::json& dump)
{
    if (!dump.contains("window"))
        return false;
    const auto lists =
        e2e::findShowing(dump["window"],
                         [](const nlohmann::json& node)
                         {
                             return node.value("infoTitle", std::string()) == "My Amp Presets" &&
                                    node.value("class", std::string()).find("ListView") != std::string::npos;
                         });
    return !lists.empty() && e2e::showingCountOf(dump, "EffectSkeuoComponent") > 0;
}

} // namespace

MeasuredEditor::MeasuredEditor(const std::vector<std::string>& devices)
    : hasAmplifier_(!devices.empty())
{
    setDefault("SEVO_SIM_EDITOR", SEVO_DEFAULT_SIM_EDITOR);
    // Unlike the default above, these two overwrite what the caller's environment holds, so that
    // runs stay comparable.
    setenv("SEVO_SIM_FRAME_PACED", "1", 1);
    setenv("SEVO_SIM_TICK_MS", "1000", 1);
    // The run is held in an optional so that it can be constructed here, after the variables are
    // set; a process gets its environment when it is started.
    run_.emplace(devices);
}

bool MeasuredEditor::waitUntilReady()
{
    if (!run_->waitForMainWindow())
        return false;
    if (hasAmplifier_ && (!run_->waitForSync() || !run_->waitForDump(listsPresetsAndChain)))
        return false;
    // A dump without "modal" reads as -1 and so counts as not ready; only an explicit 0 passes.
    return run_->waitForDump([](const nlohmann::json& dump)
                             { return dump.contains("window") && dump.value("modal", -1) == 0; });
}

nlohmann::json MeasuredEditor::dump() const
{
    run_->waitForDump([](const nlohmann::json& fresh) { return fresh.contains("window"); });
    return run_->dump();
}

std::optional<e2e::DumpedComponent> MeasuredEditor::waitForSteady(const std::string& className,
                                                                  const std::string& title)
{
    std::optional<e2e::DumpedComponent> previous;
    std::optional<e2e::DumpedComponent> steady;
    run_->waitForDump(
        [&](const nlohmann::json& dump)
        {
            if (!dump.contains("window"))
                return false;
            const auto found = e2e::findShowing(dump["window"], className, title);
            if (found.empty())
                return false;
            const auto& now = found.front();
            // Compares with the last sighting: y at 120, then 96, then 96 is steady at the third.
            // A width of 0 is refused, since a component not yet laid out would also stay put.
            if (previous && previous->x == now.x && previous->y == now.y && previous->width == now.width &&
                previous->height == now.height && now.width > 0)
                steady = now;
            previous = now;
            return steady.has_value();
        });
    return steady;
}

void MeasuredEditor::printMemory(const std::string& caption)
{
    std::printf("%s: VmRSS %ld kB, VmHWM %ld kB\n", caption.c_str(), statusKilobytes(pid(), "VmRSS"),
                statusKilobytes(pid(), "VmHWM"));
    std::fflush(stdout);
}

void parkPointerOver(const e2e::DumpedComponent& component)
{
    e2e::runTool(
        {"xdotool", "mousemove", std::to_string(component.centreX()), std::to_string(component.centreY())});
}

} // namespace kvex::sevo::measure
