#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace kvex::sevo::ui::layoutfields
{

// Merge readers of the look records: a present key replaces the field, an absent key keeps it.
// A value of the wrong JSON type lets the JSON library's type error through.

inline void readText(const nlohmann::json& json, const char* key, std::string& field)
{
    if (const auto found = json.find(key); found != json.end())
    {
        field = found->get<std::string>();
    }
}

inline void readFlag(const nlohmann::json& json, const char* key, bool& field)
{
    if (const auto found = json.find(key); found != json.end())
    {
        field = found->get<bool>();
    }
}

// Numbers and booleans (false 0, true 1); an integer field truncates a float.
template <typename Number>
void readNumber(const nlohmann::json& json, const char* key, Number& field)
{
    if (const auto found = json.find(key); found != json.end())
    {
        if (found->is_number_float())
        {
            field = static_cast<Number>(found->get<double>());
        }
        else
        {
            field = found->get<Number>();
        }
    }
}

} // namespace kvex::sevo::ui::layoutfields
