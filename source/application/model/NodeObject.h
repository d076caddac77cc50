#pragma once

#include "application/model/ParameterEntry.h"

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <unordered_map>

namespace kvex::sevo::model
{
class NodeModel;
}

namespace kvex::sevo::ui
{

// The parameter entries of one node of the shown chain, by controlId.
class NodeObject
{
public:
    using Parameters = std::unordered_map<std::string, ParameterEntry>;

    static constexpr const char* bypassId = "bypass";

    // Takes over the map and stores the bypass flag into the "bypass" entry, when there is one.
    NodeObject(std::string nodeId, bool bypassed, Parameters parameters);

    // One entry per parameter of the node: the unit's parameters in definition order, then the
    // standard ones, a later one replacing an earlier one of the same controlId.
    static Parameters fromNodeModel(const model::NodeModel& node);
    static ParameterEntry makeParameter(const std::string& nodeId, const std::string& controlId,
                                        double normalized, const std::string& displayText);

    const std::string& nodeId() const { return nodeId_; }
    const Parameters& parameters() const { return parameters_; }

    // Nothing when the node has no "bypass" entry.
    void setBypassValue(bool bypassed);
    // Refers to the "bypass" entry's value; throws std::runtime_error when there is none.
    juce::Value bypass() const;
    // Throws std::runtime_error when there is no such entry; never inserts.
    ParameterEntry& paramterForId(const std::string& controlId);
    const ParameterEntry& paramterForId(const std::string& controlId) const;

private:
    std::string nodeId_;
    Parameters parameters_;
};

} // namespace kvex::sevo::ui
