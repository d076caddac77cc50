#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Text helpers of the classic locale: white space is exactly space, \t, \n, \v, \f and \r;
// bytes from 0x80 belong to no class and are never changed by the case functions.
namespace kvex::util
{

std::string padRight(const std::string& text, int32_t count);
std::string trimLeft(const std::string& text);
std::string trimRight(const std::string& text);
std::string trim(const std::string& text);
std::string stripNonAscii(const std::string& text);
std::string toUpper(const std::string& text);
std::string capitalizeWords(const std::string& text);

std::optional<bool> parseBool(const std::string& text);
std::optional<int32_t> parseInt(const std::string& text);
std::optional<float> parseFloat(const std::string& text);

} // namespace kvex::util
