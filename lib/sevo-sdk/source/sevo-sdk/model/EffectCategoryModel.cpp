/*
 * Reads and writes one effect category as JSON, leaving its unit list to the array helpers of
 * DSPUnitItemModel.
 */
#include "sevo-sdk/model/EffectCategoryModel.h"

namespace kvex::sevo::model
{

EffectCategoryModel::EffectCategoryModel(const nlohmann::json& json)
{
    deserialize(json);
}

void EffectCategoryModel::serialize(nlohmann::json& json) const
{
    json["categoryName"] = name;
    json["menuName18Max"] = label;
    json["dspUnits"] = DSPUnitItemModel::itemsJson(units);
}

void EffectCategoryModel::deserialize(const nlohmann::json& json)
{
    // appendItems only adds, so without this a second deserialize would keep the units of the
    // first.
    units.clear();
    name = json.at("categoryName").get<std::string>();
    label = json.at("menuName18Max").get<std::string>();
    DSPUnitItemModel::appendItems(json.at("dspUnits"), units);
}

} // namespace kvex::sevo::model
