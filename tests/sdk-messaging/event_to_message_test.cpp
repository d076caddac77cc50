// Every amplifier-bound event kind and the exact envelope it goes out as; slots leave 1-based.
#include "common/WireBytes.h"

#include "sevo-sdk/events/AllEvents.h"
#include "sevo-sdk/messaging/CorvaneMessageTranslatorQZ.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace
{

using namespace kvex::sevo::events;
using kvex::sevo::messaging::CorvaneMessageTranslatorQZ;
using kvex::test::bytesFromHex;
using kvex::test::hexFromBytes;

// 0-based like the other AmpIndex values here. The translator adds one on the way out, so 59
// leaves as 60, the 3C in the rows that pass it.
constexpr AmpIndex lastSlot = 59;
// Marks rows that expect a null message. The hex field is a std::string, so comparing it with this
// pointer compares the text, not the addresses.
const char* const noMessage = "";

// Holds a factory rather than an event because gtest copies parameters, and a std::unique_ptr
// member would make the row uncopyable.
struct OutgoingCase
{
    // Becomes the last part of the gtest name, so it must be unique in the table and use only
    // letters, digits and underscores.
    std::string name;
    std::function<std::unique_ptr<EventBase>()> event;
    std::string hex; // noMessage: the event has no message
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// OutgoingCase. Without it a failure would show the row as raw bytes.
void PrintTo(const OutgoingCase& testCase, std::ostream* os)
{
    *os << testCase.name;
}

// The row names E, while Args are deduced. Rows therefore spell out std::string or std::int32_t to
// fix the stored type; a bare string literal would be kept as a character pointer.
template <class E, class... Args>
std::function<std::unique_ptr<EventBase>()> make(Args... args)
{
    // Captures by value, because the arguments of make are gone when the test calls the factory.
    return [=]
    {
        return std::unique_ptr<EventBase>(std::make_unique<E>(args...));
    };
}

const std::vector<OutgoingCase>& outgoingCases()
{
    // Slots are shifted by one: ShiftPreset takes 2 and 6 and sends 3 and 7. LoadPresetEvent gives
    // no message for noAmpIndex, nor for 0x100000000, which cut to 32 bits would be 0 and address
    // the first slot. One noAmpIndex is enough to drop a swap, while in a quick access list it is
    // sent as 0 and the list still goes out. The two ModalStatusEvent rows with context 4 expect
    // the same bytes for true and false, since the active flag is not sent.
    static const std::vector<OutgoingCase> cases = {
        {"LoadFirstSlot", make<LoadPresetEvent>(AmpIndex{0}), "08 00 8A 02 02 08 01"},
        {"LoadLastSlot", make<LoadPresetEvent>(lastSlot), "08 00 8A 02 02 08 3C"},
        {"LoadNoSlot", make<LoadPresetEvent>(noAmpIndex), noMessage},
        {"LoadSlotBeyondWireRange", make<LoadPresetEvent>(AmpIndex{0x100000000}), noMessage},
        {"CurrentPresetSet", make<CurrentPresetSetEvent>(std::string("{}")), "08 00 EA 02 04 0A 02 7B 7D"},
        {"SaveCurrentPresetSendsNoSlot", make<SaveCurrentPresetEvent>(AmpIndex{7}), "08 00 AA 03 02 08 01"},
        {"SaveCurrentPresetTo", make<SaveCurrentPresetToEvent>(AmpIndex{4}, std::string("Lead")),
         "08 00 B2 03 08 0A 04 4C 65 61 64 10 05"},
        {"SavePresetAsLoading", make<SavePresetAsEvent>(lastSlot, std::string("{}"), true),
         "08 00 BA 03 08 0A 02 7B 7D 10 01 18 3C"},
        {"SavePresetAsNotLoading", make<SavePresetAsEvent>(AmpIndex{0}, std::string("{}"), false),
         "08 00 BA 03 08 0A 02 7B 7D 10 00 18 01"},
        {"RenamePresetAt", make<RenamePresetAtEvent>(AmpIndex{0}, std::string("Clean")),
         "08 00 CA 03 09 0A 05 43 6C 65 61 6E 10 01"},
        {"AuditionPreset", make<AuditionPresetEvent>(std::string("{}")), "08 00 D2 03 04 0A 02 7B 7D"},
        {"SwapPreset", make<SwapPresetEvent>(AmpIndex{0}, lastSlot), "08 00 DA 02 04 08 01 10 3C"},
        {"SwapWithNoSlot", make<SwapPresetEvent>(AmpIndex{0}, noAmpIndex), noMessage},
        {"ShiftPreset", make<ShiftPresetEvent>(AmpIndex{2}, AmpIndex{6}), "08 00 CA 02 04 08 03 10 07"},
        {"ClearCurrentSlot", make<ClearPresetEvent>(AmpIndex{0}, true), "08 00 9A 03 04 08 01 10 01"},
        {"ClearOtherSlot", make<ClearPresetEvent>(lastSlot, false), "08 00 9A 03 04 08 3C 10 00"},
        {"RequestFirstPreset", make<RequestPresetEvent>(AmpIndex{0}), "08 00 CA 06 02 08 01"},
        {"RequestLastPreset", make<RequestPresetEvent>(lastSlot), "08 00 CA 06 02 08 3C"},
        {"RequestCurrentPreset", make<RequestCurrentPresetEvent>(), "08 00 C2 06 02 08 01"},
        {"ReplaceNode", make<ReplaceNodeEvent>(std::string("amp"), std::string("Brit")),
         "08 00 BA 02 0B 0A 03 61 6D 70 12 04 42 72 69 74"},
        {"DeleteNodeSendsPassThrough", make<DeleteNodeEvent>(std::string("stomp"), std::string()),
         "08 00 BA 02 16 0A 05 73 74 6F 6D 70 12 0D 44 49 52 49 5F 50 61 73 73 74 68 72 75"},
        {"ParameterFloat", make<ParamTypeEvent<float>>(false, std::string("amp"), std::string("gain"), 0.5f),
         "08 00 92 02 10 0A 03 61 6D 70 12 04 67 61 69 6E 1D 00 00 00 3F"},
        {"ParameterIntZigZag",
         make<ParamTypeEvent<std::int32_t>>(false, std::string("amp"), std::string("gain"), std::int32_t{-1}),
         "08 00 92 02 0D 0A 03 61 6D 70 12 04 67 61 69 6E 28 01"},
        {"ParameterIntLargest",
         make<ParamTypeEvent<std::int32_t>>(false, std::string("amp"), std::string("gain"),
                                            std::numeric_limits<std::int32_t>::max()),
         "08 00 92 02 11 0A 03 61 6D 70 12 04 67 61 69 6E 28 FE FF FF FF 0F"},
        {"ParameterText",
         make<ParamTypeEvent<std::string>>(false, std::string("rev"), std::string("mode"),
                                           std::string("Hall")),
         "08 00 92 02 11 0A 03 72 65 76 12 04 6D 6F 64 65 22 04 48 61 6C 6C"},
        {"ParameterBoolTrue",
         make<ParamTypeEvent<bool>>(false, std::string("stomp"), std::string("bypass"), true),
         "08 00 92 02 11 0A 05 73 74 6F 6D 70 12 06 62 79 70 61 73 73 30 01"},
        {"ParameterBoolFalseIsPresent",
         make<ParamTypeEvent<bool>>(false, std::string("stomp"), std::string("bypass"), false),
         "08 00 92 02 11 0A 05 73 74 6F 6D 70 12 06 62 79 70 61 73 73 30 00"},
        {"RequestQuickAccessSlots", make<RequestQASlotsEvent>(), "08 00 E2 06 02 08 01"},
        {"QuickAccessSlots", make<QASlotsEvent>(std::vector<AmpIndex>{0, 2, 4}),
         "08 00 A2 07 06 08 01 08 03 08 05"},
        {"QuickAccessNoSlotRoundTripsAsZero", make<QASlotsEvent>(std::vector<AmpIndex>{noAmpIndex, lastSlot}),
         "08 00 A2 07 04 08 00 08 3C"},
        {"QuickAccessEmpty", make<QASlotsEvent>(std::vector<AmpIndex>{}), "08 00 A2 07 00"},
        {"RequestUsbGain", make<RequestUsbGainEvent>(), "08 00 D2 06 02 08 01"},
        {"UsbGain", make<UsbGainEvent>(-6.0f), "08 00 92 07 05 0D 00 00 C0 C0"},
        {"RequestFirmwareVersion", make<RequestFirmwareVersionEvent>(), "08 00 B2 06 02 08 01"},
        {"ModalSyncBegin", make<ModalStatusEvent>(true, std::int32_t{0}), "08 00 8A 07 04 08 00 10 00"},
        {"ModalRestoreBegin", make<ModalStatusEvent>(true, std::int32_t{4}), "08 00 8A 07 04 08 04 10 00"},
        {"ModalActiveFlagNotSent", make<ModalStatusEvent>(false, std::int32_t{4}),
         "08 00 8A 07 04 08 04 10 00"},
        {"ModalLastContext", make<ModalStatusEvent>(false, std::int32_t{11}), "08 00 8A 07 04 08 0B 10 00"},
        {"RequestConnectionStatus", make<RequestConnectionStatusEvent>(), "08 00 D2 0C 02 08 01"},
        {"RequestAuditionStatus", make<RequestAuditionStatusEvent>(), "08 00 F2 03 02 08 01"},
        {"ExitAuditioning", make<ExitAuditioningEvent>(), "08 00 E2 03 02 08 01"},

        // Events the amplifier protocol has no message for.
        {"InsertBeforeNode", make<InsertBeforeNodeEvent>(std::string("amp"), std::string("Brit")), noMessage},
        {"InsertAfterNode", make<InsertAfterNodeEvent>(std::string("amp"), std::string("Brit")), noMessage},
        {"NodeReplaced", make<NodeReplacedEvent>(std::string("amp"), std::string("Brit"), std::string("amp")),
         noMessage},
        {"Loopback", make<LoopbackEvent>(std::string("ping")), noMessage},
        {"Disconnection", make<DisconnectionEvent>(), noMessage},
        {"Undo", make<UndoEvent>(), noMessage},
        {"FirmwareVersionAnswer", make<FirmwareVersionRequestedEvent>(std::string("2.0.6")), noMessage},
        {"PresetAnswer", make<PresetRequestedEvent>(AmpIndex{0}, std::string("{}")), noMessage},
        {"Unsupported", make<UnsupportedEvent>(std::int32_t{0}), noMessage},
    };
    return cases;
}

class EventToMessage : public ::testing::TestWithParam<OutgoingCase>
{
protected:
    CorvaneMessageTranslatorQZ translator;
};

TEST_P(EventToMessage, GivesTheExactEnvelope)
{
    const auto event = GetParam().event();
    const auto message = translator.eventToCorvaneMessage(*event);

    if (GetParam().hex == noMessage)
    {
        // The streamed text is evaluated only when the expectation fails, which is when message is
        // not null, so DebugString is not called through a null pointer.
        EXPECT_EQ(message, nullptr) << message->DebugString();
        return;
    }
    // Fatal, unlike the checks below, since they dereference message.
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->has_responsetype());
    // Required fields, nested ones included, must be set before the message is serialized; the
    // streamed text names those that are missing.
    EXPECT_TRUE(message->IsInitialized()) << message->InitializationErrorString();
    // Both sides pass through hexFromBytes, so they are compared in the same notation and a
    // mismatch prints as readable hex.
    EXPECT_EQ(hexFromBytes(message->SerializeAsString()), hexFromBytes(bytesFromHex(GetParam().hex)));
}

INSTANTIATE_TEST_SUITE_P(Translator, EventToMessage, ::testing::ValuesIn(outgoingCases()),
                         [](const auto& info) { return info.param.name; });

// A plain TEST may share the name, as the parameterized suite is registered with the prefix
// Translator/. It does not use the fixture and so makes its own translator.
TEST(EventToMessage, ModalContextOutsideTheProtocolIsAnError)
{
    const CorvaneMessageTranslatorQZ translator;
    // The nearest values outside 0 to 11, whose two ends are accepted in the table above.
    for (const std::int32_t context : {-1, 12})
    {
        const ModalStatusEvent event(true, context);
        // Catches by hand instead of using EXPECT_THROW so that the exact text can be compared. An
        // exception of another type leaves the test body and gtest reports it as a failure.
        try
        {
            translator.eventToCorvaneMessage(event);
            // Reached only when nothing was thrown. It is not fatal, so the loop still tries the
            // second context.
            ADD_FAILURE() << "context " << context << " was accepted";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "CorvaneMessageTranslatorQZ::modalTypeToContext failed");
        }
    }
}

} // namespace
