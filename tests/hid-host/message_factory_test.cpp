// The outgoing message builders: each sets its member and fields, and responseType, as given.
#include "support/LinkTestSupport.h"

#include "hid-host/QZMessageFactory.h"

#include <functional>

#include <gtest/gtest.h>

namespace f = kvex::QZMessageFactory;

namespace
{

// Checks the message builders in two ways. Wire cases encode the built envelope and compare the
// whole result as hex, which pins down field numbers, field types and which fields are present.
// Field cases read the envelope back through its accessors, after a shared check of the selected
// member and the response type. The remaining tests cover what the two tables do not: the choice
// among value overloads, the builders that take a single bool, and a group of plain status and
// text builders.
std::string hexOf(const CorvaneMessageQZ& message)
{
    return linktest::hex(linktest::bytesOf(linktest::encode(message)), 4096);
}

struct WireCase
{
    std::string name;
    std::function<f::Envelope()> make;
    // Covers the complete message in wire order, so an additional or missing field fails the case.
    std::string hex;
};

class BuilderWireTest : public testing::TestWithParam<WireCase>
{
};

struct FieldCase
{
    std::string name;
    // A function rather than a finished envelope, so the builder runs inside the test and its
    // failure is reported under the case's name.
    std::function<f::Envelope()> make;
    CorvaneMessageQZ::TypeCase member;
    // Looks at the fields of the one member; the response type is left to the shared test body.
    std::function<void(const CorvaneMessageQZ&)> check;
};

class BuilderFieldTest : public testing::TestWithParam<FieldCase>
{
};

} // namespace

TEST_P(BuilderWireTest, EncodesToTheseBytes)
{
    EXPECT_EQ(hexOf(*GetParam().make()), GetParam().hex);
}

// SyncBegin ends in 08 00 10 00: fields set to zero are still written, as they track presence. In
// IntValueZigZag, -2 is stored as 2 * 2 - 1 = 3, hence 28 03. In FloatValue, 1.0f is 0x3F800000
// with its lowest byte first. EncoderDown has length 0D = 13: two bytes for the index, one tag and
// the ten-byte varint. EmptyQuickAccessList still selects its member, with length 00.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuilderWireTest,
    testing::Values(
        WireCase{"Heartbeat", [] { return f::makeHeartbeat(UNSOLICITED); }, "08 00 CA 0C 02 08 01"},
        WireCase{"LoadPresetOne", [] { return f::makeLoadPreset(1, UNSOLICITED); }, "08 00 8A 02 02 08 01"},
        WireCase{"SyncBegin", [] { return f::makeModalStatusMessage(SYNC_BEGIN, OK, UNSOLICITED); },
                 "08 00 8A 07 04 08 00 10 00"},
        WireCase{"AnswerResponseType", [] { return f::makeCurrentLoadedPresetIndexStatus(5, IS_LAST_ACK); },
                 "08 02 AA 02 02 08 05"},
        // ticks is a plain int32: -1 takes a ten-byte varint.
        WireCase{"EncoderDown", [] { return f::makeIndexEncoder(false, UNSOLICITED); },
                 "08 00 22 0D 08 00 10 FF FF FF FF FF FF FF FF FF 01"},
        WireCase{"EmptyQuickAccessList", [] { return f::makeQASlotsSet({}, UNSOLICITED); }, "08 00 A2 07 00"},
        WireCase{"QuickAccessListInOrder",
                 [] {
                     // Every slot gets its own 08 tag, so three slots take six bytes, and 60
                     // appears as 3C. The list is neither sorted nor packed.
                     return f::makeQASlotsSet({3, 1, 60}, UNSOLICITED);
                 },
                 "08 00 A2 07 06 08 03 08 01 08 3C"},
        WireCase{"FloatValue", [] { return f::makeSetDspUnitParameter("a", "b", 1.0f, UNSOLICITED); },
                 "08 00 92 02 0B 0A 01 61 12 01 62 1D 00 00 80 3F"},
        WireCase{"IntValueZigZag", [] { return f::makeSetDspUnitParameter("a", "b", -2, UNSOLICITED); },
                 "08 00 92 02 08 0A 01 61 12 01 62 28 03"},
        WireCase{"ActiveDisplayEmptyPage", [] { return f::makeActiveDisplay(UNSOLICITED); },
                 "08 00 2A 02 0A 00"}),
    [](const auto& info) { return info.param.name; });

