// The message-level amplifier: its answers to each request, its state, its reports and its faults, seen
// through the host's link.
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "hid-host/QZMessageFactory.h"
#include "hid-host/QZMessageManager.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <nlohmann/json.hpp>

#include <functional>

#include <gtest/gtest.h>

namespace f = kvex::QZMessageFactory;
using kvex::ampsim::ScopedAttachment;
using kvex::ampsim::SimAmplifier;

namespace
{

using Kinds = std::vector<std::pair<int, int>>; // (responseType, member number)

// Reduces messages to response type and member number, so a test can compare the sequence of
// answers at once and look at their contents separately. type_case() returns the field number of
// the member that is set, which is what the k constants hold.
Kinds kindsOf(const std::vector<CorvaneMessageQZ>& messages)
{
    Kinds kinds;
    for (const auto& message : messages)
    {
        kinds.emplace_back(message.responsetype(), message.type_case());
    }
    return kinds;
}

// Joins one simulated amplifier to a real host link on a single thread: nothing moves unless
// request() or collect() turns the link. amp_ is declared before link_, so it is attached before
// the constructor body opens the link, and the destructor closes the link while the amplifier is
// still there.
class AmpSession
{
public:
    explicit AmpSession(std::uint16_t productId = SimAmplifier::kestrinCompact)
        : amp_(std::make_shared<SimAmplifier>(productId))
        , link_([] { return std::int64_t{0}; }) // a still clock: no heartbeats
    {
        // An id that qzProductKind does not know is opened as kind 0. The result of open() is not
        // checked here, so a failed open shows up later in request().
        link_.open(kvex::QZDeviceEntry{kvex::qzProductKind(productId).value_or(0), productId});
    }
    ~AmpSession() { link_.close(); }

    SimAmplifier& amp() { return *amp_; }

    // Sends the request and collects what comes back until a final answer, or until the amplifier has
    // been quiet for a few turns.
    std::vector<CorvaneMessageQZ> request(std::unique_ptr<CorvaneMessageQZ> message)
    {
        // Sending and collecting are separate steps because the link may still have reports to
        // write during the turns that collect() makes.
        EXPECT_TRUE(link_.sendMessage(std::move(message)));
        return collect();
    }

