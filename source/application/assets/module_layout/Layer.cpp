/*
 * Writes and merges the type and corner position that Banner and Knobs extend; each calls these
 * methods before handling its own fields.
 */
#include "application/assets/module_layout/Layer.h"

#include "application/assets/module_layout/LayoutFields.h"

namespace kvex::sevo::ui
{

void Layer::serialize(nlohmann::json& json) const
{
    json["type"] = type;
    json["x"] = x;
    json["y"] = y;
}

void Layer::deserialize(const nlohmann::json& json)
{
    if (!json.is_object())
    {
        return;
    }
    layoutfields::readText(json, "type", type);
    layoutfields::readNumber(json, "x", x);
    layoutfields::readNumber(json, "y", y);
}

} // namespace kvex::sevo::ui
