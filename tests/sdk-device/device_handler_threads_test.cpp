// The device handler against the simulated amplifier: one request at a time, answers grouped,
// reports routed, time-outs, late answers, closing, and a knob burst that overflows the queue.
#include "common/LogCapture.h"
#include "common/Waiting.h"
#include "sevo-sdk/events/AllEvents.h"
#include "sevo-sdk/interface/SevoDeviceBaseEventHandler.h"
#include "support/CountingTransport.h"
#include "support/GatedTranslator.h"
#include "support/RecordingModel.h"
#include "support/RestingTransport.h"
#include "support/SimLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace kvex::sevo::events;
using devicetest::CountingTransport;
using devicetest::GatedTranslator;
using devicetest::RecordingModel;
using devicetest::RestingTransport;
using devicetest::SimLink;
using kvex::ampsim::SimAmplifier;
using kvex::sevo::interface::SevoDeviceBaseEventHandler;

namespace
{

// Long enough that only a missing answer can reach it; a test that waits this long has failed.
constexpr std::int64_t patientMs = 30000;
// Short, for the tests that mean to run into the time-out; once it has happened they wait
// patiently again, so a slow machine cannot time out the requests after it.
constexpr std::int64_t impatientMs = 100;

CorvaneMessageQZ edited(bool value, ResponseType type)
{
    CorvaneMessageQZ message;
    message.set_responsetype(type);
    message.mutable_preseteditedstatus()->set_presetedited(value);
    return message;
}

CorvaneMessageQZ presetData(int wireSlot, ResponseType type)
{
    CorvaneMessageQZ message;
    message.set_responsetype(type);
    message.mutable_presetjsonmessage()->set_data("{}");
    message.mutable_presetjsonmessage()->set_slotindex(wireSlot);
    return message;
}

CorvaneMessageQZ firmware(const std::string& version, ResponseType type)
{
    CorvaneMessageQZ message;
    message.set_responsetype(type);
    message.mutable_firmwareversionstatus()->set_version(version);
    return message;
}

CorvaneMessageQZ modal(ModalContext context, ResponseType type)
{
    CorvaneMessageQZ message;
    message.set_responsetype(type);
    message.mutable_modalstatusmessage()->set_context(context);
    message.mutable_modalstatusmessage()->set_state(OK);
    return message;
}

CorvaneMessageQZ loadedIndex(int wireSlot, ResponseType type)
{
    CorvaneMessageQZ message;
    message.set_responsetype(type);
    message.mutable_currentloadedpresetindexstatus()->set_currentloadedpresetindex(wireSlot);
    return message;
}

class HandlerScenario : public testing::Test
{
protected:
    ~HandlerScenario() override { handler.reset(); }

    void startHandler(std::int64_t timeoutMs = patientMs)
    {
        handler = std::make_unique<SevoDeviceBaseEventHandler>(&model, timeoutMs);
        handler->setupMsgTransportAndTranslator(sim.transport(), sim.translator());
        handler->resumeReceiving();
    }

    // The same handler over wrappers that let a test stop the receive thread between taking a final
    // answer as awaited and completing the request, and see the worker's sends and the polls.
    void startWatchedHandler(std::int64_t timeoutMs)
    {
        watchedTransport = std::make_shared<CountingTransport>(sim.transport());
        gatedTranslator = std::make_shared<GatedTranslator>(sim.translator());
        handler = std::make_unique<SevoDeviceBaseEventHandler>(&model, timeoutMs);
        handler->setupMsgTransportAndTranslator(watchedTransport, gatedTranslator);
        handler->resumeReceiving();
    }

    // A request answered by one final answer the model then records: everything handed over
    // before it is complete once it arrives.
    void postSentinelAndWait()
    {
        handler->post(std::make_unique<RequestConnectionStatusEvent>());
        ASSERT_TRUE(model.waitForEvents([](const std::vector<std::string>& events)
                                        { return !events.empty() && events.back() == "Connection(true)"; }));
    }

