// What the decoder of received bytes must refuse and what it must accept. A refusal is told apart:
// "incomplete" bytes are well formed but lack a required field (an out-of-range enumeration value
// leaves its field absent), "malformed" bytes are no valid encoding at all.
#include "common/WireBytes.h"

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace
{

using kvex::test::bytesFromHex;

// Each value stands for a pair of results in DecodeAsExpected: the strict and the partial parse
// both succeed, only the partial one does, or both fail.
enum class Outcome
{
    Parses,
    Incomplete,
    Malformed,
};

struct DecodingCase
{
    std::string name;
    std::string hex;
    Outcome outcome;
    // The do-nothing default lets refused rows end after their outcome, and keeps the member
    // callable, where an empty std::function would throw when called.
    std::function<void(const CorvaneMessageQZ&)> check = [](const CorvaneMessageQZ&) {
    };
};

const std::vector<DecodingCase>& decodingCases()
{
    // Built on the first call, so the table is ready when the suite is instantiated during static
    // initialisation. A tag is the field number times 8 plus the wire type: CA 0C reads as 74 + 12
    // * 128 = 1610, field 201 with wire type 2, a length and its bytes. Among the malformed rows,
    // LengthBeyondEnd claims five bytes where two remain, EndsInsideVarint stops on 81, whose top
    // bit promises another byte, and VarintTooLong runs to eleven bytes where ten is the limit.
    static const std::vector<DecodingCase> cases = {
        // Refused
        {"EmptyInput", "", Outcome::Incomplete},
        {"UnknownResponseType", "08 03", Outcome::Incomplete},
        {"MemberWithoutResponseType", "CA 0C 02 08 01", Outcome::Incomplete},
        {"MemberMissingRequiredField", "08 02 AA 02 00", Outcome::Incomplete},
        {"ExitAuditionStatusWithoutSuccessFlag", "08 00 EA 03 00", Outcome::Incomplete},
        {"ParameterStatusWithoutParameterId", "08 02 9A 02 05 0A 03 61 6D 70", Outcome::Incomplete},
        {"ModalContextOutOfRange", "08 00 8A 07 04 08 0C 10 00", Outcome::Incomplete},
        {"ModalStateOutOfRange", "08 00 8A 07 04 08 00 10 02", Outcome::Incomplete},
        {"ErrorTypeOutOfRange", "08 00 C2 0C 02 08 06", Outcome::Incomplete},
        {"ErrorTypeNegative", "08 00 C2 0C 0B 08 FF FF FF FF FF FF FF FF FF 01", Outcome::Incomplete},
        {"ButtonEventOutOfRange", "08 00 1A 04 08 02 10 04", Outcome::Incomplete},
        {"FootswitchModeOutOfRange", "08 00 72 02 08 04", Outcome::Incomplete},
        {"LengthBeyondEnd", "08 00 CA 0C 05 08 01", Outcome::Malformed},
        {"EndsInsideVarint", "08 00 8A 02 02 08 81", Outcome::Malformed},
        {"VarintTooLong", "08 FF FF FF FF FF FF FF FF FF FF 01", Outcome::Malformed},
        {"ZeroTagBeforeEnd", "08 00 00 CA 0C 02 08 01", Outcome::Malformed},
        {"EndGroupWithoutGroup", "08 00 0C", Outcome::Malformed},

        // Accepted
        {"NoMember", "08 00", Outcome::Parses,
         [](const auto& m)
         {
             // 08 00 gives the envelope its required field, with value 0; a member is not
             // required.
             EXPECT_EQ(m.responsetype(), UNSOLICITED);
             EXPECT_EQ(m.type_case(), CorvaneMessageQZ::TYPE_NOT_SET);
         }},
        {"UnknownFieldBetweenKnownOnes", "08 00 82 07 02 08 01 CA 0C 02 08 01", Outcome::Parses,
         [](const auto& m)
         {
             ASSERT_EQ(m.type_case(), CorvaneMessageQZ::kHeartbeat);
             EXPECT_TRUE(m.heartbeat().dummyfield());
             // 82 07 is field 112, which the schema lacks. Its length lets the parser step over it
             // to the heartbeat, and the field is kept as unknown.
             EXPECT_EQ(m.unknown_fields().field_count(), 1);
         }},
        {"KnownMemberNumberWithWrongWireType", "08 00 C8 0C 01", Outcome::Parses,
         [](const auto& m)
         {
             // C8 0C is 1608, the heartbeat's field 201 but with wire type 0. The mismatch makes
             // it an unknown field instead of an error.
             EXPECT_EQ(m.type_case(), CorvaneMessageQZ::TYPE_NOT_SET);
             EXPECT_EQ(m.unknown_fields().field_count(), 1);
         }},
        {"PackedSlots", "08 02 EA 06 05 0A 03 05 0C 3C", Outcome::Parses,
         [](const auto& m)
         {
             // 0A 03 packs three slots behind one tag and length: 05, 0C and 3C are 5, 12 and 60.
             // The encoder writes a tag per slot, but the parser must take both forms.
             ASSERT_EQ(m.type_case(), CorvaneMessageQZ::kQASlotsStatus);
             EXPECT_EQ(
                 std::vector<unsigned>(m.qaslotsstatus().slots().begin(), m.qaslotsstatus().slots().end()),
                 (std::vector<unsigned>{5, 12, 60}));
         }},
        {"PackedBypassFlags", "08 00 F2 02 07 08 03 12 03 01 00 01", Outcome::Parses,
         [](const auto& m)
         {
             const auto& status = m.currentloadedpresetindexbypassstatus();
             // Reading 3 also shows that this member was set, since the accessor returns a default
             // instance when another member, or none, is present.
             EXPECT_EQ(status.currentloadedpresetindex(), 3);
             EXPECT_EQ(std::vector<bool>(status.bypassstatus().begin(), status.bypassstatus().end()),
                       (std::vector<bool>{true, false, true}));
         }},
        {"NoSlots", "08 02 EA 06 00", Outcome::Parses,
         [](const auto& m)
         {
             ASSERT_EQ(m.type_case(), CorvaneMessageQZ::kQASlotsStatus);
             // Length 0 still selects the member; it only leaves the list empty.
             EXPECT_EQ(m.qaslotsstatus().slots_size(), 0);
         }},
        {"NoBypassFlags", "08 00 F2 02 02 08 03", Outcome::Parses,
         [](const auto& m)
         {
             EXPECT_EQ(m.currentloadedpresetindexbypassstatus().bypassstatus_size(), 0);
         }},
        {"TwoMembersKeepTheLast", "08 00 8A 02 02 08 01 CA 0C 02 08 01", Outcome::Parses,
         [](const auto& m)
         {
             // The members share a oneof, so parsing the heartbeat clears the preset load read
             // before it. The next row swaps the two to show that position decides, not field
             // number.
             EXPECT_EQ(m.type_case(), CorvaneMessageQZ::kHeartbeat);
             EXPECT_FALSE(m.has_loadpreset());
         }},
        {"TwoMembersOtherOrder", "08 00 CA 0C 02 08 01 8A 02 02 08 07", Outcome::Parses,
         [](const auto& m)
         {
             ASSERT_EQ(m.type_case(), CorvaneMessageQZ::kLoadPreset);
             EXPECT_EQ(m.loadpreset().presetindex(), 7);
         }},
        {"SameMemberTwiceMerges", "08 00 92 02 05 0A 03 61 6D 70 92 02 08 12 04 67 61 69 6E 30 01",
         Outcome::Parses,
         [](const auto& m)
         {
             // Two occurrences of the same oneof member are merged: the first brings only "amp",
             // the second "gain" and the flag. Required fields are checked once the whole input is
             // read, so neither half has to be complete.
             const auto& parameter = m.setdspunitparameter();
             EXPECT_EQ(parameter.nodeid(), "amp");
             EXPECT_EQ(parameter.parameterid(), "gain");
             ASSERT_EQ(parameter.type_case(), SetDspUnitParameter::kBoolParameter);
             EXPECT_TRUE(parameter.boolparameter());
         }},
        {"LaterScalarReplacesEarlier", "08 00 08 02 8A 02 04 08 01 08 02", Outcome::Parses,
         [](const auto& m)
         {
             // The required field comes twice, as 0 and then 2, and so does the index, as 1 and
             // then 2. For a scalar the last value counts.
             EXPECT_EQ(m.responsetype(), IS_LAST_ACK);
             EXPECT_EQ(m.loadpreset().presetindex(), 2);
         }},
        {"TwoValueFieldsKeepTheLast", "08 02 9A 02 12 0A 03 61 6D 70 12 04 67 61 69 6E 1D 00 00 00 3F 30 01",
         Outcome::Parses,
         [](const auto& m)
         {
             // 1D carries the float 0.5 and 30 01 the flag. Both belong to the inner oneof, so the
             // later flag removes the float.
             const auto& status = m.setdspunitparameterstatus();
             ASSERT_EQ(status.type_case(), SetDspUnitParameterStatus::kBoolParameter);
             EXPECT_TRUE(status.boolparameter());
             EXPECT_FALSE(status.has_floatparameter());
         }},
        {"ParameterWithoutValueIsComplete", "08 00 92 02 0B 0A 03 61 6D 70 12 04 67 61 69 6E",
         Outcome::Parses,
         [](const auto& m)
         {
             // Only the two names are required; the value oneof may stay unset.
             EXPECT_EQ(m.setdspunitparameter().type_case(), SetDspUnitParameter::TYPE_NOT_SET);
         }},
        {"ButtonEventInRange", "08 00 1A 04 08 02 10 03", Outcome::Parses,
         [](const auto& m)
         {
             // Event 3 is the highest accepted here; ButtonEventOutOfRange sends 4 and loses the
             // required field.
             EXPECT_EQ(m.indexbutton().event(), IndexButton::BUTTON_HELD);
             EXPECT_FALSE(m.indexbutton().has_timestamp_ms());
         }},
        {"ModalStateFail", "08 00 8A 07 04 08 0B 10 01", Outcome::Parses,
         [](const auto& m)
         {
             // Context 0B is 11 and state 1 is FAIL; the refused rows go one past each, with 12
             // and 2.
             EXPECT_EQ(m.modalstatusmessage().context(), SEVO_BUSY_END);
             EXPECT_EQ(m.modalstatusmessage().state(), FAIL);
         }},
        {"LastErrorType", "08 00 C2 0C 02 08 05", Outcome::Parses,
         [](const auto& m)
         {
             EXPECT_EQ(m.unsupportedmessagestatus().status(), FACTORY_RESTORE_IN_PROGRESS);
         }},
        {"NotLastAnswer", "08 01 CA 06 02 08 3C", Outcome::Parses,
         [](const auto& m)
         {
             EXPECT_EQ(m.responsetype(), NOT_LAST_ACK);
             EXPECT_EQ(m.retrievepreset().slot(), 60);
         }},
    };
    return cases;
}

// GoogleTest finds this overload by argument type and prints the row's name in place of its raw
// bytes.
void PrintTo(const DecodingCase& testCase, std::ostream* os)
{
    *os << testCase.name;
}

class ReceivedBytes : public ::testing::TestWithParam<DecodingCase>
{
};

TEST_P(ReceivedBytes, DecodeAsExpected)
{
    const std::string bytes = bytesFromHex(GetParam().hex);
    CorvaneMessageQZ message;
    const bool parsed = message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
    CorvaneMessageQZ partial;
    // The partial parse skips the check for required fields, which is what separates an incomplete
    // message from broken bytes. It fills a message of its own, so the strict result stays
    // untouched.
    const bool wellFormed = partial.ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()));

    switch (GetParam().outcome)
    {
    case Outcome::Parses:
        // Fatal, so the field checks never run on a message that failed to parse.
        ASSERT_TRUE(parsed);
        GetParam().check(message);
        break;
    case Outcome::Incomplete:
        EXPECT_FALSE(parsed);
        EXPECT_TRUE(wellFormed);
        EXPECT_FALSE(partial.IsInitialized());
        break;
    case Outcome::Malformed:
        EXPECT_FALSE(parsed);
        EXPECT_FALSE(wellFormed);
        break;
    }
}

// The row name becomes part of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Protocol, ReceivedBytes, ::testing::ValuesIn(decodingCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