TEST(BuilderValueTest, EachValueOverloadSetsOnlyItsField)
{
    // The member is copied out, because the envelope returned by the builder is destroyed at the
    // end of the statement. A reference would be left dangling.
    const auto asFloat = f::makeSetDspUnitParameter("amp", "gain", 0.5f, UNSOLICITED)->setdspunitparameter();
    EXPECT_EQ(asFloat.type_case(), SetDspUnitParameter::kFloatParameter);
    EXPECT_FLOAT_EQ(asFloat.floatparameter(), 0.5f);

    const auto asBool = f::makeSetDspUnitParameter("amp", "on", true, UNSOLICITED)->setdspunitparameter();
    // The bool needs its own overload: falling into the int one would select the sint32 field
    // instead.
    EXPECT_EQ(asBool.type_case(), SetDspUnitParameter::kBoolParameter);

    const auto asInt = f::makeSetDspUnitParameter("amp", "mode", 3, UNSOLICITED)->setdspunitparameter();
    EXPECT_EQ(asInt.type_case(), SetDspUnitParameter::kSint32Parameter);
    EXPECT_EQ(asInt.sint32parameter(), 3);
}

TEST(BuilderValueTest, StringLiteralIsAStringNotABool)
{
    // C++ prefers the built-in conversion from pointer to bool over the one to std::string.
    // Without a match for const char*, the literal would therefore be sent as the bool true.
    const auto set = f::makeSetDspUnitParameter("amp", "voice", "Bright", UNSOLICITED)->setdspunitparameter();
    EXPECT_EQ(set.type_case(), SetDspUnitParameter::kStringParameter);
    EXPECT_EQ(set.stringparameter(), "Bright");

    // The status builders have overloads of their own, so the same trap has to be checked for each
    // of them.
    const auto status =
        f::makeSetDspUnitParameterStatus("amp", "voice", "Dark", UNSOLICITED)->setdspunitparameterstatus();
    EXPECT_EQ(status.type_case(), SetDspUnitParameterStatus::kStringParameter);
    EXPECT_EQ(status.stringparameter(), "Dark");

    const auto report =
        f::makeDspUnitParameterStatus("amp", "voice", "Warm", UNSOLICITED)->dspunitparameterstatus();
    EXPECT_EQ(report.type_case(), DspUnitParameterStatus::kStringParameter);
    EXPECT_EQ(report.stringparameter(), "Warm");

    // A typed null pointer is needed to reach the const char* overload; a bare nullptr would not
    // name that type. It must give an empty text, since building a std::string from null is
    // undefined.
    const char* none = nullptr;
    EXPECT_EQ(f::makeSetDspUnitParameter("amp", "voice", none, UNSOLICITED)
                  ->setdspunitparameter()
                  .stringparameter(),
              "");
}

