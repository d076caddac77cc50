#pragma once

#include "sevo-sdk/util/Singleton.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace kvex::sevo::model
{

struct BuiltInTextTable;

/// The built-in DSP-unit definitions, parsed once: one map per table (guitar QZ for family 2,
/// bass QZ for family 3, the older lines for families 0 and 1). Immutable after construction,
/// so any thread may read it without a lock.
class DIRICache : public kvex::Singleton<DIRICache>
{
public:
    /// Parses every built-in definition. A text that does not parse or lacks a string
    /// "CorvaneId" throws the JSON library's exception.
    DIRICache();
    virtual ~DIRICache();

    /// The definition of a unit for a family, or a null value when the family has no table or
    /// the table has no such unit. Never throws.
    const nlohmann::json& dspUnitJson(const std::string& unitId, int32_t family) const;

private:
    using DefinitionMap = std::unordered_map<std::string, nlohmann::json>;

    void loadTables();
    static void load(DefinitionMap& map, const BuiltInTextTable& table);
    const DefinitionMap* mapForFamily(int32_t family) const;

    DefinitionMap guitarQZ_;
    DefinitionMap bassQZ_;
    DefinitionMap older_;
};

} // namespace kvex::sevo::model
