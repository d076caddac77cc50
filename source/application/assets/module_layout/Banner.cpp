/*
 * Writes and merges the rectangle for a unit's name: the base class handles type and corner, and
 * this code adds width and height beside them.
 */
#include "application/assets/module_layout/Banner.h"

#include "application/assets/module_layout/LayoutFields.h"

namespace kvex::sevo::ui
{

void Banner::serialize(nlohmann::json& json) const
{
    Layer::serialize(json);
    json["width"] = width;
    json["height"] = height;
}

void Banner::deserialize(const nlohmann::json& json)
{
    if (!json.is_object())
    {
        return;
    }
    Layer::deserialize(json);
    layoutfields::readNumber(json, "width", width);
    layoutfields::readNumber(json, "height", height);
}

} // namespace kvex::sevo::ui
