// Every message kind the amplifier sends and the event it becomes; slots arrive 1-based and leave
// 0-based. Kinds without a translation give no event and one warning.
#include "common/LogCapture.h"

#include "sevo-sdk/events/AllEvents.h"
#include "sevo-sdk/messaging/CorvaneMessageTranslatorQZ.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace
{

using namespace kvex::sevo::events;
using kvex::sevo::messaging::CorvaneMessageTranslatorQZ;

using Fill = std::function<void(CorvaneMessageQZ&)>;
using Check = std::function<void(const EventBase*)>;

// The test lets fill set up a blank message, has the translator turn it into an event, and passes
// that event to check, or null when there was none. Rows build check with noEvent, eventWith or
// parameter.
struct IncomingCase
{
    std::string name;
    Fill fill;
    Check check;
    std::string warning = {}; // the one warning logged, or empty for none
};

void PrintTo(const IncomingCase& testCase, std::ostream* os)
{
    *os << testCase.name;
}

// The event as E, or a test failure when it is missing or of another class.
template <class E>
const E* expectEvent(const EventBase* event)
{
    // The null test comes first because isA takes a reference. The isA test is what makes the
    // static_cast below valid.
    if (event == nullptr || !isA<E>(*event))
    {
        ADD_FAILURE() << (event == nullptr ? "no event" : "an event of another class");
        // The failure is already recorded and is not fatal, so callers must test for null before
        // they read fields.
        return nullptr;
    }
    return static_cast<const E*>(event);
}

// Used both for kinds with no translation, which also log a warning, and for parameter messages
// without a value, which are dropped silently.
const Check noEvent = [](const EventBase* event)
{
    EXPECT_EQ(event, nullptr);
};

// Turns checks on the fields of E into a check on any event: a missing event or a wrong class
// fails in expectEvent, and fields is not run. The caller has to name E, since it cannot be
// deduced from a lambda passed as std::function; it also gives the const auto& parameter in the
// rows its type.
template <class E>
Check eventWith(std::function<void(const E&)> fields)
{
    // Copies fields, because the parameter is gone by the time the test runs the check.
    return [fields](const EventBase* event)
    {
        if (const E* typed = expectEvent<E>(event))
            fields(*typed);
    };
}

// T picks the event class as well as the value type, so an integer that arrived as a float event
// fails in expectEvent before values are compared. Name T at the call: "Hall" would otherwise be
// deduced as a character pointer and not as std::string.
template <class T>
Check parameter(bool isDeviceReport, const std::string& nodeId, const std::string& parameterId, T value)
{
    return eventWith<ParamTypeEvent<T>>(
        [=](const ParamTypeEvent<T>& e)
        {
            EXPECT_EQ(e.isDeviceReport, isDeviceReport);
            EXPECT_EQ(e.nodeId, nodeId);
            EXPECT_EQ(e.parameterId, parameterId);
            EXPECT_EQ(e.value, value);
        });
}

// A template because the parameter messages are separate generated classes that share these
// setters. It leaves the value unset, so a row adds a float, string, integer or bool or, in the
// rows without a value, nothing.
template <class Status>
void setAmpGain(Status& status)
{
    status.set_nodeid("amp");
    status.set_parameterid("gain");
}

// typeCase is the number of the message member that is set, or 0 if none is. For 33 the result is
// "*** CorvaneMessageTranslatorQZ::corvaneMessageToEvent 33 not handled.", which must match the
// logged text down to the full stop.
std::string notHandled(int typeCase)
{
    return "*** CorvaneMessageTranslatorQZ::corvaneMessageToEvent " + std::to_string(typeCase) +
           " not handled.";
}

const std::vector<IncomingCase>& incomingCases()
{
    // For refusals the status comes back as kind: UNSUPPORTED is 0, FAILED 1, INVALID_NODE_ID 3
    // and FACTORY_RESTORE_IN_PROGRESS 5. Buttons and encoders give kind 0 too, so only the warning
    // text tells them apart from an UNSUPPORTED refusal.
    static const std::vector<IncomingCase> cases = {
        {"ButtonIsUnsupported",
         [](auto& m)
         {
             // The first mutable_ call creates the member and selects it; the second returns the
             // same one, so both fields end up in one submessage.
             m.mutable_indexbutton()->set_index(2);
             m.mutable_indexbutton()->set_event(IndexButton::BUTTON_DOWN);
         },
         eventWith<UnsupportedEvent>([](const auto& e) { EXPECT_EQ(e.kind, 0); }),
         "*** CorvaneMessageTranslatorQZ::corvaneMessageToEvent IndexButton Message"},
        {"EncoderIsUnsupported",
         [](auto& m)
         {
             m.mutable_indexencoder()->set_index(0);
             m.mutable_indexencoder()->set_ticks(-1);
         },
         eventWith<UnsupportedEvent>([](const auto& e) { EXPECT_EQ(e.kind, 0); }),
         "*** CorvaneMessageTranslatorQZ::corvaneMessageToEvent IndexEncoder Message"},
        {"Loopback", [](auto& m) { m.mutable_loopbacktest()->set_data("ping"); },
         eventWith<LoopbackEvent>([](const auto& e) { EXPECT_EQ(e.data, "ping"); })},
        {"StoredPreset",
         [](auto& m)
         {
             m.mutable_presetjsonmessage()->set_data("{\"info\":1}");
             m.mutable_presetjsonmessage()->set_slotindex(1);
         },
         eventWith<PresetRequestedEvent>(
             [](const auto& e)
             {
                 EXPECT_EQ(e.slotIndex, 0u);
                 EXPECT_EQ(e.presetJson, "{\"info\":1}");
             })},
        {"CurrentPresetOfLastSlot",
         [](auto& m)
         {
             m.mutable_currentpresetstatus()->set_currentpresetdata("{}");
             m.mutable_currentpresetstatus()->set_currentslotindex(60);
             m.mutable_currentpresetstatus()->set_currentpresetdirtystatus(true);
         },
         eventWith<CurrentPresetRequestedEvent>(
             [](const auto& e)
             {
                 EXPECT_EQ(e.slotIndex, 59u);
                 EXPECT_TRUE(e.edited);
                 EXPECT_EQ(e.presetJson, "{}");
             })},
        {"CurrentPresetOfNoSlot",
         [](auto& m)
         {
             m.mutable_currentpresetstatus()->set_currentpresetdata("{}");
             // 0 is below the first wire slot, so subtracting one gives no valid index; the event
             // has to carry noAmpIndex instead.
             m.mutable_currentpresetstatus()->set_currentslotindex(0);
             m.mutable_currentpresetstatus()->set_currentpresetdirtystatus(false);
         },
         eventWith<CurrentPresetRequestedEvent>(
             [](const auto& e)
             {
                 EXPECT_EQ(e.slotIndex, noAmpIndex);
                 EXPECT_FALSE(e.edited);
             })},
        {"SetAnswerFloat",
         [](auto& m)
         {
             // For the same fields, this message and dspunitparameterstatus give the same event
             // class and differ in isDeviceReport: false here, true for the report rows further
             // down.
             setAmpGain(*m.mutable_setdspunitparameterstatus());
             m.mutable_setdspunitparameterstatus()->set_floatparameter(0.5f);
         },
         parameter<float>(false, "amp", "gain", 0.5f)},
        {"SetAnswerText",
         [](auto& m)
         {
             setAmpGain(*m.mutable_setdspunitparameterstatus());
             m.mutable_setdspunitparameterstatus()->set_stringparameter("Hall");
         },
         parameter<std::string>(false, "amp", "gain", "Hall")},
        {"SetAnswerInt",
         [](auto& m)
         {
             setAmpGain(*m.mutable_setdspunitparameterstatus());
             m.mutable_setdspunitparameterstatus()->set_sint32parameter(7);
         },
         parameter<std::int32_t>(false, "amp", "gain", 7)},
        {"SetAnswerBool",
         [](auto& m)
         {
             setAmpGain(*m.mutable_setdspunitparameterstatus());
             // Here false is a value that was set, so it must give an event;
             // SetAnswerWithoutValue, where no value was set, must give none.
             m.mutable_setdspunitparameterstatus()->set_boolparameter(false);
         },
         parameter<bool>(false, "amp", "gain", false)},
        {"SetAnswerWithoutValue", [](auto& m) { setAmpGain(*m.mutable_setdspunitparameterstatus()); },
         noEvent},
        {"ReportNegativeInt",
         [](auto& m)
         {
             setAmpGain(*m.mutable_dspunitparameterstatus());
             m.mutable_dspunitparameterstatus()->set_sint32parameter(-3);
         },
         parameter<std::int32_t>(true, "amp", "gain", -3)},
        {"ReportFloat",
         [](auto& m)
         {
             setAmpGain(*m.mutable_dspunitparameterstatus());
             m.mutable_dspunitparameterstatus()->set_floatparameter(0.5f);
         },
         parameter<float>(true, "amp", "gain", 0.5f)},
        {"ReportWithoutValue", [](auto& m) { setAmpGain(*m.mutable_dspunitparameterstatus()); }, noEvent},
        {"LoadedFirstSlot",
         [](auto& m) { m.mutable_currentloadedpresetindexstatus()->set_currentloadedpresetindex(1); },
         eventWith<LoadPresetEvent>([](const auto& e) { EXPECT_EQ(e.slotIndex, 0u); })},
        {"LoadedLastSlot",
         [](auto& m) { m.mutable_currentloadedpresetindexstatus()->set_currentloadedpresetindex(60); },
         eventWith<LoadPresetEvent>([](const auto& e) { EXPECT_EQ(e.slotIndex, 59u); })},
        {"PresetEdited", [](auto& m) { m.mutable_preseteditedstatus()->set_presetedited(true); },
         eventWith<PresetEditedStatusEvent>([](const auto& e) { EXPECT_TRUE(e.edited); })},
        {"NodeReplacedKeepsItsId",
         [](auto& m)
         {
             // The row sets no separate new node id, so the event must repeat the old one as
             // newNodeId.
             m.mutable_replacenodestatus()->set_nodeidreplaced("stomp");
             m.mutable_replacenodestatus()->set_corvaneidreplaced("Fuzz");
         },
         eventWith<NodeReplacedEvent>(
             [](const auto& e)
             {
                 EXPECT_EQ(e.nodeId, "stomp");
                 EXPECT_EQ(e.dspUnitId, "Fuzz");
                 EXPECT_EQ(e.newNodeId, "stomp");
             })},
        {"Shifted",
         [](auto& m)
         {
             // Both positions are shifted, 3 to 2 and 7 to 6. The event class is the one that
             // requests a shift, and the outgoing ShiftPreset row sends the same pair the other
             // way.
             m.mutable_shiftpresetstatus()->set_indextoshiftfrom(3);
             m.mutable_shiftpresetstatus()->set_indextoshiftto(7);
         },
         eventWith<ShiftPresetEvent>(
             [](const auto& e)
             {
                 EXPECT_EQ(e.firstIndex, 2u);
                 EXPECT_EQ(e.secondIndex, 6u);
             })},
        {"Swapped",
         [](auto& m)
         {
             m.mutable_swappresetstatus()->set_indexa(1);
             m.mutable_swappresetstatus()->set_indexb(60);
         },
         eventWith<SwapPresetEvent>(
             [](const auto& e)
             {
                 EXPECT_EQ(e.firstIndex, 0u);
                 EXPECT_EQ(e.secondIndex, 59u);
             })},
        {"LoadedWithBypassFlags",
         [](auto& m)
         {
             auto* status = m.mutable_currentloadedpresetindexbypassstatus();
             status->set_currentloadedpresetindex(3);
             // Each call appends one flag to a repeated field, giving three entries that
             // bypassStates must equal in number and value.
             for (const bool bypassed : {true, false, true})
                 status->add_bypassstatus(bypassed);
         },
         eventWith<CurrentLoadedPresetBypassEvent>(
             [](const auto& e)
             {
                 EXPECT_EQ(e.slotIndex, 2u);
                 // The extra parentheses are needed because the preprocessor would otherwise split
                 // the macro argument at the commas inside the braces.
                 EXPECT_EQ(e.bypassStates, (std::vector<bool>{true, false, true}));
             })},
        {"LoadedWithoutBypassFlags",
         [](auto& m) { m.mutable_currentloadedpresetindexbypassstatus()->set_currentloadedpresetindex(1); },
         eventWith<CurrentLoadedPresetBypassEvent>([](const auto& e)
                                                   { EXPECT_TRUE(e.bypassStates.empty()); })},
        {"Displayed",
         [](auto& m) { m.mutable_currentdisplayedpresetindexstatus()->set_currentdisplayedpresetindex(2); },
         eventWith<CurrentDisplayedPresetEvent>([](const auto& e) { EXPECT_EQ(e.slotIndex, 1u); })},
        {"SavedUnderName",
         [](auto& m)
         {
             m.mutable_presetsavedstatus()->set_name("Lead");
             // Slot 5 becomes 4. The same event class is used to request the save, so a receiver
             // cannot tell request and confirmation apart by class alone.
             m.mutable_presetsavedstatus()->set_slot(5);
         },
         eventWith<SaveCurrentPresetToEvent>(
             [](const auto& e)
             {
                 EXPECT_EQ(e.slotIndex, 4u);
                 EXPECT_EQ(e.presetName, "Lead");
             })},
        {"Cleared", [](auto& m) { m.mutable_clearpresetstatus()->set_slotindex(1); },
         eventWith<ClearPresetEvent>(
             [](const auto& e)
             {
                 EXPECT_EQ(e.slotIndex, 0u);
                 // The row sets only a slot, and isLoadPreset must then be false.
                 EXPECT_FALSE(e.isLoadPreset);
             })},
        {"NewPresetSaved",
         [](auto& m)
         {
             m.mutable_newpresetsavedstatus()->set_presetdata("{}");
             m.mutable_newpresetsavedstatus()->set_presetslot(3);
         },
         eventWith<SavePresetAsEvent>(
             [](const auto& e)
             {
                 EXPECT_EQ(e.slotIndex, 2u);
                 EXPECT_EQ(e.presetJson, "{}");
                 EXPECT_FALSE(e.isLoadPreset);
             })},
        {"Auditioning", [](auto& m) { m.mutable_auditionpresetstatus()->set_presetdata("{}"); },
         eventWith<AuditionPresetEvent>([](const auto& e) { EXPECT_EQ(e.presetJson, "{}"); })},
        {"AuditionEndedSuccessIgnored",
         [](auto& m) { m.mutable_exitauditionpresetstatus()->set_issuccess(false); },
         eventWith<ExitAuditioningEvent>([](const auto&) {})},
        {"AuditionState", [](auto& m) { m.mutable_auditionstatestatus()->set_isauditioning(true); },
         eventWith<AuditionStatusRequestedEvent>([](const auto& e) { EXPECT_TRUE(e.value); })},
        {"ProductIdentification", [](auto& m) { m.mutable_productidentificationstatus()->set_id("QZ-50"); },
         eventWith<ProductIdentificationRequestedEvent>([](const auto& e) { EXPECT_EQ(e.value, "QZ-50"); })},
        {"FirmwareVersion", [](auto& m) { m.mutable_firmwareversionstatus()->set_version("2.0.6"); },
         eventWith<FirmwareVersionRequestedEvent>([](const auto& e) { EXPECT_EQ(e.value, "2.0.6"); })},
        {"UsbGain", [](auto& m) { m.mutable_usbgainstatus()->set_valuedb(-6.0f); },
         eventWith<UsbGainRequestedEvent>([](const auto& e) { EXPECT_EQ(e.value, -6.0f); })},
        {"QuickAccessSlots",
         [](auto& m)
         {
             // Each slot is shifted on its own: 1, 3 and 60 become 0, 2 and 59. A 0 in the list is
             // not left out but becomes noAmpIndex, as the next row checks.
             for (const auto slot : {1u, 3u, 60u})
                 m.mutable_qaslotsstatus()->add_slots(slot);
         },
         eventWith<QASlotsRequestedEvent>(
             [](const auto& e) {
                 EXPECT_EQ(e.slots, (std::vector<AmpIndex>{0, 2, 59}));
             })},
        {"QuickAccessWireZeroIsNoSlot", [](auto& m) { m.mutable_qaslotsstatus()->add_slots(0); },
         eventWith<QASlotsRequestedEvent>([](const auto& e)
                                          { EXPECT_EQ(e.slots, std::vector<AmpIndex>{noAmpIndex}); })},
        {"QuickAccessEmpty", [](auto& m) { m.mutable_qaslotsstatus(); },
         eventWith<QASlotsRequestedEvent>([](const auto& e) { EXPECT_TRUE(e.slots.empty()); })},
        {"ModalRestoreEnd",
         [](auto& m)
         {
             m.mutable_modalstatusmessage()->set_context(RESTORE_END);
             m.mutable_modalstatusmessage()->set_state(OK);
         },
         eventWith<ModalStatusEvent>(
             [](const auto& e)
             {
                 // The event holds the context as a plain number: RESTORE_END is expected as 5,
                 // TUNER_ENABLE as 6 and SEVO_BUSY_END as 11.
                 EXPECT_EQ(e.context, 5);
                 EXPECT_FALSE(e.active);
             })},
        {"ModalTunerEnableStateIgnored",
         [](auto& m)
         {
             m.mutable_modalstatusmessage()->set_context(TUNER_ENABLE);
             // The state is ignored and active follows the context: TUNER_ENABLE gives true even
             // with FAIL, while RESTORE_END and SEVO_BUSY_END give false with OK.
             m.mutable_modalstatusmessage()->set_state(FAIL);
         },
         eventWith<ModalStatusEvent>(
             [](const auto& e)
             {
                 EXPECT_EQ(e.context, 6);
                 EXPECT_TRUE(e.active);
             })},
        {"ModalBusyEnd",
         [](auto& m)
         {
             m.mutable_modalstatusmessage()->set_context(SEVO_BUSY_END);
             m.mutable_modalstatusmessage()->set_state(OK);
         },
         eventWith<ModalStatusEvent>(
             [](const auto& e)
             {
                 EXPECT_EQ(e.context, 11);
                 EXPECT_FALSE(e.active);
             })},
        {"RefusedUnsupported", [](auto& m) { m.mutable_unsupportedmessagestatus()->set_status(UNSUPPORTED); },
         eventWith<UnsupportedEvent>([](const auto& e) { EXPECT_EQ(e.kind, 0); }),
         "*** CorvaneMessageTranslatorQZ::corvaneMessageToEvent Unsupported Message"},
        {"RefusedFailed", [](auto& m) { m.mutable_unsupportedmessagestatus()->set_status(FAILED); },
         eventWith<UnsupportedEvent>([](const auto& e) { EXPECT_EQ(e.kind, 1); }),
         "*** CorvaneMessageTranslatorQZ::corvaneMessageToEvent Unsupported Message"},
        {"RefusedInvalidNode",
         [](auto& m) { m.mutable_unsupportedmessagestatus()->set_status(INVALID_NODE_ID); },
         eventWith<UnsupportedEvent>([](const auto& e) { EXPECT_EQ(e.kind, 3); }),
         "*** CorvaneMessageTranslatorQZ::corvaneMessageToEvent Unsupported Message"},
        {"RefusedFactoryRestore",
         [](auto& m) { m.mutable_unsupportedmessagestatus()->set_status(FACTORY_RESTORE_IN_PROGRESS); },
         eventWith<UnsupportedEvent>([](const auto& e) { EXPECT_EQ(e.kind, 5); }),
         "*** CorvaneMessageTranslatorQZ::corvaneMessageToEvent Unsupported Message"},
        {"ConnectionStatus", [](auto& m) { m.mutable_connectionstatus()->set_isconnected(false); },
         eventWith<ConnectionStatusRequestedEvent>([](const auto& e) { EXPECT_FALSE(e.value); })},

        // No translation.
        {"Heartbeat", [](auto& m) { m.mutable_heartbeat()->set_dummyfield(true); }, noEvent, notHandled(201)},
        {"NoMember", [](auto&) {}, noEvent, notHandled(0)},
        {"Pot",
         [](auto& m)
         {
             // The message is filled in, so the missing event is due to its kind and not to an
             // empty member.
             m.mutable_indexpot()->set_index(1);
             m.mutable_indexpot()->set_position(0.25f);
         },
         noEvent, notHandled(2)},
        {"FootswitchMode",
         [](auto& m) { m.mutable_qz4footswitchmodestatus()->set_currentmode(QZ4_FTSW_MODE_FX); }, noEvent,
         notHandled(14)},
        {"LineOutGain", [](auto& m) { m.mutable_lineoutgainstatus()->set_valuedb(0.0f); }, noEvent,
         notHandled(111)},
        {"HostKindLoadPreset", [](auto& m) { m.mutable_loadpreset()->set_presetindex(1); }, noEvent,
         notHandled(33)},
        {"HostKindSetParameter",
         [](auto& m)
         {
             // With its value set, this kind still gives no event and one warning, whereas
             // setdspunitparameterstatus with the same fields becomes a ParamTypeEvent.
             setAmpGain(*m.mutable_setdspunitparameter());
             m.mutable_setdspunitparameter()->set_boolparameter(true);
         },
         noEvent, notHandled(34)},
    };
    return cases;
}

class MessageToEvent : public ::testing::TestWithParam<IncomingCase>
{
protected:
    CorvaneMessageTranslatorQZ translator;
    // The pattern joins level, source file, function and text with bars. The expected string in
    // the test is put together in the same form, so the two must change together. As a fixture
    // member it exists before the test body translates anything.
    const kvex::test::LogCapture log{"%l|%s|%!|%v"};
};

TEST_P(MessageToEvent, GivesTheEvent)
{
    auto message = std::make_unique<CorvaneMessageQZ>();
    message->set_responsetype(IS_LAST_ACK);
    GetParam().fill(*message);

    // Ownership goes to the translator, so message must not be read after this line.
    const auto event = translator.corvaneMessageToEvent(std::move(message));
    // Runs for a null event as well: noEvent requires one and expectEvent reports it.
    GetParam().check(event.get());

    if (event != nullptr)
    {
        // The receive thread alone marks unsolicited events; the other two flags come with the class.
        EXPECT_FALSE(event->isUnsolicited);
        // Both sides are bools, so this fails if the flag is missing on its own class and also if
        // it is set on another.
        EXPECT_EQ(event->isPresetEditedStatus, isA<PresetEditedStatusEvent>(*event));
        EXPECT_EQ(event->isAudition, isA<AuditionPresetEvent>(*event));
    }

    // Read after the translation and compared as a whole list, so a missing, different or second
    // warning fails.
    const auto records = log.lines();
    // gtest's macros are written so that the else pairs with this if in spite of the missing
    // braces. The streamed records.front() is evaluated only on failure, when the list is not
    // empty.
    if (GetParam().warning.empty())
        EXPECT_TRUE(records.empty()) << records.front();
    else
        EXPECT_EQ(records, std::vector<std::string>{"warning|CorvaneMessageTranslatorQZ.cpp|"
                                                    "kvex::sevo::messaging::CorvaneMessageTranslatorQZ::"
                                                    "corvaneMessageToEvent|" +
                                                    GetParam().warning});
}

// Names each test by its row, for example Translator/MessageToEvent.GivesTheEvent/Loopback, which
// can be given as a filter to run that row alone.
INSTANTIATE_TEST_SUITE_P(Translator, MessageToEvent, ::testing::ValuesIn(incomingCases()),
                         [](const auto& info) { return info.param.name; });

// nullptr becomes an empty message pointer. The translator has to return null without reading
// through it, the same result as for kinds it cannot translate.
TEST(MessageToEvent, NullMessageGivesNoEvent)
{
    const CorvaneMessageTranslatorQZ translator;
    EXPECT_EQ(translator.corvaneMessageToEvent(nullptr), nullptr);
}

struct AnswerCase
{
    int awaited;
    int answer;
    bool expected;
};

// Prints the bare numbers, as the k constants keep no name at run time.
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.awaited << " answered by " << c.answer;
}

