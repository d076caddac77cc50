// Every worked example of the amplifier protocol: built through the generated setters, each must
// encode to exactly the bytes the amplifier expects and decode back to the same fields.
#include "common/WireBytes.h"

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace
{

using google::protobuf::Message;
using kvex::test::bytesFromHex;
using kvex::test::hexFromBytes;

// One example: a builder that makes the message through its setters, and the exact bytes, in
// spaced hex, that it must encode to.
struct EncodingCase
{
    std::string name;
    // Returns the base type because some rows build a bare parameter body instead of an envelope.
    std::function<std::unique_ptr<Message>()> build;
    std::string hex;
};

// Sets the response type before fill adds the member. It is set even for UNSOLICITED, whose value
// is 0, because the field is required and tracks presence: without the call IsInitialized would
// fail and the leading 08 00 would be missing.
std::unique_ptr<Message> envelope(ResponseType responseType,
                                  const std::function<void(CorvaneMessageQZ&)>& fill)
{
    auto message = std::make_unique<CorvaneMessageQZ>();
    message->set_responsetype(responseType);
    fill(*message);
    return message;
}

// Fills the two names the message requires and leaves its value unset. They encode to the eleven
// bytes 0A 03 61 6D 70 12 04 67 61 69 6E, to which each caller adds one value.
void setAmpGain(SetDspUnitParameter& parameter)
{
    parameter.set_nodeid("amp");
    parameter.set_parameterid("gain");
}

const std::vector<EncodingCase>& encodingCases()
{
    // Fields are written in order of field number, so the expected bytes do not depend on the
    // order of the setter calls. Calling a mutable accessor is enough to select a member:
    // QuickAccessSlotsSetEmpty sets nothing inside it and still writes its tag A2 07 and length
    // 00.
    static const std::vector<EncodingCase> cases = {
        // Envelope
        {"IdleHeartbeat",
         [] { return envelope(UNSOLICITED, [](auto& m) { m.mutable_heartbeat()->set_dummyfield(true); }); },
         "08 00 CA 0C 02 08 01"},
        {"LoadFirstSlot",
         [] { return envelope(UNSOLICITED, [](auto& m) { m.mutable_loadpreset()->set_presetindex(1); }); },
         "08 00 8A 02 02 08 01"},
        {"SyncBeginWritesZeroFields",
         []
         {
             return envelope(UNSOLICITED,
                             [](auto& m)
                             {
                                 // SYNC_BEGIN and OK are both 0, yet both go on the wire as 08 00
                                 // 10 00, because a field that was set is written even when it
                                 // holds its default.
                                 m.mutable_modalstatusmessage()->set_context(SYNC_BEGIN);
                                 m.mutable_modalstatusmessage()->set_state(OK);
                             });
         },
         "08 00 8A 07 04 08 00 10 00"},
        {"FinalAnswerLoadedIndex",
         []
         {
             return envelope(IS_LAST_ACK,
                             [](auto& m) {
                                 m.mutable_currentloadedpresetindexstatus()->set_currentloadedpresetindex(5);
                             });
         },
         "08 02 AA 02 02 08 05"},
        {"EnvelopeWithoutMember", [] { return envelope(UNSOLICITED, [](auto&) {}); }, "08 00"},

        // Status and report messages
        {"SetParameterStatusFloat",
         []
         {
             return envelope(IS_LAST_ACK,
                             [](auto& m)
                             {
                                 auto* status = m.mutable_setdspunitparameterstatus();
                                 status->set_nodeid("amp");
                                 status->set_parameterid("gain");
                                 // Tag 1D is field 3 with wire type 5, four bytes with the lowest
                                 // first: 0.5f is 3F000000 and appears as 00 00 00 3F. The body
                                 // length 10 is hex for 16, made of 5 + 6 + 5 bytes.
                                 status->set_floatparameter(0.5f);
                             });
         },
         "08 02 9A 02 10 0A 03 61 6D 70 12 04 67 61 69 6E 1D 00 00 00 3F"},
        {"ParameterReportNegativeSint",
         []
         {
             return envelope(UNSOLICITED,
                             [](auto& m)
                             {
                                 auto* status = m.mutable_dspunitparameterstatus();
                                 status->set_nodeid("amp");
                                 status->set_parameterid("gain");
                                 // A sint32 is zigzag encoded, which keeps small negative numbers
                                 // short: -3 becomes 2 * 3 - 1 = 5, so 28 05 is the whole field.
                                 status->set_sint32parameter(-3);
                             });
         },
         "08 00 A2 02 0D 0A 03 61 6D 70 12 04 67 61 69 6E 28 05"},
        {"LoadedIndexWithBypassFlags",
         []
         {
             return envelope(UNSOLICITED,
                             [](auto& m)
                             {
                                 auto* status = m.mutable_currentloadedpresetindexbypassstatus();
                                 status->set_currentloadedpresetindex(3);
                                 // Each flag gets its own tag, giving 10 01 10 00 10 01, and false
                                 // is written too. The packed form would be 12 03 01 00 01; the
                                 // parser accepts it, but it is not what is encoded.
                                 status->add_bypassstatus(true);
                                 status->add_bypassstatus(false);
                                 status->add_bypassstatus(true);
                             });
         },
         "08 00 F2 02 08 08 03 10 01 10 00 10 01"},
        {"QuickAccessSlotsStatusUnpacked",
         []
         {
             return envelope(IS_LAST_ACK,
                             [](auto& m)
                             {
                                 // The accessor returns the same sub-message on every pass, so the
                                 // slots gather in one list. They are written unpacked as 08 05 08
                                 // 0C 08 3C, in the order they were added.
                                 for (const auto slot : {5u, 12u, 60u})
                                     m.mutable_qaslotsstatus()->add_slots(slot);
                             });
         },
         "08 02 EA 06 06 08 05 08 0C 08 3C"},
        {"SyncEnd",
         []
         {
             return envelope(UNSOLICITED,
                             [](auto& m)
                             {
                                 // SYNC_END is 1, so only the context byte differs from the sync
                                 // begin example.
                                 m.mutable_modalstatusmessage()->set_context(SYNC_END);
                                 m.mutable_modalstatusmessage()->set_state(OK);
                             });
         },
         "08 00 8A 07 04 08 01 10 00"},

        // Commands and requests
        {"RetrieveFirstSlot",
         [] { return envelope(UNSOLICITED, [](auto& m) { m.mutable_retrievepreset()->set_slot(1); }); },
         "08 00 CA 06 02 08 01"},
        {"FirmwareVersionRequest",
         [] {
             return envelope(UNSOLICITED,
                             [](auto& m) { m.mutable_firmwareversionrequest()->set_request(true); });
         },
         "08 00 B2 06 02 08 01"},
        {"ClearFirstSlotAndLoad",
         []
         {
             return envelope(UNSOLICITED,
                             [](auto& m)
                             {
                                 // Both calls reach the same sub-message: the first creates it and
                                 // selects the member, the second adds to it.
                                 m.mutable_clearpreset()->set_slotindex(1);
                                 m.mutable_clearpreset()->set_isloadpreset(true);
                             });
         },
         "08 00 9A 03 04 08 01 10 01"},
        {"ShiftPreset",
         []
         {
             return envelope(UNSOLICITED,
                             [](auto& m)
                             {
                                 // The two indexes differ on purpose of the check: swapping the
                                 // fields would give 08 07 10 03 instead of 08 03 10 07.
                                 m.mutable_shiftpreset()->set_indextoshiftfrom(3);
                                 m.mutable_shiftpreset()->set_indextoshiftto(7);
                             });
         },
         "08 00 CA 02 04 08 03 10 07"},
        {"QuickAccessSlotsSet",
         []
         {
             return envelope(UNSOLICITED,
                             [](auto& m)
                             {
                                 // Repeated slots keep the order of the calls, each with its own
                                 // 08 tag, so two slots take four bytes.
                                 m.mutable_qaslotsset()->add_slots(1);
                                 m.mutable_qaslotsset()->add_slots(2);
                             });
         },
         "08 00 A2 07 04 08 01 08 02"},
        {"QuickAccessSlotsSetEmpty",
         [] { return envelope(UNSOLICITED, [](auto& m) { m.mutable_qaslotsset(); }); }, "08 00 A2 07 00"},
        {"UsbGainSetNegative",
         [] { return envelope(UNSOLICITED, [](auto& m) { m.mutable_usbgainset()->set_valuedb(-6.0f); }); },
         "08 00 92 07 05 0D 00 00 C0 C0"},
        {"SetParameterBool",
         []
         {
             return envelope(UNSOLICITED,
                             [](auto& m)
                             {
                                 // The body length 11 is hex for 17: 7 bytes for "stomp", 8 for
                                 // "bypass" and 2 for the flag, each string counting its tag and
                                 // length.
                                 auto* parameter = m.mutable_setdspunitparameter();
                                 parameter->set_nodeid("stomp");
                                 parameter->set_parameterid("bypass");
                                 parameter->set_boolparameter(true);
                             });
         },
         "08 00 92 02 11 0A 05 73 74 6F 6D 70 12 06 62 79 70 61 73 73 30 01"},
        {"SetParameterBodyFloat",
         []
         {
             // Built without an envelope, so the bytes start with the node id's tag 0A and carry
             // no response type or outer length.
             auto parameter = std::make_unique<SetDspUnitParameter>();
             setAmpGain(*parameter);
             parameter->set_floatparameter(0.5f);
             return std::unique_ptr<Message>(std::move(parameter));
         },
         "0A 03 61 6D 70 12 04 67 61 69 6E 1D 00 00 00 3F"},
        {"SetParameterBodySintMinusOne",
         []
         {
             auto parameter = std::make_unique<SetDspUnitParameter>();
             setAmpGain(*parameter);
             // Zigzag maps -1 to 1, so the value takes one byte. EncoderMinusOneTakesTenBytes
             // shows the same number in a field without zigzag.
             parameter->set_sint32parameter(-1);
             return std::unique_ptr<Message>(std::move(parameter));
         },
         "0A 03 61 6D 70 12 04 67 61 69 6E 28 01"},
        {"SetParameterFloatReplacedByBool",
         []
         {
             auto parameter = std::make_unique<SetDspUnitParameter>();
             setAmpGain(*parameter);
             parameter->set_floatparameter(0.5f);
             // Setting the flag clears the float, as both share a oneof, so no 1D field is left.
             // The flag is written as 30 00 even though it is false, because the oneof records
             // which value was chosen.
             parameter->set_boolparameter(false);
             return std::unique_ptr<Message>(std::move(parameter));
         },
         "0A 03 61 6D 70 12 04 67 61 69 6E 30 00"},

        // Panel, diagnostic and test messages
        {"ButtonDown",
         []
         {
             return envelope(UNSOLICITED,
                             [](auto& m)
                             {
                                 m.mutable_indexbutton()->set_index(2);
                                 // BUTTON_DOWN is 1. The optional timestamp is left unset and so
                                 // adds no bytes, which keeps the body at four.
                                 m.mutable_indexbutton()->set_event(IndexButton::BUTTON_DOWN);
                             });
         },
         "08 00 1A 04 08 02 10 01"},
        {"ButtonHeldWithTimestamp",
         []
         {
             return envelope(UNSOLICITED,
                             [](auto& m)
                             {
                                 m.mutable_indexbutton()->set_index(0);
                                 m.mutable_indexbutton()->set_event(IndexButton::BUTTON_HELD);
                                 // 1000 needs two varint bytes, lowest seven bits first: 1000 - 7
                                 // * 128 = 104 is 68, which becomes E8 with the continuation bit,
                                 // and 07 follows. That makes the body seven bytes long.
                                 m.mutable_indexbutton()->set_timestamp_ms(1000);
                             });
         },
         "08 00 1A 07 08 00 10 03 18 E8 07"},
        {"EncoderPlusOne",
         []
         {
             return envelope(UNSOLICITED,
                             [](auto& m)
                             {
                                 m.mutable_indexencoder()->set_index(0);
                                 m.mutable_indexencoder()->set_ticks(1);
                             });
         },
         "08 00 22 04 08 00 10 01"},
        {"EncoderMinusOneTakesTenBytes",
         []
         {
             return envelope(UNSOLICITED,
                             [](auto& m)
                             {
                                 m.mutable_indexencoder()->set_index(0);
                                 // Without zigzag a negative number is extended to 64 bits before
                                 // it is written, so -1 takes nine FF bytes and 01. The body
                                 // length 0D is 13: two bytes for the index, one tag and ten for
                                 // the value.
                                 m.mutable_indexencoder()->set_ticks(-1);
                             });
         },
         "08 00 22 0D 08 00 10 FF FF FF FF FF FF FF FF FF 01"},
        {"PotQuarter",
         []
         {
             return envelope(UNSOLICITED,
                             [](auto& m)
                             {
                                 m.mutable_indexpot()->set_index(1);
                                 // 0.25f is 3E800000, sent lowest byte first as 00 00 80 3E after
                                 // tag 15, which is field 2 with wire type 5.
                                 m.mutable_indexpot()->set_position(0.25f);
                             });
         },
         "08 00 12 07 08 01 15 00 00 80 3E"},
        {"ActiveDisplayEmptyPageNameOnWire",
         [] { return envelope(UNSOLICITED, [](auto& m) { m.mutable_activedisplay()->set_pagename(""); }); },
         "08 00 2A 02 0A 00"},
        {"FootswitchModeFirstBank",
         []
         {
             // The bank 1 mode is 1 on the wire. Field numbers up to 15 need only a one-byte tag,
             // here 72 for field 14.
             return envelope(UNSOLICITED, [](auto& m)
                             { m.mutable_qz4footswitchmodestatus()->set_currentmode(QZ4_FTSW_MODE_BANK1); });
         },
         "08 00 72 02 08 01"},
        {"PresetJsonRequest",
         [] {
             return envelope(UNSOLICITED,
                             [](auto& m) { m.mutable_presetjsonmessagerequest_qz()->set_request(1); });
         },
         "08 00 52 02 08 01"},
        {"LoadPresetForTestSuite",
         [] {
             // The body 08 01 is the same as in LoadFirstSlot; only the tag tells the two members
             // apart, 7A for field 15 here against 8A 02 for field 33 there.
             return envelope(UNSOLICITED,
                             [](auto& m) { m.mutable_loadpreset_testsuite()->set_presetindex(1); });
         },
         "08 00 7A 02 08 01"},
        {"FrameBufferWithZeroBytes",
         []
         {
             // The explicit length 2 is needed because the data starts with a NUL byte: without it
             // the string would be empty and the body would end in 0A 00.
             return envelope(UNSOLICITED, [](auto& m)
                             { m.mutable_framebuffermessage()->set_data(std::string("\x00\xFF", 2)); });
         },
         "08 00 62 04 0A 02 00 FF"},
    };
    return cases;
}

// Lets GoogleTest name the row in its output instead of dumping the struct's bytes.
void PrintTo(const EncodingCase& testCase, std::ostream* os)
{
    *os << testCase.name;
}

class WorkedExample : public ::testing::TestWithParam<EncodingCase>
{
};

TEST_P(WorkedExample, EncodesToTheGivenBytesAndDecodesToTheSameFields)
{
    // The builder runs inside the test, so each test works on a message of its own.
    const auto built = GetParam().build();
    const std::string expected = bytesFromHex(GetParam().hex);
    // Checked first, since a message that lacks a required field must not be serialised; the error
    // string names the missing fields.
    ASSERT_TRUE(built->IsInitialized()) << built->InitializationErrorString();

    EXPECT_EQ(built->ByteSizeLong(), expected.size());
    // Both sides are compared as hex, so a failure shows readable bytes.
    EXPECT_EQ(hexFromBytes(built->SerializeAsString()), hexFromBytes(expected));

    // New makes an empty message of the same concrete type, envelope or bare body, and the caller
    // owns it.
    const std::unique_ptr<Message> decoded(built->New());
    // Parses the expected bytes, not the ones just produced, so decoding is checked even when
    // encoding went wrong.
    ASSERT_TRUE(decoded->ParseFromString(expected));
    // Equals also compares presence: a field set to its default does not match one left unset, so
    // a lost zero or empty string would show here.
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*built, *decoded))
        << "built:\n"
        << built->DebugString() << "decoded:\n"
        << decoded->DebugString();
}

// The table's names end up in the test names, so a new row needs a unique one of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Protocol, WorkedExample, ::testing::ValuesIn(encodingCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
