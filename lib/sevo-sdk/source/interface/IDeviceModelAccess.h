#pragma once

#include "events/ShiftPresetEvent.h"
#include "interface/AmpIndex.h"
#include "interface/IDeviceModelSink.h"

#include <memory>
#include <vector>

namespace kvex::sevo::interface
{

class SevoDeviceBaseEventHandler;

/// What the device object needs of its model beyond what its handler needs: the current slot,
/// the move planner, and where the model posts its own amplifier-bound events.
class IDeviceModelAccess : public IDeviceModelSink
{
public:
    virtual AmpIndex currentPresetIndex() const = 0;
    /// The ordered shifts that move the selected slots to the target; empty when nothing moves.
    virtual std::vector<std::unique_ptr<events::ShiftPresetEvent>>
    makeShiftEvents(const std::vector<AmpIndex>& selection, AmpIndex target) const = 0;
    /// Null detaches, before the handler goes.
    virtual void setDeviceEventHandler(SevoDeviceBaseEventHandler* handler) = 0;
};

} // namespace kvex::sevo::interface
