/*
 * Turns the built-in definition texts into three maps at construction and answers lookups from
 * them by family and unit id. A lookup picks the family's map first and then searches it; a miss
 * at either step ends in the same shared null value.
 */
#include "sevo-sdk/model/DIRICache.h"

#include "sevo-sdk/model/FamilyTable.h"

#include "catalog/BuiltInTextTable.h"

namespace kvex::sevo::model
{

namespace
{
// The lookup returns a reference, so a miss needs an object that outlives the call; this static is
// it.
const nlohmann::json& nullDefinition()
{
    static const nlohmann::json value;
    return value;
}
} // namespace

DIRICache::DIRICache()
{
    loadTables();
}

DIRICache::~DIRICache() = default;

const nlohmann::json& DIRICache::dspUnitJson(const std::string& unitId, int32_t family) const
{
    const DefinitionMap* map = mapForFamily(family);
    if (map == nullptr)
    {
        return nullDefinition();
    }
    const auto found = map->find(unitId);
    return found == map->end() ? nullDefinition() : found->second;
}

void DIRICache::loadTables()
{
    load(guitarQZ_, builtInDspUnitsGuitarQZ);
    load(bassQZ_, builtInDspUnitsBassQZ);
    load(older_, builtInDspUnitsOlder);
}

void DIRICache::load(DefinitionMap& map, const BuiltInTextTable& table)
{
    for (std::size_t i = 0; i < table.count; ++i)
    {
        nlohmann::json definition = nlohmann::json::parse(table.texts[i]);
        std::string unitId = definition.at("CorvaneId").get<std::string>();
        // A repeated id replaces the earlier definition, so the last text in a table wins.
        map.insert_or_assign(std::move(unitId), std::move(definition));
    }
}

const DIRICache::DefinitionMap* DIRICache::mapForFamily(int32_t family) const
{
    return tableForFamily(family, older_, guitarQZ_, bassQZ_);
}

} // namespace kvex::sevo::model
