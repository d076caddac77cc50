/*
 * Turns DSP-unit definitions from DIRICache into nodes. A request first takes the unit's parameter
 * templates from the cache of its family, building them on first use, then copies them into the
 * node, adds the unit's texts and tap parameter, and finally reads the values. For families other
 * than 0 and 1 the templates start from the unit's definition for family 0, if there is one, with
 * the family's own definition merged over it. The caches are touched only under the mutex.
 */
#include "sevo-sdk/model/NodeModelFactory.h"

#include "sevo-sdk/model/DIRICache.h"
#include "sevo-sdk/model/FamilyTable.h"
#include "sevo-sdk/model/ParameterModelFactory.h"

#include <spdlog/spdlog.h>

namespace kvex::sevo::model
{

namespace
{
constexpr int32_t olderGuitarFamily = 0;

bool isMissing(const nlohmann::json& definition)
{
    // A definition counts as missing when it is null or an empty object or array.
    return definition.is_null() || ((definition.is_object() || definition.is_array()) && definition.empty());
}

bool isOlderFamily(int32_t family)
{
    // The cast turns negative numbers into large ones, so one comparison accepts just 0 and 1; -1
    // becomes 4294967295 and is refused.
    return static_cast<uint32_t>(family) <= 1;
}
} // namespace

NodeModelFactory::NodeModelFactory() = default;

NodeModelFactory::~NodeModelFactory() = default;

NodeModel NodeModelFactory::createNodeModel(const nlohmann::json& nodeJson, int32_t family)
{
    NodeModel node;
    const std::string unitId = nodeJson.at("CorvaneId").get<std::string>();
    // The parameters must be in place before deserialize, which only fills in values for
    // parameters the node already holds.
    node.parameterOwner().setParameters(parameterCopies(unitId, family));
    applyUnitInfo(unitId, node, family);
    node.deserialize(nodeJson);
    return node;
}

NodeModel NodeModelFactory::createNodeModel(const std::string& unitId, int32_t family,
                                            const std::string& nodeId)
{
    NodeModel node;
    node.parameterOwner().setParameters(parameterCopies(unitId, family));
    applyUnitInfo(unitId, node, family);
    node.deserialize(DIRICache::instance().dspUnitJson(unitId, family));
    // Comes after deserialize, which overwrites the node id with the definition's or with an empty
    // one.
    node.setNodeId(nodeId);
    return node;
}

ParameterModelRef NodeModelFactory::parameterTemplate(const std::string& unitId, const std::string& controlId,
                                                      int32_t family)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const TemplateCache* cache = cacheForFamily(family);
    if (cache == nullptr)
    {
        return {};
    }
    const auto unit = cache->find(unitId);
    if (unit == cache->end())
    {
        return {};
    }
    const auto parameter = unit->second.byControlId.find(controlId);
    if (parameter == unit->second.byControlId.end())
    {
        return {};
    }
    return parameter->second;
}

// Called with the mutex held.
bool NodeModelFactory::createParameterList(const std::string& unitId, int32_t family)
{
    const ParameterModelFactory factory;
    // The cache never changes, so its definitions are read in place rather than copied.
    const nlohmann::json& olderDefinition = DIRICache::instance().dspUnitJson(unitId, olderGuitarFamily);
    const bool hasOlder = !isMissing(olderDefinition);
    if (!hasOlder && isOlderFamily(family))
    {
        SPDLOG_ERROR("NodeModelFactory::createParameterList QY {} not found", unitId);
        return false;
    }
    ParameterModels olderParameters;
    if (hasOlder)
    {
        olderParameters = factory.makeParameters(olderDefinition);
        older_.insert_or_assign(unitId, ParameterTemplates(olderParameters));
    }
    if (isOlderFamily(family))
    {
        return true;
    }

    const nlohmann::json& definition = DIRICache::instance().dspUnitJson(unitId, family);
    // Nothing is stored for this family, so the next request tries again, although the older
    // templates built above stay cached.
    if (isMissing(definition))
    {
        return false;
    }
    // The merge below works on copies, so the templates just stored in older_ keep their own
    // values.
    ParameterModels parameters;
    if (hasOlder)
    {
        // The older definition's extra parameters stay on the node but out of its DSP-unit list.
        parameters = factory.makeCopies(olderParameters);
        factory.mergeParameters(parameters, definition);
    }
    else
    {
        parameters = factory.makeParameters(definition);
    }
    // The pointer is not checked here because parameterTemplates has already refused families
    // without a cache.
    cacheForFamily(family)->insert_or_assign(unitId, ParameterTemplates(std::move(parameters)));
    return true;
}

ParameterModels NodeModelFactory::parameterTemplates(const std::string& unitId, int32_t family)
{
    std::lock_guard<std::mutex> lock(mutex_);
    TemplateCache* cache = cacheForFamily(family);
    if (cache == nullptr)
    {
        return {};
    }
    auto found = cache->find(unitId);
    if (found == cache->end())
    {
        if (!createParameterList(unitId, family))
        {
            return {};
        }
        // The iterator from before the build still stands for "not found", so the new entry has to
        // be looked up again.
        found = cache->find(unitId);
    }
    return found->second.parameters;
}

ParameterModels NodeModelFactory::parameterCopies(const std::string& unitId, int32_t family)
{
    // The templates are immutable, so the copies are made outside the lock.
    return ParameterModelFactory().makeCopies(parameterTemplates(unitId, family));
}

void NodeModelFactory::applyUnitInfo(const std::string& unitId, NodeModel& node, int32_t family) const
{
    const nlohmann::json& definition = DIRICache::instance().dspUnitJson(unitId, family);
    if (isMissing(definition))
    {
        return;
    }
    // Only the presence of "hasTap" matters, not its value; where it is present, "tapParameter"
    // must be too, or at throws.
    if (definition.contains("ui") && definition.at("ui").contains("hasTap"))
    {
        node.setTapParameter(definition.at("ui").at("tapParameter").get<std::string>());
    }
    node.nodeInfo().deserialize(definition);
}

NodeModelFactory::TemplateCache* NodeModelFactory::cacheForFamily(int32_t family)
{
    return tableForFamily(family, older_, guitarQZ_, bassQZ_);
}

} // namespace kvex::sevo::model