    // Also usable without a request, for reports the amplifier sends by itself or answers released
    // later. Messages are returned in arrival order.
    std::vector<CorvaneMessageQZ> collect()
    {
        std::vector<CorvaneMessageQZ> received;
        int quiet = 0;
        while (quiet < 5)
        {
            // Both values are taken before the turn: receive() may empty the queue and
            // processMessages() may write, and afterwards that activity could no longer be seen.
            const std::size_t written = amp_->writtenCount();
            const bool answering = amp_->pendingInputReports() > 0;
            link_.receive();
            link_.processMessages();
            // Quiet means nothing came in and the host had nothing more to write.
            const bool busy = answering || amp_->writtenCount() != written;
            if (link_.isMessageWaiting())
            {
                auto message = link_.retrieveDecodedMessage();
                EXPECT_TRUE(message);
                if (!message)
                {
                    continue;
                }
                received.push_back(*message);
                // Returns at the first final answer. Whatever the amplifier queued behind it stays
                // there and would be seen by the next request() or collect().
                if (message->responsetype() == IS_LAST_ACK)
                {
                    return received;
                }
            }
            // Five quiet turns in a row are needed, and a busy one starts the count again. If turn
            // 3 is the last busy one, turns 4 to 8 count up to 5 and the loop ends. This is how
            // unanswered requests and unsolicited reports finish.
            quiet = busy ? 0 : quiet + 1;
        }
        return received;
    }

private:
    ScopedAttachment<SimAmplifier> amp_;
    kvex::QZMessageManager link_;
};

// Plain int copies of the response types, matching the pairs in Kinds and keeping the tables below
// short.
constexpr int notLast = NOT_LAST_ACK;
constexpr int isLast = IS_LAST_ACK;
constexpr int unsolicited = UNSOLICITED;

// One row of a parameterized test. The suites build the request, compare the kinds of the answers
// with the expected ones, and only then run the check, so a check may index the answers without
// testing their number.
struct RequestCase
{
    std::string name;
    // Gets the amplifier so that a case can put it into a starting state before the request is
    // sent.
    std::function<std::unique_ptr<CorvaneMessageQZ>(SimAmplifier&)> request;
    Kinds answers;
    std::function<void(SimAmplifier&, const std::vector<CorvaneMessageQZ>&)> check;
};

class SimAmplifierRequestTest : public testing::TestWithParam<RequestCase>
{
};

// Changes only the display name of the empty preset. nlohmann::json writes object keys in sorted
// order, so two calls with the same name give the same text and can be compared as strings.
std::string presetNamed(const std::string& name)
{
    auto document = nlohmann::json::parse(SimAmplifier::emptyPreset(SimAmplifier::kestrinCompact));
    document["info"]["displayName"] = name;
    return document.dump();
}

// The expected answers are in sending order, with the final one last because collect() stops
// there. Each case runs on a new session, where slot 1 is current.
std::vector<RequestCase> requestCases()
{
    return {
        {"LoadPreset",
         [](SimAmplifier&) { return f::makeLoadPreset(3, UNSOLICITED); },
         {{notLast, CorvaneMessageQZ::kPresetEditedStatus},
          {isLast, CorvaneMessageQZ::kCurrentLoadedPresetIndexStatus}},
         [](SimAmplifier& amp, const auto& answers)
         {
             // Index 1 is the final answer; the partial one before it only reports the edited
             // flag.
             EXPECT_EQ(answers[1].currentloadedpresetindexstatus().currentloadedpresetindex(), 3);
             EXPECT_EQ(amp.currentSlot(), 3);
             EXPECT_FALSE(amp.currentEdited());
         }},
        {"LoadPresetOutOfRange",
         [](SimAmplifier&) { return f::makeLoadPreset(61, UNSOLICITED); },
         {{isLast, CorvaneMessageQZ::kUnsupportedMessageStatus}},
         [](SimAmplifier& amp, const auto& answers)
         {
             EXPECT_EQ(answers[0].unsupportedmessagestatus().status(), INVALID_PARAM);
             // A refused load leaves the current slot at its starting value.
             EXPECT_EQ(amp.currentSlot(), 1);
         }},
        {"RetrievePreset",
         [](SimAmplifier& amp)
         {
             amp.setPreset(60, presetNamed("LAST SLOT"));
             return f::makeRetrievePreset(60, UNSOLICITED);
         },
         {{isLast, CorvaneMessageQZ::kPresetJSONMessage}},
         [](SimAmplifier&, const auto& answers)
         {
             EXPECT_EQ(answers[0].presetjsonmessage().slotindex(), 60);
             // The stored text must come back unchanged from the highest slot used here, after its
             // journey through many chunks.
             EXPECT_EQ(answers[0].presetjsonmessage().data(), presetNamed("LAST SLOT"));
         }},
        {"CurrentPresetRequest",
         [](SimAmplifier&) { return f::makeCurrentPresetRequest(true, UNSOLICITED); },
         {{isLast, CorvaneMessageQZ::kCurrentPresetStatus}},
         [](SimAmplifier& amp, const auto& answers)
         {
             EXPECT_EQ(answers[0].currentpresetstatus().currentslotindex(), 1);
             EXPECT_EQ(answers[0].currentpresetstatus().currentpresetdata(), amp.currentPreset());
         }},
        {"CurrentPresetSet",
         [](SimAmplifier&) { return f::makeCurrentPresetSet(presetNamed("STAGED"), UNSOLICITED); },
         {{notLast, CorvaneMessageQZ::kPresetEditedStatus}, {isLast, CorvaneMessageQZ::kCurrentPresetStatus}},
         [](SimAmplifier& amp, const auto&)
         {
             EXPECT_EQ(amp.currentPreset(), presetNamed("STAGED"));
             // Setting the current preset does not store it, so it counts as edited until it is
             // saved or another preset is loaded.
             EXPECT_TRUE(amp.currentEdited());
         }},
        {"RenamePresetAt",
         [](SimAmplifier&) { return f::makeRenamePresetAt(5, "RENAMED", UNSOLICITED); },
         {{isLast, CorvaneMessageQZ::kPresetSavedStatus}},
         [](SimAmplifier& amp, const auto& answers)
         {
             // Renaming a stored slot answers without an edited report, unlike the cases that
             // touch the current preset.
             EXPECT_EQ(amp.presetName(5), "RENAMED");
             EXPECT_EQ(answers[0].presetsavedstatus().slot(), 5);
         }},
        {"SaveCurrentPreset",
         [](SimAmplifier& amp)
         {
             // Starts as edited, so that the cleared flag after saving is a real change and not
             // just the initial state.
             amp.setCurrent(4, true);
             return f::makeSaveCurrentPreset(true, UNSOLICITED);
         },
         {{notLast, CorvaneMessageQZ::kPresetEditedStatus}, {isLast, CorvaneMessageQZ::kPresetSavedStatus}},
         [](SimAmplifier& amp, const auto& answers)
         {
             EXPECT_FALSE(answers[0].preseteditedstatus().presetedited())
                 << "the stored preset is not edited";
             EXPECT_EQ(answers[1].presetsavedstatus().slot(), 4);
             EXPECT_FALSE(amp.currentEdited());
         }},
        {"SaveCurrentPresetTo",
         [](SimAmplifier&) { return f::makeSaveCurrentPresetTo(7, "SAVED", UNSOLICITED); },
         {{notLast, CorvaneMessageQZ::kPresetEditedStatus}, {isLast, CorvaneMessageQZ::kPresetSavedStatus}},
         [](SimAmplifier& amp, const auto& answers)
         {
             EXPECT_FALSE(answers[0].preseteditedstatus().presetedited());
             EXPECT_EQ(amp.presetName(7), "SAVED");
             // Saving to another slot also makes that slot current: the session starts at 1 and
             // ends at 7.
             EXPECT_EQ(amp.currentSlot(), 7);
         }},
        {"SavePresetAsAndLoad",
         [](SimAmplifier&) { return f::makeSavePresetAs(9, true, presetNamed("NEW"), UNSOLICITED); },
         {{notLast, CorvaneMessageQZ::kCurrentLoadedPresetIndexStatus},
          {isLast, CorvaneMessageQZ::kNewPresetSavedStatus}},
         [](SimAmplifier& amp, const auto&)
         {
             // The true in the request asks for loading as well. That is why the loaded index is
             // reported first and slot 9 becomes current.
             EXPECT_EQ(amp.preset(9), presetNamed("NEW"));
             EXPECT_EQ(amp.currentSlot(), 9);
         }},
        {"ClearPreset",
         [](SimAmplifier& amp)
         {
             // Fills the slot first, since it would otherwise already hold the empty preset and
             // clearing it would show nothing.
             amp.setPreset(2, presetNamed("FULL"));
             return f::makeClearPreset(2, false, UNSOLICITED);
         },
         {{isLast, CorvaneMessageQZ::kClearPresetStatus}},
         [](SimAmplifier& amp, const auto&)
         {
             EXPECT_EQ(amp.preset(2), SimAmplifier::emptyPreset(SimAmplifier::kestrinCompact));
         }},
        {"SwapPreset",
         [](SimAmplifier& amp)
         {
             amp.setPreset(1, presetNamed("ONE"));
             amp.setPreset(2, presetNamed("TWO"));
             return f::makeSwapPreset(1, 2, UNSOLICITED);
         },
         {{isLast, CorvaneMessageQZ::kSwapPresetStatus}},
         [](SimAmplifier& amp, const auto&)
         {
             EXPECT_EQ(amp.presetName(1), "TWO");
             EXPECT_EQ(amp.presetName(2), "ONE");
             // The current slot follows its preset: "ONE" was current in slot 1 and now sits in
             // slot 2.
             EXPECT_EQ(amp.currentSlot(), 2);
         }},
        {"ShiftPreset",
         [](SimAmplifier& amp)
         {
             amp.setPreset(1, presetNamed("A"));
             amp.setPreset(2, presetNamed("B"));
             amp.setPreset(3, presetNamed("C"));
             return f::makeShiftPreset(1, 3, UNSOLICITED);
         },
         {{isLast, CorvaneMessageQZ::kShiftPresetStatus}},
         [](SimAmplifier& amp, const auto&)
         {
             // Moving down, the preset lands just before the one that held the target slot, as the
             // host's preset list moves it.
             EXPECT_EQ(amp.presetName(1), "B");
             // Taking A out of A, B, C leaves B, C. Putting it before C, which held slot 3, gives
             // B, A, C, so A lands in slot 2 and not in 3.
             EXPECT_EQ(amp.presetName(2), "A");
             EXPECT_EQ(amp.presetName(3), "C");
             // A was current in slot 1, and the current slot moves with it.
             EXPECT_EQ(amp.currentSlot(), 2);
         }},
        {"ShiftPresetUp",
         [](SimAmplifier& amp)
         {
             amp.setPreset(1, presetNamed("A"));
             amp.setPreset(2, presetNamed("B"));
             amp.setPreset(3, presetNamed("C"));
             return f::makeShiftPreset(3, 1, UNSOLICITED);
         },
         {{isLast, CorvaneMessageQZ::kShiftPresetStatus}},
         [](SimAmplifier& amp, const auto&)
         {
             // Moving up, the preset takes the target slot itself: C goes to slot 1 and pushes A
             // and B down by one.
             EXPECT_EQ(amp.presetName(1), "C");
             EXPECT_EQ(amp.presetName(2), "A");
             EXPECT_EQ(amp.presetName(3), "B");
             // The current preset A was not the one moved, but it slid from slot 1 to 2, and the
             // current slot follows.
             EXPECT_EQ(amp.currentSlot(), 2);
         }},
        {"SetParameter",
         [](SimAmplifier&) { return f::makeSetDspUnitParameter("amp", "gain", 0.8f, UNSOLICITED); },
         {{notLast, CorvaneMessageQZ::kPresetEditedStatus},
          {isLast, CorvaneMessageQZ::kSetDspUnitParameterStatus}},
         [](SimAmplifier& amp, const auto& answers)
         {
             EXPECT_FLOAT_EQ(answers[1].setdspunitparameterstatus().floatparameter(), 0.8f);
             // The answer and the stored state are checked separately, since an amplifier could
             // echo the value without keeping it.
             EXPECT_EQ(amp.parameter("amp", "gain"), SimAmplifier::ParameterValue(0.8f));
             EXPECT_TRUE(amp.currentEdited());
         }},
        {"SetParameterOfUnknownNode",
         [](SimAmplifier&) { return f::makeSetDspUnitParameter("nowhere", "gain", 0.8f, UNSOLICITED); },
         {{isLast, CorvaneMessageQZ::kUnsupportedMessageStatus}},
         [](SimAmplifier&, const auto& answers)
         {
             // An unknown node is reported with its own status, and no edited report comes before
             // it, so the answer is a single message.
             EXPECT_EQ(answers[0].unsupportedmessagestatus().status(), INVALID_NODE_ID);
         }},
        {"ReplaceNode",
         [](SimAmplifier&) { return f::makeReplaceNode("mod", "SimChorus", UNSOLICITED); },
         {{notLast, CorvaneMessageQZ::kPresetEditedStatus}, {isLast, CorvaneMessageQZ::kReplaceNodeStatus}},
         [](SimAmplifier& amp, const auto&)
         {
             EXPECT_EQ(amp.nodeUnit("mod"), "SimChorus");
         }},
        {"AuditionPreset",
         [](SimAmplifier&) { return f::makeAuditionPreset(presetNamed("TRY"), UNSOLICITED); },
         {{notLast, CorvaneMessageQZ::kPresetEditedStatus},
          {isLast, CorvaneMessageQZ::kAuditionPresetStatus}},
         [](SimAmplifier& amp, const auto&)
         {
             EXPECT_TRUE(amp.auditioning());
         }},
        {"UsbGainSet",
         [](SimAmplifier&) { return f::makeUsbGainSet(-3.0f, UNSOLICITED); },
         {{isLast, CorvaneMessageQZ::kUsbGainStatus}},
         [](SimAmplifier& amp, const auto& answers)
         {
             // Negative decibels must survive both the request and the echoed status.
             EXPECT_FLOAT_EQ(amp.usbGain(), -3.0f);
             EXPECT_FLOAT_EQ(answers[0].usbgainstatus().valuedb(), -3.0f);
         }},
        {"QASlotsSet",
         [](SimAmplifier&) {
             return f::makeQASlotsSet({4, 5}, UNSOLICITED);
         },
         {{isLast, CorvaneMessageQZ::kQASlotsStatus}},
         [](SimAmplifier& amp, const auto& answers)
         {
             // The list from the request replaces the stored one as a whole, in the same order.
             EXPECT_EQ(amp.quickAccessSlots(), (std::vector<std::uint32_t>{4, 5}));
             EXPECT_EQ(answers[0].qaslotsstatus().slots_size(), 2);
         }},
        {"FirmwareVersion",
         [](SimAmplifier&) { return f::makeFirmwareVersionRequest(true, UNSOLICITED); },
         {{isLast, CorvaneMessageQZ::kFirmwareVersionStatus}},
         [](SimAmplifier&, const auto& answers)
         {
             EXPECT_EQ(answers[0].firmwareversionstatus().version(), "2.0.6");
         }},
        {"ModalStatus",
         [](SimAmplifier&) { return f::makeModalStatusMessage(SYNC_BEGIN, OK, UNSOLICITED); },
         {{isLast, CorvaneMessageQZ::kModalStatusMessage}},
         [](SimAmplifier& amp, const auto&)
         {
             // The history of a new session holds nothing but the context just sent.
             EXPECT_EQ(amp.modalHistory(), std::vector<ModalContext>{SYNC_BEGIN});
         }},
        {"ConnectionStatus",
         [](SimAmplifier&) { return f::makeConnectionStatusRequest(true, UNSOLICITED); },
         {{isLast, CorvaneMessageQZ::kConnectionStatus}},
         [](SimAmplifier&, const auto& answers)
         {
             EXPECT_TRUE(answers[0].connectionstatus().isconnected());
         }},
        {"UnknownRequest",
         [](SimAmplifier&) { return f::makeLineOutGainRequest(true, UNSOLICITED); },
         {{isLast, CorvaneMessageQZ::kUnsupportedMessageStatus}},
         [](SimAmplifier&, const auto& answers)
         {
             // A valid message that the simulation has no answer for still gets a final answer, so
             // the host is not left waiting.
             EXPECT_EQ(answers[0].unsupportedmessagestatus().status(), UNSUPPORTED);
         }},
    };
}

} // namespace

