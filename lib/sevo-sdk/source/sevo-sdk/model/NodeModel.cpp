/*
 * Maps a node's ids and parameter values to and from JSON and answers questions about bypass and
 * tap tempo by looking up parameters by fixed ids in the parameter owner.
 */
#include "sevo-sdk/model/NodeModel.h"

namespace kvex::sevo::model
{

namespace
{
constexpr const char* bypassId = "bypass";
constexpr const char* tapTempoId = "tapTimeBPM";
} // namespace

NodeModel::NodeModel() = default;

NodeModel::NodeModel(const nlohmann::json& json)
    : NodeModel()
{
    NodeModel::deserialize(json);
}

NodeModel::NodeModel(const NodeModel& other) = default;

NodeModel& NodeModel::operator=(const NodeModel& other) = default;

NodeModel::~NodeModel() = default;

void NodeModel::serialize(nlohmann::json& json) const
{
    json["CorvaneId"] = corvaneId_;
    json["nodeType"] = nodeType_;
    json["nodeId"] = nodeId_;
    parameterOwner_.serialize(json);
}

void NodeModel::deserialize(const nlohmann::json& json)
{
    corvaneId_ = json.at("CorvaneId").get<std::string>();
    nodeType_ = json.at("nodeType").get<std::string>();
    // The id is optional here, and an absent one clears the node's id, so a caller with an id of
    // its own must call setNodeId after deserialize.
    nodeId_ = json.value("nodeId", std::string());
    parameterOwner_.deserialize(json);
}

void NodeModel::setNodeId(const std::string& nodeId)
{
    nodeId_ = nodeId;
    parameterOwner_.setNodeId(nodeId);
}

bool NodeModel::isAmp() const
{
    return nodeId_ == "amp";
}

bool NodeModel::isPassthru() const
{
    return corvaneId_ == "DIRI_Passthru";
}

bool NodeModel::hasBypass() const
{
    return !parameterOwner_.parameterForId(bypassId).expired();
}

bool NodeModel::isBypassed() const
{
    // The lookup gives a weak reference; locking it keeps the parameter alive while it is read,
    // and a node without the parameter counts as not bypassed.
    const auto bypass = parameterOwner_.parameterForId(bypassId).lock();
    return bypass && bypass->boolValue();
}

bool NodeModel::hasTapTempo() const
{
    return !parameterOwner_.parameterForId(tapTempoId).expired();
}

float NodeModel::tapTempo() const
{
    // Without the parameter the result is 0, so hasTapTempo is what tells a missing tempo from a
    // zero one.
    const auto tapTempo = parameterOwner_.parameterForId(tapTempoId).lock();
    return tapTempo ? tapTempo->floatValue() : 0.0f;
}

void NodeModel::cloneParameters()
{
    parameterOwner_.cloneParameters();
}

} // namespace kvex::sevo::model
