/*
 * Turns built-in tables of JSON texts into parsed values that catalog tests can search. A table is
 * parsed in order, then indexed by id, and single parameter entries are found inside one
 * definition. Text that is not valid JSON, or a missing key read with at(), ends in an exception.
 */
#include "support/CatalogTables.h"

#include <gtest/gtest.h>

namespace catalog_test
{

std::vector<nlohmann::json> parseAll(const kvex::sevo::model::BuiltInTextTable& table)
{
    std::vector<nlohmann::json> texts;
    for (std::size_t i = 0; i < table.count; ++i)
    {
        texts.push_back(nlohmann::json::parse(table.texts[i]));
    }
    return texts;
}

Definitions definitionsById(const kvex::sevo::model::BuiltInTextTable& table)
{
    Definitions byId;
    for (nlohmann::json& definition : parseAll(table))
    {
        const std::string id = definition.at("CorvaneId").get<std::string>();
        // The id is copied out before the definition is moved. On a repeated id emplace keeps the
        // first definition and the test is marked failed, but indexing goes on.
        EXPECT_TRUE(byId.emplace(id, std::move(definition)).second) << "repeated id " << id;
    }
    return byId;
}

const nlohmann::json& uiParameters(const nlohmann::json& definition)
{
    return definition.at("ui").at("uiParameters");
}

nlohmann::json entryFor(const nlohmann::json& definition, const std::string& controlId)
{
    for (const nlohmann::json& entry : uiParameters(definition))
    {
        if (entry.at("controlId") == controlId)
        {
            return entry;
        }
    }
    // The null pointer converts to a JSON null, so callers test the result with is_null().
    return nullptr;
}

} // namespace catalog_test
