#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kvex::sevo::e2e
{

// A component as the test editor's dump describes it.
struct DumpedComponent
{
    std::string className;
    std::string infoTitle;
    std::string text;
    // A knob's parameter, an effect picture's node and DSP unit; empty for anything else.
    std::string parameter;
    std::string nodeId;
    std::string unit;
    // A slider's (so a knob's) value.
    double value = 0.0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
};

// The showing components of a dumped tree whose class name holds `classPart` (and, when given,
// whose "infoTitle", text, parameter or node id is exactly `title`), in tree order. Hidden subtrees
// are skipped.
std::vector<DumpedComponent> findShowing(const nlohmann::json& tree, const std::string& classPart,
                                         const std::string& title = {});
// The same over the main window and every other desktop window of a whole dump.
std::vector<DumpedComponent> findShowingAnywhere(const nlohmann::json& dump, const std::string& classPart,
                                                 const std::string& title = {});
int showingCount(const nlohmann::json& tree, const std::string& classPart);

// The current preset document of the first simulated amplifier of a dump, parsed; null when none.
nlohmann::json currentPresetOf(const nlohmann::json& dump);
// A node of a preset document by its id ("nodeId"), searched through the whole document.
std::optional<nlohmann::json> presetNode(const nlohmann::json& preset, const std::string& nodeId);

} // namespace kvex::sevo::e2e
