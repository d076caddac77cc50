/*
 * Moves five display texts between string members and the "info" object of a JSON document, with
 * serialize and deserialize using the same keys so that what one writes the other can read.
 */
#include "sevo-sdk/model/NodeInfoModel.h"

namespace kvex::sevo::model
{

NodeInfoModel::NodeInfoModel() = default;

NodeInfoModel::~NodeInfoModel() = default;

void NodeInfoModel::serialize(nlohmann::json& json) const
{
    json["info"] = {{"displayName", displayName_},
                    {"audioGuiObjectNameMinimized", audioGuiObjectNameMinimized_},
                    {"audioGuiObjectNameMaximized", audioGuiObjectNameMaximized_},
                    {"category", category_},
                    {"subcategory", subcategory_}};
}

void NodeInfoModel::deserialize(const nlohmann::json& json)
{
    if (!json.is_object() || !json.contains("info"))
    {
        return;
    }
    const nlohmann::json& info = json.at("info");
    // Once "info" exists each text is required: at throws on a missing key, and get throws on a
    // value that is not a string.
    displayName_ = info.at("displayName").get<std::string>();
    audioGuiObjectNameMinimized_ = info.at("audioGuiObjectNameMinimized").get<std::string>();
    audioGuiObjectNameMaximized_ = info.at("audioGuiObjectNameMaximized").get<std::string>();
    category_ = info.at("category").get<std::string>();
    subcategory_ = info.at("subcategory").get<std::string>();
}

} // namespace kvex::sevo::model
