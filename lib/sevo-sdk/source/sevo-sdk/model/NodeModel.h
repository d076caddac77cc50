#pragma once

#include "sevo-sdk/model/NodeInfoModel.h"
#include "sevo-sdk/model/ParameterOwner.h"
#include "sevo-sdk/util/ISerializable.h"

#include <string>

namespace kvex::sevo::model
{

/// One DSP node of a signal chain: the unit that runs there ("CorvaneId"), the node's id and
/// role ("amp", "stomp", ...), the unit's display texts and its parameters. Plain copies share
/// the parameter objects; cloneParameters gives the node objects of its own.
class NodeModel : public kvex::ISerializable
{
public:
    NodeModel();
    explicit NodeModel(const nlohmann::json& json);
    NodeModel(const NodeModel& other);
    NodeModel& operator=(const NodeModel& other);
    ~NodeModel() override;

    /// Writes "CorvaneId", "nodeType", "nodeId" and "dspUnitParameters"; not the display texts.
    void serialize(nlohmann::json& json) const override;
    /// Reads the three texts and the values of the parameters the node already holds, from a
    /// preset node or from a unit definition ("defaultDspUnitParameters").
    void deserialize(const nlohmann::json& json) override;

    const std::string& nodeType() const { return nodeType_; }
    const std::string& nodeId() const { return nodeId_; }
    const std::string& corvaneId() const { return corvaneId_; }
    const NodeInfoModel& nodeInfo() const { return info_; }
    NodeInfoModel& nodeInfo() { return info_; }
    const std::string& displayName() const { return info_.displayName(); }
    const std::string& tapParameter() const { return tapParameter_; }
    const ParameterOwner& parameterOwner() const { return parameterOwner_; }
    ParameterOwner& parameterOwner() { return parameterOwner_; }

    /// The node's id, stamped into every parameter too.
    void setNodeId(const std::string& nodeId);
    void setTapParameter(const std::string& controlId) { tapParameter_ = controlId; }

    bool isAmp() const;
    bool isPassthru() const;
    bool hasBypass() const;
    bool isBypassed() const;
    bool hasTapTempo() const;
    float tapTempo() const;

    void cloneParameters();

private:
    std::string nodeType_;
    std::string nodeId_;
    std::string corvaneId_;
    NodeInfoModel info_;
    std::string tapParameter_;
    ParameterOwner parameterOwner_;
};

} // namespace kvex::sevo::model
