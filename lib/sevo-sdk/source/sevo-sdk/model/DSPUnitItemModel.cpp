/*
 * Converts menu items to and from JSON, singly or as arrays. The array helpers go item by item
 * through deserialize and serialize; the enabled flag is not part of the JSON.
 */
#include "sevo-sdk/model/DSPUnitItemModel.h"

namespace kvex::sevo::model
{

DSPUnitItemModel::DSPUnitItemModel(const nlohmann::json& json)
{
    deserialize(json);
}

void DSPUnitItemModel::serialize(nlohmann::json& json) const
{
    json["CorvaneId"] = unitId;
    json["menuName18Max"] = label;
}

void DSPUnitItemModel::deserialize(const nlohmann::json& json)
{
    // A missing key or a value that is not a string throws; if the label fails, unitId has already
    // been replaced.
    unitId = json.at("CorvaneId").get<std::string>();
    label = json.at("menuName18Max").get<std::string>();
}

void DSPUnitItemModel::appendItems(const nlohmann::json& items, std::vector<DSPUnitItemModel>& target)
{
    if (items.is_null())
    {
        return;
    }
    // get_ref throws for anything but an array, whereas iterating the value directly would also
    // accept an object or a lone scalar.
    for (const auto& item : items.get_ref<const nlohmann::json::array_t&>())
    {
        target.emplace_back(item);
    }
}

nlohmann::json DSPUnitItemModel::itemsJson(const std::vector<DSPUnitItemModel>& items)
{
    auto array = nlohmann::json::array();
    for (const auto& item : items)
    {
        nlohmann::json itemJson;
        item.serialize(itemJson);
        array.push_back(std::move(itemJson));
    }
    return array;
}

} // namespace kvex::sevo::model