    SimLink sim;
    RecordingModel model;
    std::shared_ptr<CountingTransport> watchedTransport;
    std::shared_ptr<GatedTranslator> gatedTranslator;
    std::unique_ptr<SevoDeviceBaseEventHandler> handler;
};

struct AnswerCase
{
    const char* name;
    std::function<std::unique_ptr<EventBase>()> request;
    // The amplifier's whole answer in place of its usual one; none keeps the usual.
    std::optional<SimAmplifier::Answer> answer;
    std::vector<std::string> reachesModel;
};

class AnswerGrouping : public HandlerScenario, public testing::WithParamInterface<AnswerCase>
{
};

TEST_P(AnswerGrouping, AnswersReachTheModelAsOneUnit)
{
    const auto& c = GetParam();
    if (c.answer)
    {
        auto answer = *c.answer;
        bool first = true;
        sim.amp().setScript(
            [answer, first](const CorvaneMessageQZ& request) mutable -> std::optional<SimAmplifier::Answer>
            {
                if (!first || request.has_connectionstatusrequest())
                {
                    return std::nullopt;
                }
                first = false;
                return answer;
            });
    }
    startHandler();
    handler->post(c.request());
    postSentinelAndWait();

    auto expected = c.reachesModel;
    expected.push_back("Connection(true)");
    EXPECT_EQ(model.events(), expected);
    EXPECT_TRUE(model.publications().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Handler, AnswerGrouping,
    testing::Values(
        AnswerCase{"TwoPartialsAndAFinalAnswer",
                   [] { return std::make_unique<RequestPresetEvent>(4); },
                   SimAmplifier::Answer{edited(true, NOT_LAST_ACK), edited(false, NOT_LAST_ACK),
                                        presetData(5, IS_LAST_ACK)},
                   {"Compound[PresetEdited(true) PresetEdited(false) Preset(4)]"}},
        AnswerCase{"LoneFinalAnswerIsNotWrapped",
                   [] { return std::make_unique<RequestFirmwareVersionEvent>(); },
                   std::nullopt,
                   {"Firmware(2.0.6)"}},
        AnswerCase{"AuditionDropsTheEditedReportsItCaused",
                   [] { return std::make_unique<AuditionPresetEvent>("{}"); },
                   std::nullopt,
                   {"Compound[Audition]"}},
        AnswerCase{"AuditionFilterSparesTheOtherPartials",
                   [] { return std::make_unique<AuditionPresetEvent>("{}"); },
                   SimAmplifier::Answer{loadedIndex(3, NOT_LAST_ACK), edited(true, NOT_LAST_ACK),
                                        []
                                        {
                                            CorvaneMessageQZ m;
                                            m.set_responsetype(IS_LAST_ACK);
                                            m.mutable_auditionpresetstatus()->set_presetdata("{}");
                                            return m;
                                        }()},
                   {"Compound[LoadPreset(2) Audition]"}},
        AnswerCase{"AnEditKeepsItsEditedReport",
                   [] { return std::make_unique<ParamTypeEvent<float>>(false, "amp", "gain", 0.5f); },
                   std::nullopt,
                   {"Compound[PresetEdited(true) Param<float>(amp,gain,0.5)]"}},
        AnswerCase{"RejectedFinalAnswerIsDroppedAndTheWaitGoesOn",
                   [] { return std::make_unique<RequestFirmwareVersionEvent>(); },
                   SimAmplifier::Answer{modal(SYNC_END, IS_LAST_ACK), firmware("2.0.7", IS_LAST_ACK)},
                   {"Firmware(2.0.7)"}},
        AnswerCase{"ModalRequestAcceptsOnlyAModalAnswer",
                   [] { return std::make_unique<ModalStatusEvent>(true, 0); },
                   SimAmplifier::Answer{firmware("9.9.9", IS_LAST_ACK), modal(SYNC_BEGIN, IS_LAST_ACK)},
                   {"Modal(true,0)"}}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(HandlerScenario, ReportBetweenPartialAnswersSplitsTheGroup)
{
    sim.amp().setScript(
        [](const CorvaneMessageQZ& request) -> std::optional<SimAmplifier::Answer>
        {
            if (!request.has_retrievepreset())
            {
                return std::nullopt;
            }
            return SimAmplifier::Answer{edited(true, NOT_LAST_ACK), edited(false, NOT_LAST_ACK),
                                        presetData(2, IS_LAST_ACK)};
        });
    sim.amp().interleaveUnsolicited(loadedIndex(7, UNSOLICITED));
    startHandler();
    handler->post(std::make_unique<RequestPresetEvent>(1));
    postSentinelAndWait();

    EXPECT_EQ(model.events(),
              (std::vector<std::string>{"PresetEdited(true)", "LoadPreset(6)+u", "PresetEdited(false)",
                                        "Preset(1)", "Connection(true)"}));
    EXPECT_TRUE(model.publications().empty());
}

// Longer than any wait of these tests: a receive thread that waits out the hand-off never comes back
// in time, so each test below fails without the signal it relies on.
constexpr auto endlessHandOff = std::chrono::minutes(10);

TEST_F(HandlerScenario, EachRequestGoesOutWithoutAPollSittingOutTheReadWait)
{
    std::mutex snapshotMutex;
    std::vector<std::size_t> waitedAtRequest;
    sim.amp().setScript(
        [&](const CorvaneMessageQZ& request) -> std::optional<SimAmplifier::Answer>
        {
            if (request.has_firmwareversionrequest())
            {
                std::lock_guard<std::mutex> lock(snapshotMutex);
                waitedAtRequest.push_back(sim.amp().waitedReads());
            }
            return std::nullopt;
        });
    startHandler();
    handler->setHandOffLimit(endlessHandOff);
    // All five wait in the queue before the first answer comes, so each later one is handed over
    // straight from an answer.
    sim.amp().holdAnswers(true);
    for (int request = 0; request < 5; ++request)
    {
        handler->post(std::make_unique<RequestFirmwareVersionEvent>());
    }
    ASSERT_TRUE(testsupport::eventually([&] { return sim.amp().heldAnswerCount() == 1; }));
    sim.amp().holdAnswers(false);
    sim.amp().releaseHeldAnswers();
    ASSERT_TRUE(model.waitForEventCount(5));

    std::lock_guard<std::mutex> lock(snapshotMutex);
    ASSERT_EQ(waitedAtRequest.size(), 5u);
    for (std::size_t request = 2; request < 5; ++request)
    {
        EXPECT_EQ(waitedAtRequest[request], waitedAtRequest[1])
            << "between the answer before request " << request + 1 << " and its sending";
    }
}

TEST_F(HandlerScenario, AWorkerWithNothingToSendLetsTheReceiveThreadPollAgain)
{
    startHandler();
    handler->setHandOffLimit(endlessHandOff);
    handler->post(std::make_unique<RequestFirmwareVersionEvent>());
    ASSERT_TRUE(model.waitForEventCount(1));
    sim.amp().reportParameterChange("amp", "gain", 0.25f);
    ASSERT_TRUE(model.waitForEventCount(2)) << "the receive thread still waits for the idle worker";
    EXPECT_EQ(model.events(),
              (std::vector<std::string>{"Firmware(2.0.6)", "Param<float>(amp,gain,0.25,report)+u"}));
}

TEST_F(HandlerScenario, PartialAnswerWithNothingAwaitedGoesStraightToTheModel)
{
    startHandler();
    sim.amp().sendToHost(edited(true, NOT_LAST_ACK));
    ASSERT_TRUE(model.waitForEventCount(1));
    EXPECT_EQ(model.events(), std::vector<std::string>{"PresetEdited(true)"});
}

TEST_F(HandlerScenario, FrontPanelReportIsMarkedAsFromTheAmplifier)
{
    startHandler();
    sim.amp().reportParameterChange("amp", "gain", 0.25f);
    ASSERT_TRUE(model.waitForEventCount(1));
    EXPECT_EQ(model.events(), std::vector<std::string>{"Param<float>(amp,gain,0.25,report)+u"});
}

TEST_F(HandlerScenario, TimeOutPublishesConnectedFalseOnceAndTheNextEventGoesOut)
{
    startHandler(impatientMs);
    sim.amp().silence(1);
    handler->post(std::make_unique<RequestUsbGainEvent>());
    ASSERT_TRUE(model.waitForPublication("disconnected true"));
    handler->setResponseTimeout(patientMs);
    handler->post(std::make_unique<RequestFirmwareVersionEvent>());
    ASSERT_TRUE(model.waitForEventCount(1));

    EXPECT_EQ(model.events(), std::vector<std::string>{"Firmware(2.0.6)"});
    EXPECT_EQ(model.publications(), (std::vector<std::string>{"connected false", "disconnected true"}));
}

TEST_F(HandlerScenario, LateFinalAnswerBelongsToNobody)
{
    startHandler(impatientMs);
    sim.amp().holdAnswers(true);
    handler->post(std::make_unique<RequestUsbGainEvent>());
    ASSERT_TRUE(model.waitForPublication("disconnected true"));
    handler->setResponseTimeout(patientMs);

    sim.amp().holdAnswers(false);
    sim.amp().releaseHeldAnswers();
    // Sent after the late answer, so routed after it too.
    sim.amp().reportPresetLoaded(9);
    ASSERT_TRUE(model.waitForEventCount(1));
    postSentinelAndWait();

    EXPECT_EQ(model.events(), (std::vector<std::string>{"LoadPreset(8)+u", "Connection(true)"}));
}

// A report the amplifier sends after a request timed out is nobody's partial answer: it reaches the
// model at once instead of waiting for a request that was given up.
TEST_F(HandlerScenario, PartialAnswerAfterATimeOutGoesStraightToTheModel)
{
    startHandler(impatientMs);
    sim.amp().silence(1);
    handler->post(std::make_unique<RequestUsbGainEvent>());
    ASSERT_TRUE(model.waitForPublication("disconnected true"));
    handler->setResponseTimeout(patientMs);

    sim.amp().sendToHost(edited(true, NOT_LAST_ACK));
    ASSERT_TRUE(model.waitForEventCount(1));
    postSentinelAndWait();

    EXPECT_EQ(model.events(), (std::vector<std::string>{"PresetEdited(true)", "Connection(true)"}));
}

// The final answer of a timed-out request completes after the worker gave up on it, before the next
// request goes out: the next request must wait for its own answer, not take the stale one.
TEST_F(HandlerScenario, AnswerCompletedAfterATimeOutIsNotTakenByTheNextRequest)
{
    startWatchedHandler(impatientMs);
    gatedTranslator->holdNextFinalAnswer();
    handler->post(std::make_unique<RequestUsbGainEvent>());
    ASSERT_TRUE(gatedTranslator->awaitHeldAnswer());
    ASSERT_TRUE(model.waitForPublication("disconnected true"));
    handler->setResponseTimeout(patientMs);

    const auto pollsBefore = watchedTransport->polls();
    gatedTranslator->release();
    // The receive thread polls again only once it has finished with the stale answer.
    ASSERT_TRUE(watchedTransport->waitForPolls(pollsBefore + 1));
    handler->post(std::make_unique<RequestFirmwareVersionEvent>());
    ASSERT_TRUE(model.waitForEventCount(1));
    postSentinelAndWait();

    EXPECT_EQ(model.events(), (std::vector<std::string>{"Firmware(2.0.6)", "Connection(true)"}));
}

// The final answer of a timed-out request completes only after the next request went out: it must
// neither end the next request's wait nor clear its flags, so the next request's own answer arrives.
TEST_F(HandlerScenario, AnswerCompletedAfterTheNextRequestWentOutBelongsToNobody)
{
    startWatchedHandler(impatientMs);
    gatedTranslator->holdNextFinalAnswer();
    handler->post(std::make_unique<RequestUsbGainEvent>());
    ASSERT_TRUE(gatedTranslator->awaitHeldAnswer());
    ASSERT_TRUE(model.waitForPublication("disconnected true"));
    handler->setResponseTimeout(patientMs);

    handler->post(std::make_unique<RequestFirmwareVersionEvent>());
    ASSERT_TRUE(watchedTransport->waitForSends(2));
    gatedTranslator->release();
    ASSERT_TRUE(model.waitForEventCount(1));
    postSentinelAndWait();

    EXPECT_EQ(model.events(), (std::vector<std::string>{"Firmware(2.0.6)", "Connection(true)"}));
    EXPECT_EQ(model.publications(), (std::vector<std::string>{"connected false", "disconnected true"}));
}

TEST_F(HandlerScenario, CommandWithoutAMessageDoesNotWaitForAnAnswer)
{
    startHandler();
    handler->post(std::make_unique<InsertBeforeNodeEvent>("mod", "DIRI_Passthru"));
    postSentinelAndWait();

    EXPECT_EQ(model.events(), std::vector<std::string>{"Connection(true)"});
    EXPECT_TRUE(model.publications().empty());
}

TEST_F(HandlerScenario, CloseDuringAWaitEndsItWithoutATimeOut)
{
    startHandler();
    sim.amp().holdAnswers(true);
    handler->post(std::make_unique<RequestUsbGainEvent>());
    ASSERT_TRUE(sim.amp().waitForMessages(1, std::chrono::seconds(60)));

    handler->prepareToClose();
    handler->prepareToClose();
    // Once prepared, the link may close under the handler.
    sim.close();
    handler.reset();

    EXPECT_EQ(model.publications(), std::vector<std::string>{"closing true"});
    EXPECT_TRUE(model.events().empty());
}

TEST_F(HandlerScenario, ClosingWhileIdleIsAcknowledged)
{
    sim.close();
    startHandler();
    handler->prepareToClose();
    EXPECT_EQ(model.publications(), std::vector<std::string>{"closing true"});
}

TEST_F(HandlerScenario, KnobBurstAgainstASlowAmplifierEndsWithTheLastValue)
{
    sim.amp().setAnswerDelay(std::chrono::milliseconds(1));
    startHandler();
    constexpr int posts = 1000;
    for (int i = 1; i <= posts; ++i)
    {
        handler->post(std::make_unique<ParamTypeEvent<float>>(false, "amp", "gain", static_cast<float>(i)));
    }
    postSentinelAndWait();

    const auto value = sim.amp().parameter("amp", "gain");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(std::get<float>(*value), static_cast<float>(posts));
    EXPECT_TRUE(model.publications().empty());
}

// The device model reaches the handler through the event handler base, as any poster may: its
// snapshots and restores must keep their place behind knob values waiting for a full queue.
TEST_F(HandlerScenario, PostThroughTheBaseKeepsTheQueueFullRuleAndTheOrder)
{
    sim.amp().holdAnswers(true);
    startHandler();
    handler->post(std::make_unique<RequestUsbGainEvent>());
    ASSERT_TRUE(sim.amp().waitForMessages(1, std::chrono::seconds(60)));

    // Two parameters in turn, so that none of them collapses: more than the queue holds.
    constexpr int knobValues = 300;
    for (int i = 0; i < knobValues; ++i)
    {
        handler->post(std::make_unique<ParamTypeEvent<float>>(false, "amp", i % 2 == 0 ? "gain" : "bass",
                                                              static_cast<float>(i)));
    }
    EventHandler& asTheModelSeesIt = *handler;
    asTheModelSeesIt.post(std::make_unique<CurrentPresetSetEvent>("{}"));
    sim.amp().holdAnswers(false);
    sim.amp().releaseHeldAnswers();
    postSentinelAndWait();

    const auto wire = sim.amp().receivedMessages();
    std::vector<int> order;
    for (const auto& message : wire)
    {
        if (message.has_setdspunitparameter())
        {
            order.push_back(0);
        }
        else if (message.has_currentpresetset())
        {
            order.push_back(1);
        }
    }
    ASSERT_EQ(order.size(), static_cast<std::size_t>(knobValues + 1)) << "an event was lost";
    EXPECT_EQ(order.back(), 1) << "the snapshot overtook knob values posted before it";
}

// While the queue is full, repeated values of one parameter waiting behind it collapse into the
// newest: only the queue's own capacity and one more value reach the amplifier.
TEST_F(HandlerScenario, FullQueueCollapsesRepeatedValuesOfOneParameter)
{
    sim.amp().holdAnswers(true);
    startHandler();
    handler->post(std::make_unique<RequestUsbGainEvent>());
    ASSERT_TRUE(sim.amp().waitForMessages(1, std::chrono::seconds(60)));
    constexpr int knobValues = 600;
    for (int i = 1; i <= knobValues; ++i)
    {
        handler->post(std::make_unique<ParamTypeEvent<float>>(false, "amp", "gain", static_cast<float>(i)));
    }
    sim.amp().holdAnswers(false);
    sim.amp().releaseHeldAnswers();
    postSentinelAndWait();

    std::size_t sent = 0;
    for (const auto& message : sim.amp().receivedMessages())
    {
        sent += message.has_setdspunitparameter() ? 1 : 0;
    }
    EXPECT_LE(sent, 257u) << "values waiting behind the full queue were each sent";
    const auto value = sim.amp().parameter("amp", "gain");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(std::get<float>(*value), static_cast<float>(knobValues));
}

TEST_F(HandlerScenario, FlushDropsQueuedEventsAndTheHandlerGoesOn)
{
    sim.amp().holdAnswers(true);
    startHandler();
    handler->post(std::make_unique<RequestUsbGainEvent>());
    ASSERT_TRUE(sim.amp().waitForMessages(1, std::chrono::seconds(60)));
    for (int slot = 0; slot < 10; ++slot)
    {
        handler->post(std::make_unique<RequestPresetEvent>(slot));
    }
    handler->flush();
    sim.amp().holdAnswers(false);
    sim.amp().releaseHeldAnswers();
    postSentinelAndWait();

    // The flushed requests never reached the amplifier.
    for (const auto& message : sim.amp().receivedMessages())
    {
        EXPECT_FALSE(message.has_retrievepreset());
    }
}

// The handler over a link that rests until a message to send or an interruption ends the rest: with
// no clock and no heartbeat, a turn that waited out a rest would never come back.
class RestingLinkHandler : public testing::Test
{
protected:
    RestingLinkHandler()
    {
        handler->setupMsgTransportAndTranslator(transport, translator);
        handler->setRestLimit(std::chrono::hours(1));
        handler->resumeReceiving();
    }
    ~RestingLinkHandler() override
    {
        // A handler that failed to end the rest would never be joined.
        transport->interruptRest();
        handler.reset();
    }

    bool waitUntilResting()
    {
        return transport->waitFor([](const RestingTransport::Counts& c) { return c.resting; });
    }

    std::shared_ptr<RestingTransport> transport = std::make_shared<RestingTransport>();
    std::shared_ptr<kvex::sevo::messaging::CorvaneMessageTranslatorQZ> translator =
        std::make_shared<kvex::sevo::messaging::CorvaneMessageTranslatorQZ>();
    RecordingModel model;
    std::unique_ptr<SevoDeviceBaseEventHandler> handler =
        std::make_unique<SevoDeviceBaseEventHandler>(&model, patientMs);
};

TEST_F(RestingLinkHandler, AMessageQueuedWhileTheLinkRestsGoesOutAtOnce)
{
    ASSERT_TRUE(waitUntilResting());
    handler->post(std::make_unique<RequestFirmwareVersionEvent>());
    ASSERT_TRUE(transport->waitFor([](const RestingTransport::Counts& c) { return c.sent == 1; }));
    ASSERT_EQ(transport->wire().size(), 1u);
    EXPECT_TRUE(transport->wire().front().has_firmwareversionrequest());
    EXPECT_EQ(transport->counts().interruptions, 0u) << "the message alone ended the rest";
}

TEST_F(RestingLinkHandler, WhileAnAnswerIsAwaitedEveryTurnIsTheOneMillisecondPoll)
{
    ASSERT_TRUE(waitUntilResting());
    handler->post(std::make_unique<RequestFirmwareVersionEvent>());
    ASSERT_TRUE(transport->waitFor([](const RestingTransport::Counts& c) { return c.sent == 1; }));
    const auto atSend = transport->counts();
    ASSERT_TRUE(
        transport->waitFor([&](const RestingTransport::Counts& c) { return c.polls >= atSend.polls + 20; }))
        << "a turn rested while the answer was awaited";
    EXPECT_EQ(transport->counts().rests, atSend.rests);

    transport->deliver(firmware("2.0.6", IS_LAST_ACK));
    ASSERT_TRUE(model.waitForEventCount(1));
    EXPECT_EQ(model.events(), std::vector<std::string>{"Firmware(2.0.6)"});
    EXPECT_TRUE(waitUntilResting()) << "answered and idle, the link rests again";
}

TEST_F(RestingLinkHandler, ClosingEndsARestAndIsAcknowledged)
{
    ASSERT_TRUE(waitUntilResting());
    kvex::test::LogCapture log;
    handler->prepareToClose();
    EXPECT_FALSE(transport->counts().resting);
    EXPECT_EQ(log.text().find("Timed out while preparing to close"), std::string::npos);
    EXPECT_EQ(model.publications(), std::vector<std::string>{"closing true"});
}

TEST(HandlerOffline, EventsGoToTheModelAndNodeReplacementsAreAnsweredLocally)
{
    SimLink sim(kvex::ampsim::NormalModeDevice::kestrinCompact, false);
    RecordingModel model;
    SevoDeviceBaseEventHandler handler(&model, patientMs);
    handler.setupMsgTransportAndTranslator(sim.transport(), sim.translator());
    handler.post(std::make_unique<ReplaceNodeEvent>("stomp", "DIRI_Passthru"));
    handler.post(std::make_unique<ParamTypeEvent<float>>(false, "amp", "gain", 0.25f));
    ASSERT_TRUE(model.waitForEventCount(2));

    EXPECT_EQ(model.events(), (std::vector<std::string>{"NodeReplaced(stomp,DIRI_Passthru,stomp)",
                                                        "Param<float>(amp,gain,0.25)"}));
    EXPECT_EQ(sim.amp().receivedCount(), 0u);
}

TEST(HandlerSetup, RefusesMissingTransportOrTranslator)
{
    SimLink sim(kvex::ampsim::NormalModeDevice::kestrinCompact, false);
    RecordingModel model;
    SevoDeviceBaseEventHandler handler(&model, patientMs);
    try
    {
        handler.setupMsgTransportAndTranslator(sim.transport(), nullptr);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "SevoDeviceBaseEventHandler::setupMsgTransportAndTranslator nullptrs!");
    }
    EXPECT_FALSE(handler.isConnected());
}

} // namespace