// The request is built before it is sent because building may change the amplifier. The kinds are
// compared with ASSERT_EQ, which ends the test before the check could index an answer that never
// came.
TEST_P(SimAmplifierRequestTest, AnswersAndChangesItsState)
{
    AmpSession session;
    auto request = GetParam().request(session.amp());
    const auto answers = session.request(std::move(request));
    ASSERT_EQ(kindsOf(answers), GetParam().answers);
    GetParam().check(session.amp(), answers);
}

// The case name becomes the test name, so it must be unique within its table and use only
// characters that gtest allows in names.
INSTANTIATE_TEST_SUITE_P(Requests, SimAmplifierRequestTest, testing::ValuesIn(requestCases()),
                         [](const auto& info) { return info.param.name; });

// An amplifier that only acknowledges: the commands that change the current preset or the slots get
// their final answer alone, and the state changes as it does with the reports.
class SimAmplifierAcknowledgeOnlyTest : public testing::TestWithParam<RequestCase>
{
};

// Uses the same row type as the table above, but expects one final answer where the amplifier
// would otherwise send a partial report first. The checks on the state matter most here: with
// fewer reports, the state has to change all the same.
std::vector<RequestCase> acknowledgeOnlyCases()
{
    return {
        {"LoadPreset",
         [](SimAmplifier& amp)
         {
             // Marks the current preset as edited first, so that loading has a flag to clear even
             // though no edited report tells the host about it.
             amp.setCurrent(1, true);
             return f::makeLoadPreset(3, UNSOLICITED);
         },
         {{isLast, CorvaneMessageQZ::kCurrentLoadedPresetIndexStatus}},
         [](SimAmplifier& amp, const auto&)
         {
             EXPECT_EQ(amp.currentSlot(), 3);
             EXPECT_FALSE(amp.currentEdited());
         }},
        {"CurrentPresetSet",
         [](SimAmplifier&) { return f::makeCurrentPresetSet(presetNamed("STAGED"), UNSOLICITED); },
         {{isLast, CorvaneMessageQZ::kPresetEditedStatus}},
         [](SimAmplifier& amp, const auto& answers)
         {
             // The final answer differs in kind as well as in number: here it is the edited
             // status, while the reporting mode ends with the current preset.
             EXPECT_TRUE(answers[0].preseteditedstatus().presetedited());
             EXPECT_EQ(amp.currentPreset(), presetNamed("STAGED"));
             EXPECT_TRUE(amp.currentEdited());
         }},
        {"SavePresetAsAndLoad",
         [](SimAmplifier&) { return f::makeSavePresetAs(9, true, presetNamed("NEW"), UNSOLICITED); },
         {{isLast, CorvaneMessageQZ::kNewPresetSavedStatus}},
         [](SimAmplifier& amp, const auto&)
         {
             EXPECT_EQ(amp.preset(9), presetNamed("NEW"));
             // No loaded index is reported in this mode, so only the amplifier's own state shows
             // that slot 9 was loaded.
             EXPECT_EQ(amp.currentSlot(), 9);
             EXPECT_EQ(amp.currentPreset(), presetNamed("NEW"));
         }},
        {"ClearPresetAndLoad",
         [](SimAmplifier& amp)
         {
             amp.setPreset(2, presetNamed("FULL"));
             // The second argument is true here, so the cleared slot also becomes the current one.
             return f::makeClearPreset(2, true, UNSOLICITED);
         },
         {{isLast, CorvaneMessageQZ::kClearPresetStatus}},
         [](SimAmplifier& amp, const auto&) { EXPECT_EQ(amp.currentSlot(), 2); }},
        {"AuditionPreset",
         [](SimAmplifier&) { return f::makeAuditionPreset(presetNamed("TRY"), UNSOLICITED); },
         {{isLast, CorvaneMessageQZ::kAuditionPresetStatus}},
         [](SimAmplifier& amp, const auto&) { EXPECT_TRUE(amp.auditioning()); }},
        {"ShiftPreset",
         [](SimAmplifier&) { return f::makeShiftPreset(1, 3, UNSOLICITED); },
         {{isLast, CorvaneMessageQZ::kShiftPresetStatus}},
         [](SimAmplifier& amp, const auto&) { EXPECT_EQ(amp.currentSlot(), 2); }},
        // Parameter edits are not among them: their acknowledgement stays as it is.
        {"SetParameter",
         [](SimAmplifier&) { return f::makeSetDspUnitParameter("amp", "gain", 0.8f, UNSOLICITED); },
         {{notLast, CorvaneMessageQZ::kPresetEditedStatus},
          {isLast, CorvaneMessageQZ::kSetDspUnitParameterStatus}},
         [](SimAmplifier&, const auto&) {}},
    };
}

