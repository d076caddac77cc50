#pragma once

#include "application/model/SignalChain.h"
#include "application/support/ObservableProperty.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/interface/SevoDeviceModelAccess.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kvex::test::chain
{

// A parameter value the device object posted for the amplifier.
struct ParameterPost
{
    std::string nodeId;
    std::string parameterId;
    double value = 0.0; // the typed value of a float or int parameter; 1/0 for bools
};

// The device's own model, recording every parameter value the device posts (without an amplifier,
// the device edits its model).
class RecordingModelAccess : public kvex::sevo::interface::SevoDeviceModelAccess
{
public:
    using SevoDeviceModelAccess::SevoDeviceModelAccess;

    void postEvent(std::unique_ptr<kvex::sevo::events::EventBase> event) override;
    std::vector<ParameterPost> posts() const;
    // The class names of every event posted, in order.
    std::vector<std::string> eventNames() const;

private:
    mutable std::mutex mutex;
    std::vector<ParameterPost> recorded;
    std::vector<std::string> names;
};

// The chain the views draw from, on the device object the connection manager holds without an
// amplifier (a compact guitar amplifier's), with the analytics client at the loopback recorder.
class ChainHarness
{
public:
    ChainHarness();
    ~ChainHarness();

    // Stores a record as the chain does for a report: every store notifies.
    void show(const kvex::sevo::model::SignalChainModel& model, const std::string& focusedNodeId = {});
    std::vector<ParameterPost> posts();
    std::vector<std::string> eventNames();
    // Waits until the device has posted this many parameter values.
    bool waitForPosts(std::size_t count);

    std::mutex modelsMutex;
    std::vector<RecordingModelAccess*> models;
    kvex::sevo::interface::SevoDeviceConnectionManager manager;
    kvex::sevo::ui::ObservableProperty<bool> connected{false};
    std::unique_ptr<kvex::sevo::ui::SignalChain> chain;
};

// Delivers what was posted to the message thread up to now.
bool deliverPosted();

// amp, stomp, mod, delay, reverb, eq (in that order) of built-in guitar units.
kvex::sevo::model::MutableSignalChainModel sixNodeChain();

} // namespace kvex::test::chain
