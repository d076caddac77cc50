/*
 * Both toJsonString overloads share one template, which lets the object fill an empty JSON value
 * and dumps it without indentation.
 */
#include "sevo-sdk/util/ISerializable.h"

namespace kvex
{

namespace
{
template <typename Object>
std::string compactText(const Object& object)
{
    nlohmann::json json;
    object.serialize(json);
    return json.dump();
}
} // namespace

std::string toJsonString(const ISerializable& object)
{
    return compactText(object);
}

std::string toJsonString(const ISerializableWithDevice& object)
{
    return compactText(object);
}

} // namespace kvex