TEST_P(SimAmplifierAcknowledgeOnlyTest, AnswersWithTheFinalAnswerAlone)
{
    AmpSession session;
    // Set before the request is built and sent, because new amplifiers start in the reporting
    // mode.
    session.amp().setReplyMode(SimAmplifier::ReplyMode::acknowledgesOnly);
    auto request = GetParam().request(session.amp());
    const auto answers = session.request(std::move(request));
    ASSERT_EQ(kindsOf(answers), GetParam().answers);
    GetParam().check(session.amp(), answers);
}

INSTANTIATE_TEST_SUITE_P(Requests, SimAmplifierAcknowledgeOnlyTest, testing::ValuesIn(acknowledgeOnlyCases()),
                         [](const auto& info) { return info.param.name; });

TEST(SimAmplifierTest, ReportsBackUntilToldToAcknowledgeOnly)
{
    AmpSession session;
    EXPECT_EQ(session.amp().replyMode(), SimAmplifier::ReplyMode::reportsBack);
    session.amp().setReplyMode(SimAmplifier::ReplyMode::acknowledgesOnly);
    // This answer is not compared. It is collected so that it cannot mix with the answers to the
    // second request.
    session.request(f::makeCurrentPresetSet(presetNamed("ONE"), UNSOLICITED));
    session.amp().setReplyMode(SimAmplifier::ReplyMode::reportsBack);
    // Two answers again show that the mode can be switched back within a session and applies to
    // the next request.
    const auto answers = session.request(f::makeCurrentPresetSet(presetNamed("TWO"), UNSOLICITED));
    EXPECT_EQ(kindsOf(answers), (Kinds{{notLast, CorvaneMessageQZ::kPresetEditedStatus},
                                       {isLast, CorvaneMessageQZ::kCurrentPresetStatus}}));
}

