/*
 * Runs a signal chain on a connection manager without an amplifier and records what is posted to
 * its device models. The manager gets its models from a factory that makes recording ones and
 * notes their addresses. The harness gathers their records on request, taking modelsMutex first
 * and then the mutex of each model in turn. A test stores a chain with show, waits with
 * waitForPosts and then reads posts or eventNames.
 */
#include "support/ChainHarness.h"

#include "support/ChainFixtures.h"

#include "app-support/AnalyticsRecorder.h"
#include "application/model/NodeTree.h"
#include "sevo-sdk/events/ParamTypeEvent.h"
#include "ui-support/GuiTest.h"

#include <cstdint>
#include <string>
#include <typeinfo>

namespace kvex::test::chain
{
namespace
{
// Appends the event if it is a parameter event of exactly the value type T and is not a report
// from the device. A string has no number to keep, so it is stored as 0.0; true becomes 1.0.
template <typename T>
bool recordIf(const kvex::sevo::events::EventBase& event, std::vector<ParameterPost>& into)
{
    const auto* typed = dynamic_cast<const kvex::sevo::events::ParamTypeEvent<T>*>(&event);
    if (typed == nullptr || typed->isDeviceReport)
    {
        return false;
    }
    if constexpr (std::is_same_v<T, std::string>)
    {
        into.push_back({typed->nodeId, typed->parameterId, 0.0});
    }
    else
    {
        into.push_back({typed->nodeId, typed->parameterId, static_cast<double>(typed->value)});
    }
    return true;
}
} // namespace

void RecordingModelAccess::postEvent(std::unique_ptr<kvex::sevo::events::EventBase> event)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto& base = *event;
        names.push_back(typeid(base).name());
        // The || stops at the first type that fits, so an event adds at most one post. Its name is
        // already kept, whether or not a type fits.
        recordIf<float>(*event, recorded) || recordIf<std::int32_t>(*event, recorded) ||
            recordIf<bool>(*event, recorded) || recordIf<std::string>(*event, recorded);
    }
    // The event is given away here, so it has to be read before. The lock is released by now,
    // because the mutex is not recursive and code run by the base class could otherwise not read
    // the records.
    SevoDeviceModelAccess::postEvent(std::move(event));
}

std::vector<ParameterPost> RecordingModelAccess::posts() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return recorded;
}

std::vector<std::string> RecordingModelAccess::eventNames() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return names;
}

std::vector<std::string> ChainHarness::eventNames()
{
    std::vector<std::string> all;
    std::lock_guard<std::mutex> lock(modelsMutex);
    // Grouped by model in the order they were made; across models this is not the order in time.
    for (const auto* model : models)
    {
        const auto some = model->eventNames();
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

ChainHarness::ChainHarness()
    : manager(
          [this](std::int32_t family)
          {
              auto model = std::make_unique<RecordingModelAccess>(family);
              std::lock_guard<std::mutex> lock(modelsMutex);
              // The manager may call this while it is being constructed, so modelsMutex and models
              // must be declared before it.
              models.push_back(model.get());
              return model;
          })
{
    kvex::test::AnalyticsRecorder::instance().clear();
    chain = std::make_unique<kvex::sevo::ui::SignalChain>(
        manager, kvex::sevo::ui::SignalChain::ConnectionFacts{connected, []
                                                              {
                                                                  return guitar;
                                                              }});
}

ChainHarness::~ChainHarness()
{
    // The chain was given the manager, so it goes first. Pending messages are delivered last,
    // while the members still exist.
    chain.reset();
    manager.disconnect();
    kvex::sevo::test::pumpPending();
}

void ChainHarness::show(const kvex::sevo::model::SignalChainModel& model, const std::string& focusedNodeId)
{
    auto& active = chain->active;
    active.value = kvex::sevo::ui::SignalChain::Active{
        model, kvex::sevo::ui::NodeTree::fromSignalChain(model), focusedNodeId};
    // Emitted by hand, so listeners also hear of a record equal to the last one.
    active.changed.emit(active.value);
}

std::vector<ParameterPost> ChainHarness::posts()
{
    std::vector<ParameterPost> all;
    std::lock_guard<std::mutex> lock(modelsMutex);
    for (const auto* model : models)
    {
        const auto some = model->posts();
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

bool ChainHarness::waitForPosts(std::size_t count)
{
    // Counts every post since the harness was made, not just those since the last wait.
    return kvex::sevo::test::pumpUntil([&] { return posts().size() >= count; });
}

bool deliverPosted()
{
    bool reached = false;
    // Queued behind the messages already waiting, so once this one has run, they have run too.
    juce::MessageManager::callAsync([&reached] { reached = true; });
    return kvex::sevo::test::pumpUntil([&] { return reached; });
}

kvex::sevo::model::MutableSignalChainModel sixNodeChain()
{
    return chainOf({unit("DIRI_ChimeClassA", "amp"), unit("DIRI_CleanBoost", "stomp"),
                    unit("DIRI_ClassicChorus", "mod"), unit("DIRI_AnalogDelay", "delay"),
                    unit("DIRI_PlateReverb", "reverb"), unit("DIRI_Passthru", "eq")});
}

} // namespace kvex::test::chain
