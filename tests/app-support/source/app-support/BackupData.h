#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace kvex::test
{

// Backup files as the backup service keeps them: base64 of the zlib stream of the contents.
nlohmann::json decodeBackup(const std::string& base64);
std::string encodeBackup(const nlohmann::json& contents);
// The encoded contents with bytes inside the zlib stream overwritten: a file that fails to inflate.
std::string damagedBackup(const nlohmann::json& contents);

} // namespace kvex::test