TEST(SimAmplifierTest, AuditionStateFollowsAuditionAndExit)
{
    AmpSession session;
    session.request(f::makeAuditionPreset(presetNamed("TRY"), UNSOLICITED));
    // Indexes the first answer directly, so this line relies on the state request being answered
    // at all.
    EXPECT_TRUE(session.request(f::makeAuditionStateRequest(true, UNSOLICITED))[0]
                    .auditionstatestatus()
                    .isauditioning());
    const auto exit = session.request(f::makeExitAuditionPreset(true, UNSOLICITED));
    // Leaving the audition gives a single final answer, without the edited report that starting it
    // sends in this mode.
    EXPECT_EQ(kindsOf(exit), (Kinds{{isLast, CorvaneMessageQZ::kExitAuditionPresetStatus}}));
    EXPECT_FALSE(session.amp().auditioning());
}

TEST(SimAmplifierTest, EmptyPresetOfEachFamily)
{
    const auto guitar = nlohmann::json::parse(SimAmplifier::emptyPreset(SimAmplifier::kestrinStage));
    const auto bass = nlohmann::json::parse(SimAmplifier::emptyPreset(SimAmplifier::dovraCompact));
    // The name is padded with spaces, and they are part of the value: a trimmed "EMPTY" would not
    // match.
    EXPECT_EQ(guitar["info"]["displayName"], "EMPTY           ");
    EXPECT_EQ(guitar["info"]["product_id"], "kestrin-qz");
    EXPECT_EQ(bass["info"]["product_id"], "dovra-qz");
    EXPECT_EQ(guitar["audioGraph"]["nodes"].size(), 5u);
    // Looks into the third node by position, so the order of the nodes in the bass preset matters
    // to this test.
    EXPECT_EQ(bass["audioGraph"]["nodes"][2]["dspUnitParameters"]["compressorPreset"], "Off");
}

