#pragma once

#include <cpprest/json.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace fuzzsupport
{

// The body of an HTTP answer as the web-account clients read it; none when it is not JSON.
inline std::optional<web::json::value> jsonAnswer(const std::string& text)
{
    try
    {
        return web::json::value::parse(text);
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

inline std::optional<web::json::value> jsonAnswer(const std::uint8_t* data, std::size_t size)
{
    return jsonAnswer(std::string(reinterpret_cast<const char*>(data), size));
}

} // namespace fuzzsupport