// Needs no shared state; it exists because TEST_P requires a fixture class that carries the
// parameter.
class ExpectedResponse : public ::testing::TestWithParam<AnswerCase>
{
};

// While the firmware version is awaited, a modal status or a refusal is not accepted. Requests
// outside the strict list are lenient: kCurrentPresetRequest accepts a modal status, and
// kRetrievePreset accepts a refusal.
TEST_P(ExpectedResponse, OnlyListedRequestsAreStrict)
{
    const CorvaneMessageTranslatorQZ translator;
    EXPECT_EQ(translator.isExpectedResponse(GetParam().awaited, GetParam().answer), GetParam().expected);
}

// No name function is given, so gtest numbers the tests 0 to 7 in this order, and a row inserted
// in the middle renumbers those after it. A modal status is answered by its own kind, so both
// numbers are equal in its true row.
INSTANTIATE_TEST_SUITE_P(
    Translator, ExpectedResponse,
    ::testing::Values(
        AnswerCase{CorvaneMessageQZ::kFirmwareVersionRequest, CorvaneMessageQZ::kFirmwareVersionStatus, true},
        AnswerCase{CorvaneMessageQZ::kFirmwareVersionRequest, CorvaneMessageQZ::kModalStatusMessage, false},
        AnswerCase{CorvaneMessageQZ::kFirmwareVersionRequest, CorvaneMessageQZ::kUnsupportedMessageStatus,
                   false},
        AnswerCase{CorvaneMessageQZ::kModalStatusMessage, CorvaneMessageQZ::kModalStatusMessage, true},
        AnswerCase{CorvaneMessageQZ::kModalStatusMessage, CorvaneMessageQZ::kFirmwareVersionStatus, false},
        AnswerCase{CorvaneMessageQZ::kCurrentPresetRequest, CorvaneMessageQZ::kCurrentPresetStatus, true},
        AnswerCase{CorvaneMessageQZ::kCurrentPresetRequest, CorvaneMessageQZ::kModalStatusMessage, true},
        AnswerCase{CorvaneMessageQZ::kRetrievePreset, CorvaneMessageQZ::kUnsupportedMessageStatus, true}));

} // namespace