// The editor shows a slot as free only when it holds the family's own empty preset.
TEST(SimAmplifierTest, AnUnwrittenOrClearedSlotIsWhatTheEditorKnowsAsEmpty)
{
    // Pairs each product with the family number that the editor's model expects. Both families are
    // run because their empty presets differ.
    for (const auto& [productId, family] :
         {std::pair{SimAmplifier::kestrinCompact, 2}, std::pair{SimAmplifier::dovraCompact, 3}})
    {
        SCOPED_TRACE(productId);
        AmpSession session(productId);
        // The family is copied in by name because C++17 does not let a lambda capture a structured
        // binding by reference.
        const auto isEmpty = [&, family = family](const std::string& document)
        {
            return kvex::sevo::model::SignalChainModel(nlohmann::json::parse(document), family)
                .isEmptyPreset();
        };
        EXPECT_TRUE(isEmpty(session.amp().preset(1)));
        // The first and the last slot are both checked, so an amplifier that filled only part of
        // its range would fail.
        EXPECT_TRUE(isEmpty(session.amp().preset(SimAmplifier::presetCount)));
        EXPECT_TRUE(isEmpty(session.amp().currentPreset()));

        auto named = nlohmann::json::parse(SimAmplifier::emptyPreset(productId));
        // Only the name differs from the empty preset, and that alone must make the slot count as
        // used. It also shows that isEmpty can return false.
        named["info"]["displayName"] = "MINE            ";
        session.amp().setPreset(3, named.dump());
        EXPECT_FALSE(isEmpty(session.amp().preset(3)));
        session.request(f::makeClearPreset(3, false, UNSOLICITED));
        EXPECT_TRUE(isEmpty(session.amp().preset(3))) << "a cleared slot";
    }
}

