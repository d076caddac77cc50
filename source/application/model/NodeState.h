#pragma once

#include <string>

namespace kvex::sevo::ui
{

// One slot of the shown chain as a swap request or a slot click names it.
struct NodeState
{
    std::string nodeId;
    // The node's DSP unit id.
    std::string dspUnitId;
    // The slot holds the empty unit.
    bool isPassthru = false;
    bool isAmp = false;

    bool operator==(const NodeState& other) const
    {
        return nodeId == other.nodeId && dspUnitId == other.dspUnitId && isPassthru == other.isPassthru &&
               isAmp == other.isAmp;
    }
    bool operator!=(const NodeState& other) const { return !(*this == other); }
};

} // namespace kvex::sevo::ui