TEST_P(BuilderFieldTest, SetsTheMemberAndItsFields)
{
    const auto message = GetParam().make();
    EXPECT_EQ(message->type_case(), GetParam().member);
    // UNSOLICITED is encoded as zero, so reading the value alone could not tell a field that was
    // set from one left at its default.
    EXPECT_TRUE(message->has_responsetype());
    EXPECT_EQ(message->responsetype(), UNSOLICITED);
    // Runs last, once the selected member is known; accessors of an unselected member would return
    // defaults.
    GetParam().check(*message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuilderFieldTest,
    testing::Values(
        FieldCase{"AuditionPreset", [] { return f::makeAuditionPreset("{}", UNSOLICITED); },
                  CorvaneMessageQZ::kAuditionPreset,
                  [](const auto& m)
                  {
                      EXPECT_EQ(m.auditionpreset().presetdata(), "{}");
                  }},
        FieldCase{"ClearPreset", [] { return f::makeClearPreset(12, true, UNSOLICITED); },
                  CorvaneMessageQZ::kClearPreset,
                  [](const auto& m)
                  {
                      EXPECT_EQ(m.clearpreset().slotindex(), 12);
                      // Presence is checked apart from the value, because an unset bool reads as
                      // false without any complaint.
                      EXPECT_TRUE(m.clearpreset().has_isloadpreset());
                      EXPECT_TRUE(m.clearpreset().isloadpreset());
                  }},
        FieldCase{"CurrentPresetStatus",
                  [] { return f::makeCurrentPresetStatus("p", 4, false, UNSOLICITED); },
                  CorvaneMessageQZ::kCurrentPresetStatus,
                  [](const auto& m)
                  {
                      EXPECT_EQ(m.currentpresetstatus().currentpresetdata(), "p");
                      EXPECT_EQ(m.currentpresetstatus().currentslotindex(), 4);
                      // The argument was false, which is also what an unset field would return, so
                      // presence is the check that counts.
                      EXPECT_TRUE(m.currentpresetstatus().has_currentpresetdirtystatus());
                  }},
        FieldCase{"IndexButtonKeepsLow8Bits", [] { return f::makeIndexButton(0x1FF, 2, UNSOLICITED); },
                  CorvaneMessageQZ::kIndexButton,
                  [](const auto& m)
                  {
                      // 0x1FF is 511, and its low eight bits are 0xFF = 255.
                      EXPECT_EQ(m.indexbutton().index(), 255);
                      EXPECT_EQ(m.indexbutton().event(), IndexButton::BUTTON_UP);
                      // The builder takes no time, and it leaves the field out rather than sending
                      // zero.
                      EXPECT_FALSE(m.indexbutton().has_timestamp_ms());
                  }},
        FieldCase{"IndexButtonUnknownEventLeftUnset", [] { return f::makeIndexButton(1, 9, UNSOLICITED); },
                  CorvaneMessageQZ::kIndexButton,
                  [](const auto& m)
                  {
                      // 9 matches no event of the enum, so the field stays empty instead of
                      // carrying an invalid value.
                      EXPECT_FALSE(m.indexbutton().has_event());
                  }},
        FieldCase{"IndexEncoderUp", [] { return f::makeIndexEncoder(true, UNSOLICITED); },
                  CorvaneMessageQZ::kIndexEncoder,
                  [](const auto& m)
                  {
                      EXPECT_EQ(m.indexencoder().index(), 0);
                      // Up is one tick forward; the wire case EncoderDown covers the opposite, -1.
                      EXPECT_EQ(m.indexencoder().ticks(), 1);
                  }},
        FieldCase{"ProcessorUtilizationAlwaysRequests",
                  [] { return f::makeProcessorUtilizationRequest(UNSOLICITED); },
                  CorvaneMessageQZ::kProcessorUtilizationRequest,
                  [](const auto& m)
                  {
                      // The builder has no bool parameter, so the value true comes from the
                      // builder itself.
                      EXPECT_TRUE(m.processorutilizationrequest().request());
                  }},
        FieldCase{"QASlotsStatusStoredUnsigned",
                  [] {
                      return f::makeQASlotsStatus({-1, 2}, UNSOLICITED);
                  },
                  CorvaneMessageQZ::kQASlotsStatus,
                  [](const auto& m)
                  {
                      // Stops on a wrong size, because reading slot 0 of an empty list would be
                      // out of range.
                      ASSERT_EQ(m.qaslotsstatus().slots_size(), 2);
                      // The field is unsigned, so -1 wraps to 4294967295 and is not rejected.
                      EXPECT_EQ(m.qaslotsstatus().slots(0), 0xFFFFFFFFu);
                  }},
        FieldCase{"RenamePresetAt", [] { return f::makeRenamePresetAt(7, "NEW NAME", UNSOLICITED); },
                  CorvaneMessageQZ::kRenamePresetAt,
                  [](const auto& m)
                  {
                      EXPECT_EQ(m.renamepresetat().presetslot(), 7);
                      EXPECT_EQ(m.renamepresetat().presetname(), "NEW NAME");
                  }},
        FieldCase{"ReplaceNode", [] { return f::makeReplaceNode("fx1", "unit.chorus", UNSOLICITED); },
                  CorvaneMessageQZ::kReplaceNode,
                  [](const auto& m)
                  {
                      // Two texts of the same type are easy to swap unnoticed; different values
                      // for each show that the first argument is the node to be replaced.
                      EXPECT_EQ(m.replacenode().nodeidtoreplace(), "fx1");
                      EXPECT_EQ(m.replacenode().corvaneidtoreplacewith(), "unit.chorus");
                  }},
        FieldCase{"SavePresetAs", [] { return f::makeSavePresetAs(60, false, "doc", UNSOLICITED); },
                  CorvaneMessageQZ::kSavePresetAs,
                  [](const auto& m)
                  {
                      EXPECT_EQ(m.savepresetas().presetslot(), 60);
                      // A false must be sent explicitly, so the amplifier can tell it from a field
                      // that was left out.
                      EXPECT_TRUE(m.savepresetas().has_isloadpreset());
                      EXPECT_FALSE(m.savepresetas().isloadpreset());
                      EXPECT_EQ(m.savepresetas().presetdata(), "doc");
                  }},
        FieldCase{"ShiftPreset", [] { return f::makeShiftPreset(2, 9, UNSOLICITED); },
                  CorvaneMessageQZ::kShiftPreset,
                  [](const auto& m)
                  {
                      // The first argument is the source and the second the target. Unequal values
                      // make a swap of the two visible.
                      EXPECT_EQ(m.shiftpreset().indextoshiftfrom(), 2);
                      EXPECT_EQ(m.shiftpreset().indextoshiftto(), 9);
                  }},
        FieldCase{"SwapPreset", [] { return f::makeSwapPreset(5, 6, UNSOLICITED); },
                  CorvaneMessageQZ::kSwapPreset,
                  [](const auto& m)
                  {
                      // Again two unequal numbers, so that exchanged arguments would fail.
                      EXPECT_EQ(m.swappreset().indexa(), 5);
                      EXPECT_EQ(m.swappreset().indexb(), 6);
                  }},
        FieldCase{"UnsupportedMessageStatus", [] { return f::makeUnsupportedMessageStatus(3, UNSOLICITED); },
                  CorvaneMessageQZ::kUnsupportedMessageStatus,
                  [](const auto& m)
                  {
                      // The plain number 3 passed to the builder must arrive as this enum value.
                      EXPECT_EQ(m.unsupportedmessagestatus().status(), INVALID_NODE_ID);
                  }},
        FieldCase{"UsbGainSet", [] { return f::makeUsbGainSet(-6.5f, UNSOLICITED); },
                  CorvaneMessageQZ::kUsbGainSet,
                  [](const auto& m)
                  {
                      // A negative gain with a fraction shows that neither the sign nor the
                      // decimals are lost.
                      EXPECT_FLOAT_EQ(m.usbgainset().valuedb(), -6.5f);
                  }},
        FieldCase{"SaveCurrentPresetTo", [] { return f::makeSaveCurrentPresetTo(3, "NAME", UNSOLICITED); },
                  CorvaneMessageQZ::kSaveCurrentPresetTo,
                  [](const auto& m)
                  {
                      EXPECT_EQ(m.savecurrentpresetto().presetslot(), 3);
                      EXPECT_EQ(m.savecurrentpresetto().presetname(), "NAME");
                  }},
        FieldCase{"PresetJSONMessage", [] { return f::makePresetJSONMessage("doc", 2, UNSOLICITED); },
                  CorvaneMessageQZ::kPresetJSONMessage,
                  [](const auto& m)
                  {
                      EXPECT_EQ(m.presetjsonmessage().data(), "doc");
                      // The slot follows the text in the argument list; the threaded link tests
                      // rely on it to recognise their answers.
                      EXPECT_EQ(m.presetjsonmessage().slotindex(), 2);
                  }}),
    [](const auto& info) { return info.param.name; });

TEST(BuilderRequestTest, EveryBoolRequestBuilderSetsItsMember)
{
    struct Request
    {
        // Takes the bool as its argument, so builders of different messages fit one list; each
        // lambda fixes the response type.
        std::function<f::Envelope(bool)> make;
        CorvaneMessageQZ::TypeCase member;
    };
    const std::vector<Request> requests{
        {[](bool b) { return f::makeAuditionStateRequest(b, UNSOLICITED); },
         CorvaneMessageQZ::kAuditionStateRequest},
        {[](bool b) { return f::makeConnectionStatusRequest(b, UNSOLICITED); },
         CorvaneMessageQZ::kConnectionStatusRequest},
        {[](bool b) { return f::makeCurrentPresetRequest(b, UNSOLICITED); },
         CorvaneMessageQZ::kCurrentPresetRequest},
        {[](bool b) { return f::makeExitAuditionPreset(b, UNSOLICITED); },
         CorvaneMessageQZ::kExitAuditionPreset},
        {[](bool b) { return f::makeFirmwareVersionRequest(b, UNSOLICITED); },
         CorvaneMessageQZ::kFirmwareVersionRequest},
        {[](bool b) { return f::makeLineOutGainRequest(b, UNSOLICITED); },
         CorvaneMessageQZ::kLineOutGainRequest},
        {[](bool b) { return f::makePresetEditedStatus(b, UNSOLICITED); },
         CorvaneMessageQZ::kPresetEditedStatus},
        {[](bool b) { return f::makeProductIdentificationRequest(b, UNSOLICITED); },
         CorvaneMessageQZ::kProductIdentificationRequest},
        {[](bool b) { return f::makeQASlotsRequest(b, UNSOLICITED); }, CorvaneMessageQZ::kQASlotsRequest},
        {[](bool b) { return f::makeSaveCurrentPreset(b, UNSOLICITED); },
         CorvaneMessageQZ::kSaveCurrentPreset},
        {[](bool b) { return f::makeUsbGainRequest(b, UNSOLICITED); }, CorvaneMessageQZ::kUsbGainRequest},
    };
    for (const auto& request : requests)
    {
        // True is used because it is written as 01, which differs from what a zero or a default
        // would give.
        const auto message = request.make(true);
        EXPECT_EQ(message->type_case(), request.member);
        // One bool field set to true, after the responseType field: 08 00 <tag> 02 08 01.
        const std::string bytes = linktest::encode(*message);
        // Guards the subtraction below: with fewer than three bytes, size() - 3 would wrap around
        // to a huge position.
        ASSERT_GE(bytes.size(), 4u);
        // These three bytes are length 2, the tag of field 1 as a varint, and the value 1. The tag
        // before them differs in each message, so the comparison starts from the end.
        EXPECT_EQ(bytes.substr(bytes.size() - 3), std::string("\x02\x08\x01", 3)) << request.member;
        CorvaneMessageQZ parsed;
        // Parsing fails when a required field is absent, so success shows that the envelope is
        // complete.
        EXPECT_TRUE(parsed.ParseFromString(bytes)) << request.member;
    }
}

TEST(BuilderRequestTest, TextAndValueStatusBuilders)
{
    // Reading through the temporary envelope is fine here, as it lives until the whole statement
    // has ended.
    EXPECT_EQ(f::makeFirmwareVersionStatus("2.0.6", UNSOLICITED)->firmwareversionstatus().version(), "2.0.6");
    EXPECT_EQ(f::makeProductIdentificationStatus("QZ", UNSOLICITED)->productidentificationstatus().id(),
              "QZ");
    EXPECT_EQ(f::makeLoopbackTest("ping", UNSOLICITED)->loopbacktest().data(), "ping");
    EXPECT_EQ(f::makeCurrentPresetSet("doc", UNSOLICITED)->currentpresetset().currentpresetdata(), "doc");
    EXPECT_EQ(f::makeRetrievePreset(60, UNSOLICITED)->retrievepreset().slot(), 60);
    // The three gain values differ and include a negative one, so a builder filling a wrong or
    // constant value would be noticed.
    EXPECT_FLOAT_EQ(f::makeUsbGainStatus(3.0f, UNSOLICITED)->usbgainstatus().valuedb(), 3.0f);
    EXPECT_FLOAT_EQ(f::makeLineOutGainSet(-1.0f, UNSOLICITED)->lineoutgainset().valuedb(), -1.0f);
    EXPECT_FLOAT_EQ(f::makeLineOutGainStatus(2.0f, UNSOLICITED)->lineoutgainstatus().valuedb(), 2.0f);
    // Copied for the same reason as in the overload tests: two checks follow, and the envelope is
    // gone by then.
    const auto saved = f::makePresetSavedStatus("NAME", 8, UNSOLICITED)->presetsavedstatus();
    EXPECT_EQ(saved.name(), "NAME");
    EXPECT_EQ(saved.slot(), 8);
    const auto status =
        f::makeSetDspUnitParameterStatus("n", "p", false, UNSOLICITED)->setdspunitparameterstatus();
    // The value is false, so only the selected case can show that the bool was really set.
    EXPECT_EQ(status.type_case(), SetDspUnitParameterStatus::kBoolParameter);
    const auto report = f::makeDspUnitParameterStatus("n", "p", 2.0f, UNSOLICITED)->dspunitparameterstatus();
    // 2.0f is a whole number, but its type decides the overload, so it must not end up as an
    // integer.
    EXPECT_EQ(report.type_case(), DspUnitParameterStatus::kFloatParameter);
}