// No session is needed, as the count depends on the product id alone. The last line checks that
// the list of slots has the same length as the count.
TEST(SimAmplifierTest, QuickAccessSlotCountByModel)
{
    EXPECT_EQ(SimAmplifier(SimAmplifier::kestrinStage).quickAccessCount(), 8);
    EXPECT_EQ(SimAmplifier(SimAmplifier::kestrinCompact).quickAccessCount(), 2);
    EXPECT_EQ(SimAmplifier(SimAmplifier::dovraCompact).quickAccessCount(), 2);
    EXPECT_EQ(SimAmplifier(SimAmplifier::kestrinStage).quickAccessSlots().size(), 8u);
}

TEST(SimAmplifierFaultTest, SilenceSwallowsTheNextRequests)
{
    AmpSession session;
    session.amp().silence(1);
    // Without a final answer, collect() ends after its quiet turns and returns nothing. The second
    // request gets its answer, so the silence covered one request only.
    EXPECT_TRUE(session.request(f::makeFirmwareVersionRequest(true, UNSOLICITED)).empty());
    EXPECT_EQ(session.request(f::makeFirmwareVersionRequest(true, UNSOLICITED)).size(), 1u);
}

TEST(SimAmplifierFaultTest, HeldAnswersArriveOnlyWhenReleased)
{
    AmpSession session;
    session.amp().holdAnswers(true);
    EXPECT_TRUE(session.request(f::makeLoadPreset(2, UNSOLICITED)).empty());
    // The answer has two messages but counts as one held entry, so they are released together and
    // in order.
    EXPECT_EQ(session.amp().heldAnswerCount(), 1u);
    session.amp().holdAnswers(false);
    session.amp().releaseHeldAnswers();
    EXPECT_EQ(kindsOf(session.collect()),
              (Kinds{{notLast, CorvaneMessageQZ::kPresetEditedStatus},
                     {isLast, CorvaneMessageQZ::kCurrentLoadedPresetIndexStatus}}));
}

TEST(SimAmplifierFaultTest, DelayedAnswerStillArrivesWhole)
{
    AmpSession session;
    // collect() does not count a turn as quiet while reports are pending, so an answer that is
    // queued but late does not end the wait early.
    session.amp().setAnswerDelay(std::chrono::milliseconds(3));
    EXPECT_EQ(kindsOf(session.request(f::makeUsbGainRequest(true, UNSOLICITED))),
              (Kinds{{isLast, CorvaneMessageQZ::kUsbGainStatus}}));
}

TEST(SimAmplifierFaultTest, WrongKindOfFinalAnswer)
{
    AmpSession session;
    // No response type is set on this message, yet it has to arrive as a final answer.
    CorvaneMessageQZ wrong;
    wrong.mutable_modalstatusmessage()->set_context(SYNC_END);
    wrong.mutable_modalstatusmessage()->set_state(OK);
    session.amp().answerNextWith(wrong);
    EXPECT_EQ(kindsOf(session.request(f::makeFirmwareVersionRequest(true, UNSOLICITED))),
              (Kinds{{isLast, CorvaneMessageQZ::kModalStatusMessage}}));
    // The replacement is used once: the same request now gets its proper answer.
    EXPECT_EQ(kindsOf(session.request(f::makeFirmwareVersionRequest(true, UNSOLICITED))),
              (Kinds{{isLast, CorvaneMessageQZ::kFirmwareVersionStatus}}));
}

TEST(SimAmplifierFaultTest, UnsolicitedReportBetweenPartialAnswers)
{
    AmpSession session;
    CorvaneMessageQZ report;
    report.mutable_connectionstatus()->set_isconnected(false);
    // The request below has a partial and a final answer, so there is a gap for the report. It
    // must arrive as unsolicited, or the host could take it for part of the answer.
    session.amp().interleaveUnsolicited(report);
    EXPECT_EQ(kindsOf(session.request(f::makeSetDspUnitParameter("amp", "bass", 0.25f, UNSOLICITED))),
              (Kinds{{notLast, CorvaneMessageQZ::kPresetEditedStatus},
                     {unsolicited, CorvaneMessageQZ::kConnectionStatus},
                     {isLast, CorvaneMessageQZ::kSetDspUnitParameterStatus}}));
}

