/*
 * Builds and looks up the parameter entries of one node. fromNodeModel walks the node's two
 * parameter lists and turns each parameter still alive into an entry through makeParameter; the
 * constructor takes over such a map and writes the bypass flag into it. The entries hold
 * juce::Value objects, so copying a NodeObject copies references to shared values, and a write
 * through one copy shows in the others. Lookups throw for an unknown id instead of creating an
 * entry.
 */
#include "application/model/NodeObject.h"

#include "sevo-sdk/model/NodeModel.h"
#include "sevo-sdk/model/ParameterModelBase.h"

#include <stdexcept>

namespace kvex::sevo::ui
{

namespace
{
// The position and text a parameter shows.
double positionOf(const model::ParameterModelBase& parameter)
{
    return parameter.normalizedValue();
}

std::string textOf(const model::ParameterModelBase& parameter)
{
    return parameter.displayText();
}

void addEntries(const std::string& nodeId, const model::ParameterModelRefs& parameters,
                NodeObject::Parameters& entries)
{
    for (const auto& reference : parameters)
    {
        const auto parameter = reference.lock();
        // The lists hold weak references, so a parameter that has already gone is left out and
        // gets no entry.
        if (!parameter)
        {
            continue;
        }
        entries.insert_or_assign(parameter->controlId(),
                                 NodeObject::makeParameter(nodeId, parameter->controlId(),
                                                           positionOf(*parameter), textOf(*parameter)));
    }
}
} // namespace

NodeObject::NodeObject(std::string nodeId, bool bypassed, Parameters parameters)
    : nodeId_(std::move(nodeId))
    , parameters_(std::move(parameters))
{
    // Runs after the map was moved in, and replaces whatever position the bypass entry was built
    // with by a bool.
    setBypassValue(bypassed);
}

NodeObject::Parameters NodeObject::fromNodeModel(const model::NodeModel& node)
{
    // A copy of the owner: the lists are the node's, the parameter objects shared.
    const model::ParameterOwner owner = node.parameterOwner();
    Parameters entries;
    addEntries(node.nodeId(), owner.dspParameters(), entries);
    addEntries(node.nodeId(), owner.standardParameters(), entries);
    return entries;
}

ParameterEntry NodeObject::makeParameter(const std::string& nodeId, const std::string& controlId,
                                         double normalized, const std::string& displayText)
{
    // The text is marked as UTF-8 because juce::String takes a plain char pointer as ASCII, which
    // would garble other characters in a unit.
    ParameterEntry entry{nodeId, controlId, juce::Value(normalized),
                         juce::Value(juce::String(juce::CharPointer_UTF8(displayText.c_str())))};
    return entry;
}

void NodeObject::setBypassValue(bool bypassed)
{
    if (const auto found = parameters_.find(bypassId); found != parameters_.end())
    {
        // Assigning a plain value writes into the shared source, so views already bound to this
        // entry are told of the change.
        found->second.value = bypassed;
    }
}

juce::Value NodeObject::bypass() const
{
    const auto found = parameters_.find(bypassId);
    if (found == parameters_.end())
    {
        throw std::runtime_error("NodeObject::bypass id not found!");
    }
    // The copy refers to the same source as the entry, so the caller can listen to it or write
    // through it.
    return juce::Value(found->second.value);
}

ParameterEntry& NodeObject::paramterForId(const std::string& controlId)
{
    const auto found = parameters_.find(controlId);
    if (found == parameters_.end())
    {
        throw std::runtime_error("NodeObject::paramterForId id not found!");
    }
    return found->second;
}

const ParameterEntry& NodeObject::paramterForId(const std::string& controlId) const
{
    return const_cast<NodeObject&>(*this).paramterForId(controlId);
}

} // namespace kvex::sevo::ui
