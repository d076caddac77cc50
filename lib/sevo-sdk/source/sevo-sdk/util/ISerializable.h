#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace kvex
{

/// A model object with a JSON form. serialize only adds keys, so a parent can let a member
/// write into the parent's own object; deserialize lets the JSON library's exceptions through.
class ISerializable
{
public:
    virtual ~ISerializable() = default;
    virtual void serialize(nlohmann::json& json) const = 0;
    virtual void deserialize(const nlohmann::json& json) = 0;
};

/// The same contract for objects whose reading depends on the device family
/// (0 "kestrin-qy", 1 "dovra", 2 "kestrin-qz", 3 "dovra-qz", 4 "unknown").
class ISerializableWithDevice
{
public:
    virtual ~ISerializableWithDevice() = default;
    virtual void serialize(nlohmann::json& json) const = 0;
    virtual void deserialize(const nlohmann::json& json, int32_t deviceFamily) = 0;
};

/// Compact JSON text (no white space, keys in byte order, UTF-8 as is). Throws the JSON
/// library's type error when a text in the value is not valid UTF-8.
std::string toJsonString(const ISerializable& object);
std::string toJsonString(const ISerializableWithDevice& object);

} // namespace kvex
