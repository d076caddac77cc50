/*
 * Turns a JSON profile into two ordered lists, amplifier units and effect categories, and writes
 * them back under the same keys. Both constructors end in deserialize(), so a text and a parsed
 * document go through the same checks.
 */
#include "sevo-sdk/model/ProductProfileModel.h"

namespace kvex::sevo::model
{

ProductProfileModel::ProductProfileModel(const char* text)
    : ProductProfileModel(nlohmann::json::parse(text))
{
}

ProductProfileModel::ProductProfileModel(const nlohmann::json& json)
{
    deserialize(json);
}

void ProductProfileModel::serialize(nlohmann::json& json) const
{
    auto categoriesJson = nlohmann::json::array();
    for (const auto& category : categories)
    {
        nlohmann::json categoryJson;
        category.serialize(categoryJson);
        categoriesJson.push_back(std::move(categoryJson));
    }
    json["effectCategories"] = std::move(categoriesJson);
    json["amp"] = {{"dspUnits", DSPUnitItemModel::itemsJson(ampUnits)}};
}

void ProductProfileModel::deserialize(const nlohmann::json& json)
{
    categories.clear();
    ampUnits.clear();
    DSPUnitItemModel::appendItems(json.at("amp").at("dspUnits"), ampUnits);
    const auto& categoriesJson = json.at("effectCategories");
    // A null list counts as no categories, while a missing key has already thrown in at() and a
    // value of another type throws in get_ref.
    if (categoriesJson.is_null())
    {
        return;
    }
    for (const auto& categoryJson : categoriesJson.get_ref<const nlohmann::json::array_t&>())
    {
        categories.emplace_back(categoryJson);
    }
}

} // namespace kvex::sevo::model