TEST(SimAmplifierFaultTest, ScriptReplacesTheAnswerButNotTheStateChange)
{
    AmpSession session;
    // The script is asked for each request. Returning nullopt leaves the normal answer in place,
    // while a returned list is sent instead of it.
    session.amp().setScript(
        [](const CorvaneMessageQZ& request) -> std::optional<SimAmplifier::Answer>
        {
            if (!request.has_loadpreset())
            {
                return std::nullopt;
            }
            SimAmplifier::Answer answer(3);
            answer[0].set_responsetype(NOT_LAST_ACK);
            answer[0].mutable_preseteditedstatus()->set_presetedited(false);
            // Repeats the partial answer, giving three messages where a normal load has two, so
            // the result cannot be mistaken for the built-in answer.
            answer[1] = answer[0];
            answer[2].set_responsetype(IS_LAST_ACK);
            answer[2].mutable_currentloadedpresetindexstatus()->set_currentloadedpresetindex(
                request.loadpreset().presetindex());
            return answer;
        });
    EXPECT_EQ(kindsOf(session.request(f::makeLoadPreset(8, UNSOLICITED))),
              (Kinds{{notLast, CorvaneMessageQZ::kPresetEditedStatus},
                     {notLast, CorvaneMessageQZ::kPresetEditedStatus},
                     {isLast, CorvaneMessageQZ::kCurrentLoadedPresetIndexStatus}}));
    // The script never touches the amplifier, so slot 8 shows that the load itself was still
    // carried out.
    EXPECT_EQ(session.amp().currentSlot(), 8);
    // The script returns nullopt for this one, and the usual single answer comes back.
    EXPECT_EQ(session.request(f::makeUsbGainRequest(true, UNSOLICITED)).size(), 1u);
}

// The host switches the tuner; the answer echoes the context, which is the amplifier's report of it.
TEST(SimAmplifierTest, TheTunerFollowsTheHostsModalRequests)
{
    AmpSession session;
    EXPECT_FALSE(session.amp().tunerOn());
    const auto on = session.request(f::makeModalStatusMessage(TUNER_ENABLE, OK, UNSOLICITED));
    ASSERT_EQ(kindsOf(on), (Kinds{{isLast, CorvaneMessageQZ::kModalStatusMessage}}));
    EXPECT_EQ(on[0].modalstatusmessage().context(), TUNER_ENABLE);
    EXPECT_TRUE(session.amp().tunerOn());

    // SYNC_BEGIN is neither of the two tuner contexts, so the tuner must stay as the previous
    // request left it.
    session.request(f::makeModalStatusMessage(SYNC_BEGIN, OK, UNSOLICITED));
    EXPECT_TRUE(session.amp().tunerOn()) << "another phase leaves the tuner alone";

    const auto off = session.request(f::makeModalStatusMessage(TUNER_DISABLE, OK, UNSOLICITED));
    EXPECT_EQ(off[0].modalstatusmessage().context(), TUNER_DISABLE);
    EXPECT_FALSE(session.amp().tunerOn());
}

TEST(SimAmplifierReportTest, FrontPanelAndFootswitchReports)
{
    AmpSession session;
    session.amp().reportParameterChange("amp", "treb", 0.9f);
    session.amp().reportPresetLoaded(4);
    session.amp().reportModal(TUNER_ENABLE, OK);
    session.amp().reportConnectionStatus(false);
    // None of these messages is a final answer, so collect() gathers all four and ends through its
    // quiet turns.
    const auto reports = session.collect();
    EXPECT_EQ(kindsOf(reports), (Kinds{{unsolicited, CorvaneMessageQZ::kDspUnitParameterStatus},
                                       {unsolicited, CorvaneMessageQZ::kCurrentLoadedPresetIndexStatus},
                                       {unsolicited, CorvaneMessageQZ::kModalStatusMessage},
                                       {unsolicited, CorvaneMessageQZ::kConnectionStatus}}));
    EXPECT_EQ(reports[1].currentloadedpresetindexstatus().currentloadedpresetindex(), 4);
    // A load reported from the amplifier's side changes its state too, not just what the host is
    // told.
    EXPECT_EQ(session.amp().currentSlot(), 4);
}

TEST(SimAmplifierReportTest, ParameterReportChangesTheCurrentPreset)
{
    // This amplifier is neither attached to the bus nor opened by a host, so the report must
    // change the preset without anyone there to read it.
    SimAmplifier amp;
    amp.reportParameterChange("amp", "gatePreset", std::string("on"));
    EXPECT_EQ(amp.parameter("amp", "gatePreset"), SimAmplifier::ParameterValue(std::string("on")));
    // A parameter the node does not have gives an empty optional and not a default value.
    EXPECT_EQ(amp.parameter("amp", "missing"), std::nullopt);
}
