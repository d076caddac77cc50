/*
 * Sends queued events to the amplifier one request at a time and routes what comes back to the
 * model; while the link is down or closing, the events go to the model instead. The worker runs
 * matchEvent, which translates and sends, then afterEvent, which blocks until the final answer, a
 * time-out or closing. The receive thread polls the link in receiveLoop, collects non-final
 * answers and wakes the worker from completeResponse. The two meet under responseMutex, where a
 * request generation keeps a late answer away from a newer request. Shutdown goes through
 * prepareToClose, then stop, which joins the receive thread.
 */
#include "sevo-sdk/interface/SevoDeviceBaseEventHandler.h"

#include "sevo-sdk/events/CommandAnsweredEvent.h"
#include "sevo-sdk/events/CompoundEvents.h"
#include "sevo-sdk/events/ModalStatusEvent.h"
#include "sevo-sdk/events/ParamEvent.h"
#include "sevo-sdk/events/ReplaceNodeEvent.h"
#include "sevo-sdk/util/Logging.h"

#include <chrono>
#include <stdexcept>
#include <vector>

namespace kvex::sevo::interface
{

namespace
{

// Decides whether one event may replace the other in the overflow. A device report and an edit of
// the same parameter differ in isDeviceReport, so they are never merged.
bool sameParameter(const events::EventBase& a, const events::EventBase& b)
{
    if (a.eventTypeId != b.eventTypeId || !events::isA<events::ParamEvent>(a))
    {
        return false;
    }
    // The type ids are equal and a is a ParamEvent, so both casts hold.
    const auto& left = static_cast<const events::ParamEvent&>(a);
    const auto& right = static_cast<const events::ParamEvent&>(b);
    return left.nodeId == right.nodeId && left.parameterId == right.parameterId &&
           left.isDeviceReport == right.isDeviceReport;
}

} // namespace

SevoDeviceBaseEventHandler::SevoDeviceBaseEventHandler(IDeviceModelSink* model,
                                                       std::int64_t responseTimeoutMs)
    : model(model)
    , responseTimeoutMs(responseTimeoutMs)
{
    // Runs in the constructor body, after every member is built, because the threads use them at
    // once.
    start();
}

SevoDeviceBaseEventHandler::~SevoDeviceBaseEventHandler()
{
    // Must precede stop(), which clears the model pointer: without a model, clearQueue would no
    // longer post the ends of open phases.
    clearQueue();
    stop();
    // The worker must be gone before the members it uses are.
    EventHandler::stop();
}

void SevoDeviceBaseEventHandler::setupMsgTransportAndTranslator(
    const std::shared_ptr<Transport>& newTransport, const std::shared_ptr<Translator>& newTranslator)
{
    // Checked before anything is stored, so a failed call leaves the previous link in place.
    if (!newTransport || !newTranslator)
    {
        throw std::runtime_error("SevoDeviceBaseEventHandler::setupMsgTransportAndTranslator nullptrs!");
    }
    {
        std::lock_guard<std::mutex> lock(linkMutex);
        transport = newTransport;
        translator = newTranslator;
    }
    // The receive thread may have found no link yet and gone idle.
    resumeReceiving();
}

// Takes both pointers under one lock, so they belong to the same setup call. The strong references
// keep the link alive while the caller holds the result; either may be null if its owner has let
// go.
SevoDeviceBaseEventHandler::Link SevoDeviceBaseEventHandler::lockLink()
{
    std::lock_guard<std::mutex> lock(linkMutex);
    return Link{transport.lock(), translator.lock()};
}

bool SevoDeviceBaseEventHandler::isConnected()
{
    const auto link = lockLink();
    return link.transport && link.transport->isConnected();
}

void SevoDeviceBaseEventHandler::start()
{
    // Does nothing without a model or when the receive thread already runs. As stop() clears the
    // model, a stopped handler cannot be started again.
    if (model.load() == nullptr || receiveThread)
    {
        return;
    }
    EventHandler::start();
    receiveStopRequested = false;
    receiveThread = std::make_unique<std::thread>([this] { receiveLoop(); });
}

void SevoDeviceBaseEventHandler::resumeReceiving()
{
    {
        std::lock_guard<std::mutex> lock(receiveMutex);
        // The flag outlasts the notification, so waitForResume returns at once if this call came
        // first.
        resumeRequested = true;
    }
    receiveCondition.notify_all();
}

void SevoDeviceBaseEventHandler::clearQueue()
{
    std::lock_guard<std::mutex> flushLock(flushMutex);
    {
        // Both containers are emptied under one lock; otherwise a refill could move overflow
        // events into the queue just cleared.
        std::lock_guard<std::mutex> lock(overflowMutex);
        overflow.clear();
        EventHandler::clearQueue();
    }
    {
        std::lock_guard<std::mutex> lock(responseMutex);
        while (incomingEvents.pop())
        {
        }
        responseReady = false;
    }
    awaitedRequestCase = 0;
    // Comes after overflowMutex is released, because post() takes that mutex again, and after the
    // clearing, so the phase ends are not dropped with the rest.
    endOpenPhases();
}

void SevoDeviceBaseEventHandler::post(std::unique_ptr<events::EventBase> event)
{
    if (!event)
    {
        throw std::invalid_argument("null items may not be placed in the queue");
    }
    {
        std::lock_guard<std::mutex> lock(overflowMutex);
        // Once anything waits in the overflow, new events must join it. If A waits there and a
        // queue slot frees up, pushing B directly would let B overtake A.
        if (!overflow.empty() || !queue.push(event))
        {
            appendOverflow(std::move(event));
        }
    }
    signalPending();
}

// Caller holds overflowMutex. Compares with the last entry alone, so order is kept: values 0.2,
// 0.3, 0.4 of one parameter leave just 0.4, while a value of another parameter in between starts a
// new entry.
void SevoDeviceBaseEventHandler::appendOverflow(std::unique_ptr<events::EventBase> event)
{
    // Only the newest of a run of one parameter's values matters to the amplifier.
    if (!overflow.empty() && sameParameter(*overflow.back(), *event))
    {
        overflow.back() = std::move(event);
        return;
    }
    overflow.push_back(std::move(event));
}

void SevoDeviceBaseEventHandler::refillFromOverflow()
{
    std::lock_guard<std::mutex> lock(overflowMutex);
    // A refused push must leave the event in the deque's front, so it is popped only after the
    // queue has taken it.
    while (!overflow.empty() && queue.push(overflow.front()))
    {
        overflow.pop_front();
    }
}

// Returns false when there is no link or the event has no message, true when it was sent, handled
// offline or refused by the transport. requestSent, not the return value, tells afterEvent whether
// to wait.
bool SevoDeviceBaseEventHandler::matchEvent(std::unique_ptr<events::EventBase> event)
{
    requestSent = false;
    const auto link = lockLink();
    if (!link.transport || !link.translator)
    {
        return false;
    }
    // A closing device has left the link for good: the link may already belong to the device
    // that replaces it.
    if (closing || !link.transport->isConnected())
    {
        handleOffline(std::move(event));
        return true;
    }
    auto message = link.translator->eventToCorvaneMessage(*event);
    if (!message)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::interface::SevoDeviceBaseEventHandler::matchEvent",
                 "*** eventToCorvaneMessage missing: {}", event->eventTypeId);
        return false;
    }
    {
        // Whatever an earlier request left behind must not complete this one.
        std::lock_guard<std::mutex> lock(responseMutex);
        // Raised under responseMutex, so completeResponse sees either the old number with the old
        // flags or the new number, and then leaves the flags alone.
        ++requestGeneration;
        while (incomingEvents.pop())
        {
        }
        responseReady = false;
    }
    // Case and flags are set before the send, because the receive thread may see the answer before
    // send() returns.
    awaitedRequestCase = static_cast<std::int32_t>(message->type_case());
    awaitingResponse = true;
    finalAnswerAwaited = true;
    // The phase counts as open before the amplifier can have it: a flush the moment the begin
    // arrives must still find it, and end it.
    const auto phasesBeforeSend = openPhases.load();
    notePhase(*event);
    const bool sent = link.transport->send(std::move(message));
    // Releases the receive thread even when the send failed, since nothing more will come from
    // this request.
    endHandOff();
    if (!sent)
    {
        // The amplifier never got the message, so a begin must not count as open, nor an end as
        // done.
        openPhases = phasesBeforeSend;
        abandonRequest();
        return true;
    }
    requestSent = true;
    if (events::CommandAnsweredEvent::concerns(*event))
    {
        sentCommand = std::move(event);
    }
    return true;
}

