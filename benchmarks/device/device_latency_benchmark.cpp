// Time from the device's setParameter to the simulated amplifier holding the decoded message, with
// the simulator unpaced and paced (one report per millisecond each way). Each iteration starts with
// the handler idle: the previous answer has reached the model.
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "hid-host/QZMessageManager.h"
#include "interface/IDeviceModelAccess.h"
#include "interface/SevoDeviceBase.h"
#include "messaging/CorvaneMessageTranslatorQZ.h"
#include "messaging/MessageTransportQZ.h"
#include "messaging/QZMessageManagerWrapper.h"
#include "model/NodeModelFactory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace kvex::sevo;

namespace
{

class CountingModel : public interface::IDeviceModelAccess
{
public:
    void postEvent(std::unique_ptr<events::EventBase>) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++count;
        }
        changed.notify_all();
    }
    void postNodeReplaced(const std::string&, const std::string&, const std::string&) override {}
    void publishConnected(bool) override {}
    void publishDisconnected(bool) override {}
    void publishClosing(bool) override {}
    interface::AmpIndex currentPresetIndex() const override { return 0; }
    std::vector<std::unique_ptr<events::ShiftPresetEvent>>
    makeShiftEvents(const std::vector<interface::AmpIndex>&, interface::AmpIndex) const override
    {
        return {};
    }
    void setDeviceEventHandler(interface::SevoDeviceBaseEventHandler*) override {}

    void waitFor(std::size_t wanted)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return count >= wanted; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t count = 0;
};

class MeasuredDevice : public interface::SevoDeviceBase
{
public:
    explicit MeasuredDevice(std::unique_ptr<CountingModel> model)
        : SevoDeviceBase(7, std::move(model))
    {
        transport = std::make_shared<messaging::MessageTransportQZ>();
        translator = std::make_shared<messaging::CorvaneMessageTranslatorQZ>();
        handler->setupMsgTransportAndTranslator(transport, translator);
        handler->resumeReceiving();
    }

    void startSync() override {}
    void restartSync() override {}
    void createPresetAt(interface::AmpIndex, const std::string&) override {}
    void backup(const std::string&) override {}
    void restore(const std::string&) override {}
    bool supportsUndo() override { return true; }
    void setTunerEnabled(bool) override {}
    void loadProductProfile(std::int32_t) override {}
    void loadFactoryPresets(std::int32_t) override {}
    std::size_t presetCount() const override { return 60; }
    std::size_t presetNameLength() const override { return 16; }
    std::string presetNameCharacters() const override { return {}; }
    std::string defaultAmpDspUnitId() const override { return {}; }
    std::vector<model::DSPUnitItemModel> dspUnitsForCategory(const std::string&) const override { return {}; }
    bool supportsReplaceNode(const std::string&) const override { return true; }
    bool isNotAmpCategory(const std::string& name) const override { return name != "amp"; }
    bool supportsDeleteNode(const std::string&) const override { return false; }
    std::size_t qaSlotCount() const override { return 2; }
};

void setParameterToAmplifier(benchmark::State& state)
{
    const bool paced = state.range(0) != 0;
    model::NodeModelFactory::instance().createNodeModel("DIRI_ShimmerVerb", 2, "reverb");
    kvex::ampsim::ScopedAttachment<kvex::ampsim::SimAmplifier> amp(
        std::make_shared<kvex::ampsim::SimAmplifier>());
    amp->setPaced(paced);
    auto& link = messaging::QZMessageManagerWrapper::instance().manager();
    link.open(kvex::QZDeviceEntry{2, 0x37});
    {
        auto model = std::make_unique<CountingModel>();
        auto* counter = model.get();
        MeasuredDevice device(std::move(model));
        std::size_t sent = 0;
        double position = 0.0;
        for (auto _ : state)
        {
            position = position > 0.5 ? 0.25 : 0.75;
            device.setParameter("DIRI_ShimmerVerb", "reverb", "mix", position);
            amp->waitForMessages(++sent, std::chrono::seconds(10));
            state.PauseTiming();
            counter->waitFor(sent);
            state.ResumeTiming();
        }
        device.prepareToClose();
    }
    link.close();
    state.SetLabel(paced ? "paced" : "unpaced");
}

} // namespace

BENCHMARK(setParameterToAmplifier)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
