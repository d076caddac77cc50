#pragma once

#include "sevo-sdk/model/ParameterModelBase.h"
#include "sevo-sdk/util/ISerializable.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvex::sevo::model
{

using ParameterModelRef = std::weak_ptr<ParameterModelBase>;
using ParameterModelRefs = std::vector<ParameterModelRef>;

/// The parameters of one node, by controlId and in the order given. Plain copies share the
/// parameter objects; cloneParameters gives the owner objects of its own. Readers get weak
/// references only: an empty one means there is no such parameter.
class ParameterOwner : public kvex::ISerializable
{
public:
    ParameterOwner();
    ParameterOwner(const ParameterOwner& other);
    ParameterOwner& operator=(const ParameterOwner& other);
    ~ParameterOwner() override;

    /// Writes every parameter's value under "dspUnitParameters" (an empty object when none does).
    void serialize(nlohmann::json& json) const override;
    /// Reads values from "dspUnitParameters", else "defaultDspUnitParameters", into the
    /// parameters already held, then stamps them with "nodeId" (empty when absent).
    void deserialize(const nlohmann::json& json) override;

    void setParameters(ParameterModels parameters);
    void addParameter(const ParameterModelPtr& parameter);

    ParameterModelRef parameterForId(const std::string& controlId) const;
    ParameterModelRefs dspParameters() const;
    ParameterModelRefs standardParameters() const;
    size_t parameterCount() const { return parameters_.size(); }
    size_t dspParameterCount() const { return dspParameters_.size(); }
    size_t standardParameterCount() const { return standardParameters_.size(); }
    ParameterModelRef parameterAt(size_t index) const;
    ParameterModelRef dspParameterAt(size_t index) const;
    ParameterModelRef standardParameterAt(size_t index) const;

    void setNodeId(const std::string& nodeId);
    void cloneParameters();

private:
    template <typename Visit>
    void forEachMapped(Visit&& visit) const;
    void file(const ParameterModelPtr& parameter);

    std::unordered_map<std::string, ParameterModelPtr> byControlId_;
    ParameterModels parameters_;
    ParameterModels dspParameters_;
    ParameterModels standardParameters_;
};

/// The parameter at an index of a parameter list; empty when the index is out of range (or the
/// parameter is gone).
ParameterModelPtr parameterAt(const ParameterModelRefs& parameters, size_t index);
ParameterModelPtr parameterAt(const ParameterModels& parameters, size_t index);

} // namespace kvex::sevo::model
