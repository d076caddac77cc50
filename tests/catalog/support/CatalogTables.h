#pragma once

#include "catalog/BuiltInTextTable.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace catalog_test
{

using Definitions = std::map<std::string, nlohmann::json>;

/// Every text of a table parsed, in table order.
std::vector<nlohmann::json> parseAll(const kvex::sevo::model::BuiltInTextTable& table);

/// A definition table by unit id; a repeated id fails the calling test.
Definitions definitionsById(const kvex::sevo::model::BuiltInTextTable& table);

/// The parameter entries of one definition.
const nlohmann::json& uiParameters(const nlohmann::json& definition);

/// The entry with that controlId, or null.
nlohmann::json entryFor(const nlohmann::json& definition, const std::string& controlId);

} // namespace catalog_test