namespace
{

// Backup, restore, factory restore and busy: the phases the host ends itself.
bool isHostEndedPhase(std::int32_t beginContext)
{
    return beginContext == 2 || beginContext == 4 || beginContext == 8 || beginContext == 10;
}

} // namespace

// Even contexts begin a phase and the next odd one ends it. Context 5 gives beginContext 4 and
// clears bit 4; context 4 sets it. Other phases are not tracked.
void SevoDeviceBaseEventHandler::notePhase(const events::EventBase& sent)
{
    if (!events::isA<events::ModalStatusEvent>(sent))
    {
        return;
    }
    const auto context = static_cast<const events::ModalStatusEvent&>(sent).context;
    const bool begins = context % 2 == 0;
    const auto beginContext = begins ? context : context - 1;
    if (!isHostEndedPhase(beginContext))
    {
        return;
    }
    const auto bit = 1u << static_cast<std::uint32_t>(beginContext);
    if (begins)
    {
        openPhases |= bit;
    }
    else
    {
        openPhases &= ~bit;
    }
}

// Posts an end for each bit still set: bit 8 yields context 9. The bits stay set until matchEvent
// sends the end, so a second flush that drops a queued end posts it anew.
void SevoDeviceBaseEventHandler::endOpenPhases()
{
    if (closing || model.load() == nullptr)
    {
        return; // nothing goes out any more
    }
    const auto open = openPhases.load();
    for (std::int32_t context = 0; context < 32; context += 2)
    {
        if ((open & (1u << static_cast<std::uint32_t>(context))) != 0)
        {
            post(std::make_unique<events::ModalStatusEvent>(false, context + 1));
        }
    }
}

