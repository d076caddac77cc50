#pragma once

#include "sevo-sdk/model/NodeModel.h"
#include "sevo-sdk/model/ParameterTemplates.h"
#include "sevo-sdk/util/Singleton.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kvex::sevo::model
{

/// Builds nodes from the DSP-unit definitions. Each unit's template parameters are built once per
/// family and cached; every node gets deep copies of them. Used from several threads: one mutex
/// guards the caches, and the templates themselves are never changed.
class NodeModelFactory : public kvex::Singleton<NodeModelFactory>
{
public:
    NodeModelFactory();
    virtual ~NodeModelFactory();

    /// A node for one node object of a preset document: the unit's parameters with the values
    /// the object holds. A unit without a definition for the family gives a node without
    /// parameters that keeps its ids.
    NodeModel createNodeModel(const nlohmann::json& nodeJson, int32_t family);
    /// A node of a unit with the unit's default values and the given node id. Throws the JSON
    /// library's type error when the family has no definition of the unit.
    NodeModel createNodeModel(const std::string& unitId, int32_t family, const std::string& nodeId);
    /// The cached template of one parameter, for reading only; empty when the unit has not been
    /// built for the family or has no such parameter. Never builds anything.
    ParameterModelRef parameterTemplate(const std::string& unitId, const std::string& controlId,
                                        int32_t family);

private:
    using TemplateCache = std::unordered_map<std::string, ParameterTemplates>;

    bool createParameterList(const std::string& unitId, int32_t family);
    ParameterModels parameterTemplates(const std::string& unitId, int32_t family);
    ParameterModels parameterCopies(const std::string& unitId, int32_t family);
    void applyUnitInfo(const std::string& unitId, NodeModel& node, int32_t family) const;
    TemplateCache* cacheForFamily(int32_t family);

    std::mutex mutex_;
    TemplateCache guitarQZ_;
    TemplateCache bassQZ_;
    TemplateCache older_;
};

} // namespace kvex::sevo::model
