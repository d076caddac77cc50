#pragma once

#include <cpprest/json.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace fuzzsupport
{

// The body of an HTTP answer as the web-account clients read it; none when it is not JSON.
inline std::optional<web::json::value> jsonAnswer(const std::uint8_t* data, std::size_t size)
{
    try
    {
        return web::json::value::parse(std::string(reinterpret_cast<const char*>(data), size));
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

} // namespace fuzzsupport
