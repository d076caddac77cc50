#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace kvex::sevo::model
{
class SignalChainModel;
} // namespace kvex::sevo::model

namespace kvex::sevo::interface
{

/// The current chain after a change. signalChain is a deep copy made for this publication and
/// shared read-only by its receivers, never the model's own chain; the subject's initial value
/// holds an empty chain. focusNodeId names the node the views focus next: empty for the
/// default, "undo" to keep their current focus.
struct CurrentSignalChainInfo
{
    std::shared_ptr<const model::SignalChainModel> signalChain;
    std::uint64_t currentPresetIndex = std::numeric_limits<std::uint64_t>::max();
    bool presetEdited = false;
    bool auditioning = false;
    bool presetLoaded = false;
    std::string focusNodeId;
};

} // namespace kvex::sevo::interface
