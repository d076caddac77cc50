/*
 * Runs a signal chain against a simulated amplifier and gives tests ways to wait for it. The
 * manager gets its device models from a factory that notes each one's address, so a test can read
 * the captions the latest model recorded. Answers from the amplifier reach the model, and what the
 * model posts reaches the chain once the message loop is pumped. Waits on the amplifier or the
 * model's answer block without pumping, while waits on the chain pump.
 */
#include "support/ChainRig.h"

#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/events/UserActionCompleteEvent.h"
#include "sevo-sdk/interface/SevoDeviceBase.h"

#include "ui-support/GuiTest.h"

#include <algorithm>
#include <condition_variable>

namespace chaintest
{

using kvex::sevo::interface::DeviceInfo;

// The caption is read before the event moves on to the base class, because the pointer is empty
// afterwards. Other event types make the cast yield null and pass through unrecorded.
void RecordingModelAccess::postEvent(std::unique_ptr<kvex::sevo::events::EventBase> event)
{
    if (const auto* done = dynamic_cast<const kvex::sevo::events::UserActionCompleteEvent*>(event.get()))
    {
        std::lock_guard<std::mutex> lock(mutex);
        captions.push_back(done->caption);
    }
    SevoDeviceModelAccess::postEvent(std::move(event));
}

std::vector<std::string> RecordingModelAccess::completedActions() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return captions;
}

std::vector<std::string> trackedNames(const kvex::test::AnalyticsRecorder& recorder)
{
    std::vector<std::string> names;
    for (const auto& event : recorder.events())
    {
        if (event.path == "/v1/track")
        {
            names.push_back(event.name);
        }
    }
    return names;
}

nlohmann::json factoryPreset(std::size_t index)
{
    return nlohmann::json::parse(kvex::sevo::model::builtInFactoryPresetsGuitarQZ.text(index));
}

const DeviceInfo ChainRig::compact{7, "Kestrin QZ Compact", 0x37};

ChainRig::ChainRig()
    : amp(std::make_shared<kvex::ampsim::SimAmplifier>(0x37))
    , manager(
          [this](std::int32_t family)
          {
              // Ownership goes to the caller and the list keeps a bare address, good only while
              // that model lives. The list and its mutex are declared before the manager, so they
              // exist whenever it calls this.
              auto model = std::make_unique<RecordingModelAccess>(family);
              std::lock_guard<std::mutex> lock(modelsMutex);
              models.push_back(model.get());
              return model;
          })
{
    // Before anything builds the analytics client.
    kvex::test::AnalyticsRecorder::instance().clear();
    chain = std::make_unique<kvex::sevo::ui::SignalChain>(
        manager, kvex::sevo::ui::SignalChain::ConnectionFacts{connected, []
                                                              {
                                                                  return 2;
                                                              }});
}

ChainRig::~ChainRig()
{
    // The chain was built on the manager, so it goes first.
    chain.reset();
    manager.disconnect();
    // Tasks still posted by the device's workers find the chain gone.
    kvex::sevo::test::pumpPending();
}

bool deliverPosted()
{
    bool reached = false;
    // Posted messages run in order, so once this marker has run, everything queued before it has
    // run too.
    juce::MessageManager::callAsync([&reached] { reached = true; });
    return kvex::sevo::test::pumpUntil([&] { return reached; });
}

bool ChainRig::connect()
{
    // Taken before connecting, so that messages from an earlier connection cannot pass for the end
    // of this synchronisation.
    const auto mark = amp->receivedCount();
    manager.connect(compact);
    if (!manager.isConnected())
    {
        return false;
    }
    connected.set(true);
    // Until the synchronisation has ended and the model has published all of it.
    const auto syncEnded = [&]
    {
        const auto sent = amp->receivedMessages();
        return std::any_of(sent.begin() + static_cast<std::ptrdiff_t>(mark), sent.end(),
                           [](const CorvaneMessageQZ& message) {
                               return message.has_modalstatusmessage() &&
                                      message.modalstatusmessage().context() == 1;
                           });
    };
    // At most 100 settle rounds, numbered 0 to 99; the check at round 100 gives up.
    for (int round = 0; !syncEnded(); ++round)
    {
        if (round == 100 || !settleModel())
        {
            return false;
        }
    }
    // The amplifier having the last message does not mean the model has published, hence one more
    // round trip. The amplifier's slot is one above the chain's index: slot 3 there is index 2
    // here.
    return settleModel() && waitForChain(amp->currentSlot() - 1);
}

bool ChainRig::settleModel()
{
    const auto device = manager.currentDevice().lock();
    if (!device)
    {
        return false;
    }
    std::mutex mutex;
    std::condition_variable answered;
    int answers = 0;
    auto& observable = device->modelObservable();
    // Subscribed before the request goes out, so a quick answer is not missed. The address of the
    // counter serves as the subscription's key.
    observable.subscribeConnected(&answers,
                                  [&](const bool&)
                                  {
                                      std::lock_guard<std::mutex> lock(mutex);
                                      ++answers;
                                      answered.notify_all();
                                  });
    device->requestConnectionStatus();
    bool done = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        done = answered.wait_for(lock, std::chrono::seconds(30), [&] { return answers > 0; });
    }
    // The callback refers to locals of this call, so it must be gone before they are.
    observable.unsubscribe(&answers);
    return done && deliverPosted();
}

bool ChainRig::waitForChain(kvex::sevo::interface::AmpIndex slot, std::size_t nodes)
{
    return kvex::sevo::test::pumpUntil(
        [&]
        {
            return chain->activeIndex.value == slot &&
                   chain->active.value.signalChainModel.nodeModelChainer().size() == nodes &&
                   !chain->previewing.value;
        });
}

bool ChainRig::settleDevice()
{
    const auto before = amp->receivedCount();
    const auto device = manager.currentDevice().lock();
    if (!device)
    {
        return false;
    }
    device->requestConnectionStatus();
    // The device sends one request at a time, each after the answer to the one before.
    for (auto count = before + 1; amp->waitForMessages(count, std::chrono::seconds(30)); ++count)
    {
        const auto sent = amp->receivedMessages();
        if (std::any_of(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end(),
                        [](const CorvaneMessageQZ& message)
                        { return message.has_connectionstatusrequest(); }))
        {
            return true;
        }
        // Continues from what was just scanned: with 10 messages before and 13 now, the next wait
        // is for the 14th. The 30 seconds start anew with each wait.
        count = sent.size();
    }
    return false;
}

// Needs at least one model made, as back() on an empty list is undefined. The lock covers the
// lookup, not the later use of the reference.
RecordingModelAccess& ChainRig::latestModel()
{
    std::lock_guard<std::mutex> lock(modelsMutex);
    return *models.back();
}

std::size_t ChainRig::modelCount()
{
    std::lock_guard<std::mutex> lock(modelsMutex);
    return models.size();
}

} // namespace chaintest
