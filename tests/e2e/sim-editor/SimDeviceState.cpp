#include "sim-editor/SimDeviceState.h"

#include "sim-editor/SimFingerprint.h"
#include "sim-editor/SimRequestLog.h"

#include "amp-sim/SimAmplifier.h"
#include "amp-sim/UpdateModeDevice.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace kvex::sevo::test
{
namespace
{

nlohmann::json describeAmplifier(const ampsim::SimAmplifier& amplifier)
{
    nlohmann::json state;
    // Every slot only for the flows that ask for it: the dump stays light for those that flood
    // the editor with requests for it.
    if (const char* slots = std::getenv("SEVO_SIM_DUMP_SLOTS"); slots != nullptr && *slots == '1')
    {
        auto& presets = state["presets"] = nlohmann::json::array();
        for (int slot = 1; slot <= ampsim::SimAmplifier::presetCount; ++slot)
            presets.push_back(amplifier.preset(slot));
    }
    state["currentSlot"] = amplifier.currentSlot();
    state["currentEdited"] = amplifier.currentEdited();
    state["auditioning"] = amplifier.auditioning();
    state["usbGain"] = amplifier.usbGain();
    state["quickAccess"] = amplifier.quickAccessSlots();
    state["firmwareVersion"] = amplifier.firmwareVersion();
    state["requests"] = requestCountsOf(amplifier);
    return state;
}

nlohmann::json describeUpdateMode(const ampsim::UpdateModeDevice& device)
{
    nlohmann::json state;
    // The hold first: a host write held now stays held, so everything read after it belongs to
    // the same moment (read the other way round, the host could write on between the reads).
    state["holdingReport"] = device.holdingReport();
    state["reportsSeen"] = device.reportsSeen();
    const auto received = device.receivedBytes();
    state["updateMode"] = true;
    state["chunksReceived"] = device.chunksReceived();
    state["receivedLength"] = received.size();
    state["receivedFingerprint"] = fingerprintOf(received);
    state["imageOffset"] = device.imageOffset();
    state["finished"] = device.finished();
    state["protocolErrors"] = device.protocolErrors();
    return state;
}

} // namespace

nlohmann::json describeDeviceState(const ampsim::SimDevice& device)
{
    if (const auto* amplifier = dynamic_cast<const ampsim::SimAmplifier*>(&device))
        return describeAmplifier(*amplifier);
    if (const auto* updating = dynamic_cast<const ampsim::UpdateModeDevice*>(&device))
        return describeUpdateMode(*updating);
    return nlohmann::json::object();
}

} // namespace kvex::sevo::test