// Stands in for the amplifier's reply. A replacement is reported as done with the node keeping its
// id; other events reach the model unchanged.
void SevoDeviceBaseEventHandler::handleOffline(std::unique_ptr<events::EventBase> event)
{
    if (events::isA<events::ReplaceNodeEvent>(*event))
    {
        const auto& replace = static_cast<const events::ReplaceNodeEvent&>(*event);
        if (auto* target = model.load())
        {
            target->postNodeReplaced(replace.nodeId, replace.nodeId, replace.dspUnitId);
        }
        return;
    }
    postToModel(std::move(event));
}

void SevoDeviceBaseEventHandler::postToModel(std::unique_ptr<events::EventBase> event)
{
    if (auto* target = model.load())
    {
        target->postEvent(std::move(event));
    }
}

// Makes route() ignore a final answer that still arrives, while late non-final ones go to the
// model as they come.
void SevoDeviceBaseEventHandler::abandonRequest()
{
    awaitingResponse = false;
    finalAnswerAwaited = false;
    awaitedRequestCase = 0;
}

void SevoDeviceBaseEventHandler::afterEvent()
{
    // Runs whether or not something was sent: the event just handled may have freed a queue slot.
    refillFromOverflow();
    const bool sent = std::exchange(requestSent, false);
    // Taken out before the early returns, so a command whose request fails or times out cannot be
    // paired with a later answer.
    auto command = std::move(sentCommand);
    // Nothing went out, so no answer can come: waiting would only end in a false time-out.
    if (!sent)
    {
        return;
    }
    if (closing || !isConnected())
    {
        abandonRequest();
        return;
    }
    bool answered = false;
    {
        std::unique_lock<std::mutex> lock(responseMutex);
        answered = responseCondition.wait_for(lock, std::chrono::milliseconds(responseTimeoutMs.load()),
                                              [this] { return responseReady.load() || closing.load(); });
    }
    // False here means the full time passed with neither an answer nor closing; the model is then
    // told the amplifier is gone.
    if (!answered)
    {
        abandonRequest();
        if (auto* target = model.load())
        {
            target->publishConnected(false);
            target->publishDisconnected(true);
        }
        return;
    }
    // An answer that arrived together with closing is still handed on below.
    if (!responseReady)
    {
        abandonRequest(); // closing
        return;
    }
    moveIncomingToModel(std::move(command));
}

// Empties the queue under the lock but posts after releasing it, so the model is never called with
// responseMutex held. A kept command travels with its answers in one event; otherwise each answer
// is posted on its own.
void SevoDeviceBaseEventHandler::moveIncomingToModel(std::unique_ptr<events::EventBase> answeredCommand)
{
    std::vector<std::unique_ptr<events::EventBase>> answers;
    {
        std::lock_guard<std::mutex> lock(responseMutex);
        responseReady = false;
        while (auto event = incomingEvents.pop())
        {
            answers.push_back(std::move(event));
        }
    }
    if (answeredCommand)
    {
        postToModel(std::make_unique<events::CommandAnsweredEvent>(std::move(answeredCommand),
                                                                   std::move(answers)));
        return;
    }
    for (auto& answer : answers)
    {
        postToModel(std::move(answer));
    }
}

