#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

namespace kvex::util
{

/// A 32-bit integer from a JSON value as the JSON library's own conversion gives it, except that a
/// number with a fraction outside the 32-bit range is clamped to it rather than converted with
/// undefined behaviour (documents from outside may carry any number). Any other type fails with the
/// library's type error, as before.
int32_t readInt32(const nlohmann::json& value);

} // namespace kvex::util
