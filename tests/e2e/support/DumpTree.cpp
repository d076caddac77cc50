#include "support/DumpTree.h"

namespace kvex::sevo::e2e
{
namespace
{

std::string textOf(const nlohmann::json& node, const char* key)
{
    const auto found = node.find(key);
    return found != node.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void collect(const nlohmann::json& node, const std::string& classPart, const std::string& title,
             std::vector<DumpedComponent>& found)
{
    if (!node.is_object() || !node.value("showing", false))
        return;
    DumpedComponent component;
    component.className = textOf(node, "class");
    component.infoTitle = textOf(node, "infoTitle");
    component.text = textOf(node, "text");
    component.parameter = textOf(node, "parameter");
    component.nodeId = textOf(node, "nodeId");
    component.unit = textOf(node, "unit");
    if (const auto value = node.find("value"); value != node.end() && value->is_number())
        component.value = value->get<double>();
    if (const auto bounds = node.find("bounds");
        bounds != node.end() && bounds->is_array() && bounds->size() == 4)
    {
        component.x = (*bounds)[0].get<int>();
        component.y = (*bounds)[1].get<int>();
        component.width = (*bounds)[2].get<int>();
        component.height = (*bounds)[3].get<int>();
    }
    if (component.className.find(classPart) != std::string::npos &&
        (title.empty() || component.infoTitle == title || component.text == title ||
         component.parameter == title || component.nodeId == title))
        found.push_back(component);
    if (const auto children = node.find("children"); children != node.end() && children->is_array())
        for (const auto& child : *children)
            collect(child, classPart, title, found);
}

} // namespace

std::vector<DumpedComponent> findShowing(const nlohmann::json& tree, const std::string& classPart,
                                         const std::string& title)
{
    std::vector<DumpedComponent> found;
    collect(tree, classPart, title, found);
    return found;
}

std::vector<DumpedComponent> findShowingAnywhere(const nlohmann::json& dump, const std::string& classPart,
                                                 const std::string& title)
{
    std::vector<DumpedComponent> found;
    if (dump.contains("window"))
        collect(dump["window"], classPart, title, found);
    if (const auto desktop = dump.find("desktop"); desktop != dump.end() && desktop->is_array())
        for (const auto& window : *desktop)
            collect(window, classPart, title, found);
    return found;
}

int showingCount(const nlohmann::json& tree, const std::string& classPart)
{
    return static_cast<int>(findShowing(tree, classPart).size());
}

nlohmann::json currentPresetOf(const nlohmann::json& dump)
{
    if (!dump.contains("simulator") || !dump["simulator"].contains("devices"))
        return nullptr;
    for (const auto& device : dump["simulator"]["devices"])
        if (device.contains("currentPreset") && device["currentPreset"].is_string())
            return nlohmann::json::parse(device["currentPreset"].get<std::string>(), nullptr, false);
    return nullptr;
}

std::optional<nlohmann::json> presetNode(const nlohmann::json& preset, const std::string& nodeId)
{
    if (!preset.is_object() || !preset.contains("audioGraph") || !preset["audioGraph"].contains("nodes"))
        return std::nullopt;
    for (const auto& node : preset["audioGraph"]["nodes"])
        if (node.value("nodeId", std::string()) == nodeId)
            return node;
    return std::nullopt;
}

} // namespace kvex::sevo::e2e