void SevoDeviceBaseEventHandler::receiveLoop()
{
    while (!receiveStopRequested)
    {
        if (closing)
        {
            // Acknowledged from here only: this thread has left the link and never enters it again.
            receiving = false;
            closeDone();
            parkUntilStop();
            return;
        }
        if (!isConnected())
        {
            receiving = false;
            // The loop does not poll for a returning link: resumeReceiving() must be called once
            // it is connected again.
            waitForResume();
            continue;
        }
        receiving = true;
        while (!receiveStopRequested && !closing && receiveTurn())
        {
        }
    }
    receiving = false;
}

void SevoDeviceBaseEventHandler::waitForResume()
{
    std::unique_lock<std::mutex> lock(receiveMutex);
    receiveCondition.wait(lock, [this]
                          { return resumeRequested || receiveStopRequested.load() || closing.load(); });
    resumeRequested = false;
}

void SevoDeviceBaseEventHandler::parkUntilStop()
{
    std::unique_lock<std::mutex> lock(receiveMutex);
    receiveCondition.wait(lock, [this] { return receiveStopRequested.load(); });
}

// Handles at most one message. False means the link is missing, closing or disconnected and ends
// the polling; a quiet or undecodable turn returns true.
bool SevoDeviceBaseEventHandler::receiveTurn()
{
    const auto link = lockLink();
    if (!link.transport || !link.translator || closing || !link.transport->isConnected())
    {
        return false;
    }
    awaitHandOff();
    // The link's read time-out paces the loop, or its rest while it is quiet.
    link.transport->receive(restLimit());
    link.transport->processMessages();
    if (!link.transport->isMessageWaiting())
    {
        return true;
    }
    auto message = link.transport->retrieveDecodedMessage();
    if (!message)
    {
        return true;
    }
    // Both values are read here because the next step gives the message away.
    const int responseType = message->responsetype();
    const int answerCase = static_cast<int>(message->type_case());
    auto event = link.translator->corvaneMessageToEvent(std::move(message));
    if (event)
    {
        route(std::move(event), responseType, answerCase, *link.translator);
    }
    return true;
}

// Both flags are tested because an unsolicited report clears awaitingResponse while the final
// answer is still due.
std::chrono::milliseconds SevoDeviceBaseEventHandler::restLimit() const
{
    // An answer awaited may start arriving at any moment: it gets the 1 ms turns.
    if (awaitingResponse || finalAnswerAwaited)
    {
        return messaging::IMessageTransport::noRest;
    }
    return std::chrono::milliseconds(restLimitMs.load());
}

// Non-final answers are collected while a request gathers them, otherwise passed on. A final
// answer completes the request if its case fits and is dropped if not. Other messages are
// unsolicited: what was collected goes to the model first, keeping arrival order.
void SevoDeviceBaseEventHandler::route(std::unique_ptr<events::EventBase> event, int responseType,
                                       int answerCase, const Translator& translator)
{
    syncPendingGeneration();
    switch (responseType)
    {
    case NOT_LAST_ACK:
        if (awaitingResponse)
        {
            pendingResponses.push_back(std::move(event));
        }
        else
        {
            postToModel(std::move(event));
        }
        return;
    case IS_LAST_ACK:
        if (finalAnswerAwaited && translator.isExpectedResponse(awaitedRequestCase, answerCase))
        {
            completeResponse(std::move(event));
        }
        return;
    default:
        flushPendingToModel();
        event->isUnsolicited = true;
        postToModel(std::move(event));
        return;
    }
}

// Discards answers collected for an earlier request. If request 4 timed out with two pending and
// request 5 has been sent, the next message drops those two.
void SevoDeviceBaseEventHandler::syncPendingGeneration()
{
    const auto current = requestGeneration.load();
    if (current != pendingGeneration)
    {
        pendingResponses.clear();
        pendingGeneration = current;
    }
}

void SevoDeviceBaseEventHandler::completeResponse(std::unique_ptr<events::EventBase> finalAnswer)
{
    std::unique_ptr<events::EventBase> completed;
    if (pendingResponses.empty())
    {
        completed = std::move(finalAnswer);
    }
    else
    {
        // One audition event marks the whole group, so this is settled before filtering: an edited
        // report ahead of the audition event is left out too.
        bool audition = finalAnswer->isAudition;
        for (const auto& pending : pendingResponses)
        {
            audition = audition || pending->isAudition;
        }
        std::vector<std::unique_ptr<events::EventBase>> group;
        for (auto& pending : pendingResponses)
        {
            // Edited reports an audition causes are not the user's edits.
            if (!(audition && pending->isPresetEditedStatus))
            {
                group.push_back(std::move(pending));
            }
        }
        pendingResponses.clear();
        group.push_back(std::move(finalAnswer));
        completed = std::make_unique<events::CompoundEvents>(std::move(group));
    }
    {
        std::lock_guard<std::mutex> lock(responseMutex);
        if (pendingGeneration != requestGeneration.load())
        {
            return; // the worker gave up on this request and moved on: its flags are not ours
        }
        // Cleared before the worker is woken, so the next request's flags are never touched.
        awaitingResponse = false;
        finalAnswerAwaited = false;
        if (!incomingEvents.push(completed))
        {
            return;
        }
        // Before the worker can run: its next request may come at once.
        beginHandOff();
        responseReady = true;
    }
    responseCondition.notify_all();
}

