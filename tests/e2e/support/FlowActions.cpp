/*
 * Finds components in the test editor's JSON dumps and prepares the starting state of its
 * simulated amplifiers. The component lookups go through findShowing, whose depth-first order
 * decides which match counts as the first, and most turn the match into a Box that click can take.
 * The preset functions read or build preset documents, mostly as JSON text. SimSeed gathers such
 * documents in memory; write() stores them and sets the environment variables, so it has to run
 * before the editor is started.
 */
#include "support/FlowActions.h"

#include "support/DumpTree.h"
#include "support/EditorRun.h"

#include "amp-sim/SimAmplifier.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>

namespace kvex::sevo::e2e
{
namespace
{

void collect(const nlohmann::json& node, const std::function<bool(const nlohmann::json&)>& predicate,
             std::vector<nlohmann::json>& found)
{
    // A node without a "showing" field counts as hidden. Returning here leaves out its whole
    // subtree, even children marked as showing. The object test comes first because value() throws
    // on anything else.
    if (!node.is_object() || !node.value("showing", false))
        return;
    // The parent goes in before its children, and a match does not end the walk, so nested matches
    // are all found. The copies stay valid after the dump is gone.
    if (predicate(node))
        found.push_back(node);
    if (const auto children = node.find("children"); children != node.end() && children->is_array())
        for (const auto& child : *children)
            collect(child, predicate, found);
}

const nlohmann::json& windowOf(const nlohmann::json& dump)
{
    // Static, so the returned reference outlives the call. The empty object has no "showing"
    // field, so a search in it finds nothing.
    static const nlohmann::json none = nlohmann::json::object();
    const auto window = dump.find("window");
    return window != dump.end() ? *window : none;
}

bool classHolds(const nlohmann::json& node, const std::string& className)
{
    // A part of the class name is enough: "Slider" also matches "juce::Slider". An empty
    // `className` matches any node.
    return node.value("class", std::string()).find(className) != std::string::npos;
}

} // namespace

std::vector<nlohmann::json> findShowing(const nlohmann::json& tree,
                                        const std::function<bool(const nlohmann::json&)>& predicate)
{
    std::vector<nlohmann::json> found;
    collect(tree, predicate, found);
    return found;
}

Box boxOf(const nlohmann::json& node)
{
    // Bounds are a list of x, y, width and height; at() throws when one is missing.
    const auto& bounds = node.at("bounds");
    return Box{bounds.at(0).get<int>(), bounds.at(1).get<int>(), bounds.at(2).get<int>(),
               bounds.at(3).get<int>()};
}

std::optional<Box> boxWithTitle(const nlohmann::json& dump, const std::string& title,
                                const std::string& className)
{
    const auto found = findShowing(windowOf(dump),
                                   [&](const nlohmann::json& node)
                                   {
                                       // The title has to match in full, while the class needs to
                                       // match in part.
                                       return node.value("infoTitle", std::string()) == title &&
                                              (className.empty() || classHolds(node, className));
                                   });
    if (found.empty())
        return std::nullopt;
    return boxOf(found.front());
}

std::optional<Box> boxOfClass(const nlohmann::json& dump, const std::string& className)
{
    const auto found =
        findShowing(windowOf(dump), [&](const nlohmann::json& node) { return classHolds(node, className); });
    if (found.empty())
        return std::nullopt;
    return boxOf(found.front());
}

int showingCountOf(const nlohmann::json& dump, const std::string& className)
{
    return static_cast<int>(
        findShowing(windowOf(dump), [&](const nlohmann::json& node) { return classHolds(node, className); })
            .size());
}

std::optional<Box> listRow(const nlohmann::json& listView, int row, int rowHeight)
{
    const auto view = boxOf(listView);
    // The viewport's content holds every row; its top moves up as the list scrolls.
    const auto content = findShowing(listView, [&](const nlohmann::json& node)
                                     { return classHolds(node, "IgnoredComponent"); });
    const int top = content.empty() ? view.y : boxOf(content.front()).y;
    // With a view at y 100, 200 high, rows of 40 and the list scrolled by 60, the content's top is
    // 40. Row 2 then starts at 120 and ends at 160, inside the view; row 1 starts at 80 and is
    // refused.
    const Box box{view.x, top + row * rowHeight, view.width, rowHeight};
    // A row cut off at either edge counts as not on screen, so the centre of a returned box is
    // inside the list.
    if (box.y < view.y || box.y + box.height > view.y + view.height)
        return std::nullopt;
    return box;
}

void clickPoint(int x, int y, int button)
{
    clickAt(x, y, button);
}

void click(const Box& box, int button)
{
    clickAt(box.centreX(), box.centreY(), button);
}

const nlohmann::json& simDevice(const nlohmann::json& dump, std::size_t index)
{
    // Null, which slotNames accepts as a device without presets. Otherwise the result refers into
    // `dump`, which the caller has to keep alive while using it.
    static const nlohmann::json none;
    if (!dump.contains("simulator") || !dump["simulator"].contains("devices"))
        return none;
    const auto& devices = dump["simulator"]["devices"];
    return index < devices.size() ? devices[index] : none;
}

std::string presetDocumentName(const std::string& document)
{
    // The last argument turns exceptions off: text that does not parse gives a discarded value,
    // and so an empty name.
    const auto json = nlohmann::json::parse(document, nullptr, false);
    if (json.is_discarded() || !json.contains("info"))
        return {};
    return json["info"].value("displayName", std::string());
}

std::vector<std::string> slotNames(const nlohmann::json& device)
{
    std::vector<std::string> names;
    if (!device.is_object() || !device.contains("presets"))
        return names;
    // An unreadable document still adds an empty name, so the name of slot n stays at index n - 1.
    for (const auto& document : device["presets"])
        names.push_back(presetDocumentName(document.get<std::string>()));
    return names;
}

std::string namedPreset(std::uint16_t productId, const std::string& name, double gain)
{
    auto document = nlohmann::json::parse(ampsim::SimAmplifier::emptyPreset(productId));
    auto padded = name;
    // Fills or cuts to 16 bytes: "Lead" gets 12 blanks, and a name of 20 loses its last 4.
    padded.resize(16, ' ');
    document["info"]["displayName"] = padded;
    document["info"]["is_factory_default"] = false;
    for (auto& node : document["audioGraph"]["nodes"])
        if (node.value("nodeId", std::string()) == "amp")
            node["dspUnitParameters"]["gain"] = gain;
    return document.dump();
}

nlohmann::json catalogPreset(const std::string& family, int number)
{
    const char* source = std::getenv("SEVO_SOURCE_DIR");
    const std::filesystem::path base = source != nullptr ? source : ".";
    auto file = std::to_string(number);
    // Gives three digits: 7 becomes "007" and 42 becomes "042". The min keeps the unsigned
    // subtraction from wrapping for a number of four digits or more, which gets no zeros.
    file.insert(0, 3 - std::min<std::size_t>(3, file.size()), '0');
    std::ifstream stream(base / "resources" / "catalog" / "factory-presets" / family / (file + ".json"));
    // A missing file gives null and a broken one a discarded value; is_object() is false for both,
    // which is how ownPreset turns them away.
    if (!stream)
        return nlohmann::json();
    return nlohmann::json::parse(stream, nullptr, false);
}

nlohmann::json catalogEmptyPreset(const std::string& family)
{
    const char* source = std::getenv("SEVO_SOURCE_DIR");
    const std::filesystem::path base = source != nullptr ? source : ".";
    std::ifstream stream(base / "resources" / "catalog" / "empty-presets" / (family + ".json"));
    if (!stream)
        return nlohmann::json();
    return nlohmann::json::parse(stream, nullptr, false);
}

std::string ownPreset(const std::string& family, int number, const std::string& name)
{
    auto document = catalogPreset(family, number);
    if (!document.is_object())
        return {};
    auto padded = name;
    padded.resize(16, ' ');
    document["info"]["displayName"] = padded;
    document["info"]["is_factory_default"] = false;
    return document.dump();
}

nlohmann::json ampParameter(const std::string& document, const std::string& parameter)
{
    const auto json = nlohmann::json::parse(document, nullptr, false);
    if (json.is_discarded() || !json.contains("audioGraph"))
        return nullptr;
    // The first "amp" node with parameters decides: when it lacks the one asked for, the result is
    // null and the search ends.
    for (const auto& node : json["audioGraph"].value("nodes", nlohmann::json::array()))
        if (node.value("nodeId", std::string()) == "amp" && node.contains("dspUnitParameters"))
            return node["dspUnitParameters"].value(parameter, nlohmann::json());
    return nullptr;
}

SimSeed::SimSeed()
{
    std::random_device random;
    // Random figures in the name keep test processes running side by side from sharing a seed. The
    // file itself appears with write().
    file_ = std::filesystem::temp_directory_path() /
            ("sevo-sim-seed-" + std::to_string(random()) + std::to_string(random()) + ".json");
}

SimSeed::~SimSeed()
{
    ::unsetenv("SEVO_SIM_SEED");
    ::unsetenv("SEVO_SIM_DUMP_SLOTS");
    // Both variables are unset by now, so an editor started later is not pointed at the removed
    // file.
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

nlohmann::json& SimSeed::device(std::size_t index)
{
    // Indexing creates a missing "devices" as null, which is why the type is checked next.
    auto& devices = seed_["devices"];
    if (!devices.is_array())
        devices = nlohmann::json::array();
    // Asking for device 2 of an empty list also creates 0 and 1, as empty objects. Growing the
    // list can move its elements, so a reference from an earlier call must not be kept across one
    // with a higher index.
    while (devices.size() <= index)
        devices.push_back(nlohmann::json::object());
    return devices[index];
}

void SimSeed::setPreset(std::size_t deviceIndex, int slot, const std::string& document)
{
    // Slots are keyed by their number as text, which makes "presets" an object; setting a slot
    // again replaces its document.
    device(deviceIndex)["presets"][std::to_string(slot)] = document;
}

void SimSeed::fillEmptySlots(std::size_t deviceIndex, const std::string& family)
{
    const auto empty = catalogEmptyPreset(family).dump();
    auto& presets = device(deviceIndex)["presets"];
    // Slots already set are kept, and a later setPreset still replaces what is filled in here, so
    // the two can be called in either order.
    for (int slot = 1; slot <= ampsim::SimAmplifier::presetCount; ++slot)
        if (!presets.contains(std::to_string(slot)))
            presets[std::to_string(slot)] = empty;
}

void SimSeed::pointServicesAt(const std::string& accountBase, const std::string& analyticsBase)
{
    nlohmann::json production{{"clientId", "e2e-client"},
                              {"loginServiceBase", accountBase},
                              {"accountApiBase", accountBase},
                              {"productApiBase", accountBase},
                              {"analyticsWriteKey", "recorder-key"}};
    // Replaces the whole "services" entry, so the analytics address has to be added after it.
    // Without an analytics base that key is left out.
    seed_["services"] = {{"environments", {{"PROD", production}}}};
    if (!analyticsBase.empty())
        seed_["services"]["analyticsBaseUri"] = analyticsBase + "/v1";
}

void SimSeed::setFirmwareImages(const std::filesystem::path& folder)
{
    seed_["firmwareImages"] = folder.string();
}

void SimSeed::write()
{
    // The stream closes at the end of the statement, so the file is complete before the variables
    // name it. Changes made to the seed later need another write(). The variables belong to the
    // whole process, so two seeds alive at once would overwrite each other's.
    std::ofstream(file_, std::ios::trunc) << seed_.dump();
    ::setenv("SEVO_SIM_SEED", file_.c_str(), 1);
    ::setenv("SEVO_SIM_DUMP_SLOTS", "1", 1);
}

std::string padded(std::string name)
{
    name.resize(16, ' ');
    return name;
}

double nodeParameter(const nlohmann::json& preset, const std::string& nodeId, const std::string& parameterId)
{
    const auto node = presetNode(preset, nodeId);
    // The checks go from the node inwards, since the const lookups below need each key to exist.
    // The NaN makes near() false against any number, so a missing parameter cannot pass as equal.
    if (!node || !node->contains("dspUnitParameters") || !(*node)["dspUnitParameters"].contains(parameterId))
        return std::nan("");
    return (*node)["dspUnitParameters"][parameterId].get<double>();
}

bool near(double a, double b)
{
    // 0.5 and 0.5004 count as equal, 0.5 and 0.502 do not.
    return std::abs(a - b) < 1e-3;
}

} // namespace kvex::sevo::e2e
