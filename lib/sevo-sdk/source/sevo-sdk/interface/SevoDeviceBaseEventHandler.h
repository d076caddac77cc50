#pragma once

#include "sevo-sdk/events/EventHandler.h"
#include "sevo-sdk/interface/IDeviceModelSink.h"
#include "sevo-sdk/messaging/ICorvaneMessageTranslator.h"
#include "sevo-sdk/messaging/IMessageTransport.h"

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace kvex::sevo::interface
{

/// Sends the device's amplifier-bound events one at a time and waits for each final answer; its
/// receive thread pumps the link and routes what the amplifier sends to the model. Without a
/// connected amplifier the events go to the model instead, so the editor works offline.
class SevoDeviceBaseEventHandler : public events::EventHandler
{
public:
    using Translator = messaging::ICorvaneMessageTranslator<CorvaneMessageQZ>;
    using Transport = messaging::IMessageTransport;

    /// The model must outlive the handler. Starts the worker and the receive thread.
    SevoDeviceBaseEventHandler(IDeviceModelSink* model, std::int64_t responseTimeoutMs);
    ~SevoDeviceBaseEventHandler() override;

    /// Both must be non-null; only weak references are kept.
    void setupMsgTransportAndTranslator(const std::shared_ptr<Transport>& transport,
                                        const std::shared_ptr<Translator>& translator);
    bool isConnected();

    void start() override;
    /// Wakes the idle receive thread; a call made before the thread waits is not lost.
    void resumeReceiving();

    /// Drops every queued event, every completed answer not yet handed on and the awaited
    /// request. Serialised, so the device and the model may both call it; the closing state stays.
    void clearQueue() override;
    void flush() { clearQueue(); }

    /// Overrides the base's post: a full queue keeps the event in order behind it instead of losing
    /// it, and consecutive values of one parameter waiting there collapse into the newest.
    void post(std::unique_ptr<events::EventBase> event) override;

    bool matchEvent(std::unique_ptr<events::EventBase> event) override;

    /// Stops all traffic before the link is closed: returns once the receive thread has left the
    /// link for good (or after the time-out).
    void prepareToClose();
    /// Ends the receive thread.
    void stop() override;
    void closeDone();

    std::int64_t responseTimeout() const { return responseTimeoutMs; }
    /// Applies from the next wait on.
    void setResponseTimeout(std::int64_t timeoutMs) { responseTimeoutMs = timeoutMs; }

    /// How long the receive thread waits, after handing an answer to the worker, for the worker's
    /// next request or its going idle before it polls the link again. No longer than the link's
    /// own read wait by default, so a worker that is slow to come costs nothing more than before.
    static constexpr std::chrono::milliseconds defaultHandOffLimit{1};
    /// Applies from the next hand-off on.
    void setHandOffLimit(std::chrono::milliseconds limit) { handOffLimitMs = limit.count(); }

    /// How long the receive thread may rest on a quiet link while no answer is awaited, instead of
    /// polling every millisecond. A message to send, the heartbeat's time and closing end a rest at
    /// once; only a report the amplifier starts on its own can wait for it.
    static constexpr std::chrono::milliseconds defaultRestLimit{20};
    /// Applies from the next turn on.
    void setRestLimit(std::chrono::milliseconds limit) { restLimitMs = limit.count(); }

protected:
    /// The wait for the final answer of what matchEvent sent.
    void afterEvent() override;
    /// A worker going to sleep has nothing to send: the receive thread need not wait for it.
    void workerWaits(bool willSleep) override;

private:
    struct Link
    {
        std::shared_ptr<Transport> transport;
        std::shared_ptr<Translator> translator;
    };

    Link lockLink();
    void handleOffline(std::unique_ptr<events::EventBase> event);
    void postToModel(std::unique_ptr<events::EventBase> event);
    void abandonRequest();
    void moveIncomingToModel(std::unique_ptr<events::EventBase> answeredCommand);
    void refillFromOverflow();
    void appendOverflow(std::unique_ptr<events::EventBase> event);

    void receiveLoop();
    bool receiveTurn();
    std::chrono::milliseconds restLimit() const;
    void beginHandOff();
    void endHandOff();
    void awaitHandOff();
    void waitForResume();
    void parkUntilStop();
    void route(std::unique_ptr<events::EventBase> event, int responseType, int answerCase,
               const Translator& translator);
    void syncPendingGeneration();
    void completeResponse(std::unique_ptr<events::EventBase> finalAnswer);
    void flushPendingToModel();

    std::atomic<IDeviceModelSink*> model;
    std::atomic<bool> receiveStopRequested{false};
    std::atomic<bool> closing{false};
    std::mutex receiveMutex;
    std::condition_variable receiveCondition;
    bool resumeRequested = false; // guarded by receiveMutex
    std::unique_ptr<std::thread> receiveThread;

    // Receive thread only, each tagged by the request it was collected for.
    std::deque<std::unique_ptr<events::EventBase>> pendingResponses;
    std::uint64_t pendingGeneration = 0;

    // Collecting non-final answers for the request just sent.
    std::atomic<bool> awaitingResponse{false};
    // A final answer is awaited; one that comes while this is clear belongs to nobody.
    std::atomic<bool> finalAnswerAwaited{false};
    events::OwnedPtrQueue<events::EventBase> incomingEvents;
    std::mutex responseMutex;
    std::condition_variable responseCondition;
    std::atomic<bool> responseReady{false};
    // Counts sends; changed under responseMutex, so an answer completed for an earlier request
    // can never be taken for the current one.
    std::atomic<std::uint64_t> requestGeneration{0};
    std::mutex closeMutex;
    std::condition_variable closeCondition;
    std::atomic<bool> receiveClosed{false};
    std::atomic<bool> receiving{false};

    std::mutex linkMutex;
    std::weak_ptr<Transport> transport;
    std::weak_ptr<Translator> translator;
    std::atomic<std::int32_t> awaitedRequestCase{0};
    std::atomic<std::int64_t> responseTimeoutMs;

    // Worker only: matchEvent handed a message to the link.
    bool requestSent = false;
    // Worker only: the command just sent, when the model is to have it back with its answers.
    std::unique_ptr<events::EventBase> sentCommand;

    // Events that found the queue full, in posting order; taken before anything posted later.
    std::mutex overflowMutex;
    std::deque<std::unique_ptr<events::EventBase>> overflow;
    // Modal phases the amplifier was told to begin and not yet to end, one bit per beginning
    // context; a flush sends the ends it dropped, so the amplifier is never left in a phase.
    std::atomic<std::uint32_t> openPhases{0};
    void notePhase(const events::EventBase& sent);
    void endOpenPhases();

    // Outermost lock of clearQueue, taken before any other of the handler's locks.
    std::mutex flushMutex;

    // Set by the receive thread as it wakes the worker with an answer, cleared by the worker once it
    // has handed its next request to the link or found nothing to send. Otherwise the receive thread
    // would sit out a whole read wait on a silent link before the request it was given could go.
    // Innermost lock: nothing else is taken while it is held.
    std::mutex handOffMutex;
    std::condition_variable handOffCondition;
    bool handOffPending = false; // guarded by handOffMutex
    std::atomic<std::int64_t> handOffLimitMs{defaultHandOffLimit.count()};
    std::atomic<std::int64_t> restLimitMs{defaultRestLimit.count()};
};

} // namespace kvex::sevo::interface