void SevoDeviceBaseEventHandler::beginHandOff()
{
    std::lock_guard<std::mutex> lock(handOffMutex);
    handOffPending = true;
}

void SevoDeviceBaseEventHandler::endHandOff()
{
    {
        std::lock_guard<std::mutex> lock(handOffMutex);
        if (!handOffPending)
        {
            return;
        }
        handOffPending = false;
    }
    handOffCondition.notify_all();
}

void SevoDeviceBaseEventHandler::workerWaits(bool willSleep)
{
    if (willSleep)
    {
        endHandOff();
    }
}

// Lets the worker send its next request before this thread enters another read.
void SevoDeviceBaseEventHandler::awaitHandOff()
{
    std::unique_lock<std::mutex> lock(handOffMutex);
    if (handOffPending)
    {
        // Bounded: a worker held up elsewhere (a time-out, a slow model) never stops the polling.
        handOffCondition.wait_for(
            lock, std::chrono::milliseconds(handOffLimitMs.load()),
            [this] { return !handOffPending || closing.load() || receiveStopRequested.load(); });
        // Cleared after a time-out as well, so one answer costs at most one wait.
        handOffPending = false;
    }
}

// Ends the collecting but leaves finalAnswerAwaited set: later non-final answers go directly to
// the model, and the final one still wakes the worker.
void SevoDeviceBaseEventHandler::flushPendingToModel()
{
    for (auto& pending : pendingResponses)
    {
        postToModel(std::move(pending));
    }
    pendingResponses.clear();
    std::lock_guard<std::mutex> lock(responseMutex);
    if (pendingGeneration == requestGeneration.load())
    {
        awaitingResponse = false;
    }
}

void SevoDeviceBaseEventHandler::prepareToClose()
{
    // Only the first call does the work; a later one returns at once, without waiting for the
    // receive thread.
    if (closing.exchange(true))
    {
        return;
    }
    if (auto* target = model.load())
    {
        target->publishClosing(true);
    }
    {
        // Empty on purpose: closing is set without this mutex. Passing through it ensures that a
        // waiter which saw closing unset is already asleep, so the notification reaches it. The
        // two blocks below do the same for their conditions.
        std::lock_guard<std::mutex> lock(responseMutex);
    }
    responseCondition.notify_all();
    {
        std::lock_guard<std::mutex> lock(receiveMutex);
    }
    receiveCondition.notify_all();
    {
        std::lock_guard<std::mutex> lock(handOffMutex);
    }
    handOffCondition.notify_all();
    // After closing is set: a receive thread resting on the link wakes to see it.
    if (const auto link = lockLink(); link.transport)
    {
        link.transport->interruptRest();
    }
    if (!receiveThread)
    {
        return;
    }
    std::unique_lock<std::mutex> lock(closeMutex);
    if (!closeCondition.wait_for(lock, std::chrono::milliseconds(responseTimeoutMs.load()),
                                 [this] { return receiveClosed.load(); }))
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::interface::SevoDeviceBaseEventHandler::prepareToClose",
                 "Timed out while preparing to close! That's bad.");
    }
}

void SevoDeviceBaseEventHandler::stop()
{
    // Cleared first, so neither thread picks up the model pointer from here on.
    model = nullptr;
    if (!receiveThread)
    {
        return;
    }
    prepareToClose();
    {
        // Set under the mutex so that a parked receive thread cannot miss the wake-up between its
        // check and its sleep.
        std::lock_guard<std::mutex> lock(receiveMutex);
        receiveStopRequested = true;
    }
    receiveCondition.notify_all();
    receiveThread->join();
    receiveThread.reset();
    // Covers a receive thread that left its loop through the stop flag without acknowledging the
    // close.
    closeDone();
}

void SevoDeviceBaseEventHandler::closeDone()
{
    {
        std::lock_guard<std::mutex> lock(closeMutex);
        receiveClosed = true;
    }
    closeCondition.notify_all();
}

} // namespace kvex::sevo::interface
