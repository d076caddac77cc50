#pragma once

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "app-support/AnalyticsRecorder.h"
#include "application/model/SignalChain.h"
#include "application/support/ObservableProperty.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/interface/SevoDeviceModelAccess.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace chaintest
{

// The device's own model, recording the captions of the user actions the device closes.
class RecordingModelAccess : public kvex::sevo::interface::SevoDeviceModelAccess
{
public:
    using SevoDeviceModelAccess::SevoDeviceModelAccess;

    void postEvent(std::unique_ptr<kvex::sevo::events::EventBase> event) override;
    std::vector<std::string> completedActions() const;

private:
    mutable std::mutex mutex;
    std::vector<std::string> captions;
};

// The names of the usage events the recorder has received since it was cleared.
std::vector<std::string> trackedNames(const kvex::test::AnalyticsRecorder& recorder);

// Delivers what was posted to the message thread up to now.
bool deliverPosted();

// A factory preset of the guitar QZ line, as its document.
nlohmann::json factoryPreset(std::size_t index);

// The simulated amplifier on the bus, the connection manager with recording models, the
// connection flag the shell would keep, and the chain under test. The test thread is the message
// thread.
class ChainRig
{
public:
    static const kvex::sevo::interface::DeviceInfo compact;

    ChainRig();
    ~ChainRig();

    // Opens the amplifier, marks the connection up and waits for the synchronised chain.
    bool connect();
    // Waits (pumping the message loop) until the chain shows the slot with this node count.
    bool waitForChain(kvex::sevo::interface::AmpIndex slot, std::size_t nodes = 5);
    // Runs a request through the amplifier and waits until the amplifier has it: every command
    // sent before it has been answered by then.
    bool settleDevice();
    // Runs a request through the amplifier and waits until the model has applied its answer, then
    // delivers what the model posted to the message thread meanwhile.
    bool settleModel();
    RecordingModelAccess& latestModel();
    std::size_t modelCount();

    kvex::ampsim::ScopedAttachment<kvex::ampsim::SimAmplifier> amp;
    std::mutex modelsMutex;
    std::vector<RecordingModelAccess*> models;
    kvex::sevo::interface::SevoDeviceConnectionManager manager;
    kvex::sevo::ui::ObservableProperty<bool> connected{false};
    std::unique_ptr<kvex::sevo::ui::SignalChain> chain;
};

} // namespace chaintest
