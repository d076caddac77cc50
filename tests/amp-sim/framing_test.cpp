// The simulator's own framing: splitting for the host, and the checks on what the host writes.
#include "amp-sim/SimChunkAssembler.h"
#include "amp-sim/SimChunkFraming.h"

#include <gtest/gtest.h>

using kvex::ampsim::Report;
using kvex::ampsim::SimChunkAssembler;
using kvex::ampsim::SimChunkFraming;
using Kind = SimChunkAssembler::Result::Kind;

namespace
{

// Makes bytes 0, 1, 2 and so on, wrapping to 0 after 255, so that a swapped or lost chunk changes
// the rebuilt message.
std::vector<std::uint8_t> counting(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    return bytes;
}

// A message size with the type and length bytes expected in its reports, in order.
struct SplitCase
{
    std::size_t size;
    std::vector<std::pair<int, int>> headers;
};

class SimSplitTest : public testing::TestWithParam<SplitCase>
{
};

// Lets a case choose the type and length bytes freely, to build reports that the assembler must
// reject.
Report report(std::uint8_t type, std::uint8_t length)
{
    return SimChunkFraming::chunkReport(type, length, counting(61).data(), length);
}

// Reports fed in order to one assembler; only the result of the last one is checked. The name
// becomes part of the test's name.
struct CheckCase
{
    std::string name;
    std::vector<Report> reports;
    std::string violation; // of the last report; empty: the last report completes a message
};

class SimCheckTest : public testing::TestWithParam<CheckCase>
{
};

} // namespace

// Feeds the split reports straight into a new assembler. The headers are compared as well, since a
// mistake shared by both sides could still give back the same message.
TEST_P(SimSplitTest, SplitsAndReassemblesTheSame)
{
    const auto message = counting(GetParam().size);
    const auto reports = SimChunkFraming::split(message);
    std::vector<std::pair<int, int>> headers;
    SimChunkAssembler assembler;
    SimChunkAssembler::Result result;
    for (const auto& r : reports)
    {
        // Stops the test on a wrong size, because the lines below index bytes 0 to 2.
        ASSERT_EQ(r.size(), 64u);
        EXPECT_EQ(r[0], 0);
        headers.emplace_back(r[1], r[2]);
        result = assembler.feed(r);
    }
    EXPECT_EQ(headers, GetParam().headers);
    ASSERT_EQ(result.kind, Kind::complete);
    EXPECT_EQ(result.message, message);
}

// The sizes sit around the 61-byte payload limit: 61 fits one closing chunk 0x35, 62 needs a start
// 0x33 and one more byte, and 150 adds a continuation 0x34 and leaves 150 - 2 * 61 = 28.
INSTANTIATE_TEST_SUITE_P(Sizes, SimSplitTest,
                         testing::Values(SplitCase{1, {{0x35, 1}}}, SplitCase{61, {{0x35, 61}}},
                                         SplitCase{62, {{0x33, 61}, {0x35, 1}}},
                                         SplitCase{122, {{0x33, 61}, {0x35, 61}}},
                                         SplitCase{150, {{0x33, 61}, {0x34, 61}, {0x35, 28}}}));

TEST_P(SimCheckTest, FlagsWhatTheHostMustNotSend)
{
    SimChunkAssembler assembler;
    SimChunkAssembler::Result result;
    for (const auto& r : GetParam().reports)
    {
        result = assembler.feed(r);
    }
    if (GetParam().violation.empty())
    {
        EXPECT_EQ(result.kind, Kind::complete);
        return;
    }
    ASSERT_EQ(result.kind, Kind::violation);
    EXPECT_EQ(result.violation, GetParam().violation);
    // No partial message may remain after a violation, even one that struck inside a message, as
    // in StartInsideMessage.
    EXPECT_FALSE(assembler.midMessage());
}

// Lengths 0 and 62 lie just outside the allowed 1 to 61, and the message texts give the type in
// decimal, so 0x36 reads 54. 4001 bytes make 65 chunks of 61 and one of 36, so only the last
// report, the one checked, passes the 4000 limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimCheckTest,
    testing::Values(CheckCase{"ShortReport", {Report(63, 0)}, "report of 63 bytes, expected 64"},
                    CheckCase{"ReportNumber",
                              {[]
                               {
                                   // The lambda is called on the spot, since the report helper has
                                   // no parameter for byte 0 and it must be changed afterwards.
                                   auto r = report(0x35, 3);
                                   r[0] = 1;
                                   return r;
                               }()},
                              "report number 1, expected 0"},
                    CheckCase{"UnknownType", {report(0x36, 3)}, "unknown chunk type 54"},
                    CheckCase{"LengthZero", {report(0x35, 0)}, "chunk length 0"},
                    CheckCase{"LengthAbove61", {report(0x35, 62)}, "chunk length 62"},
                    CheckCase{"LoneContinuation", {report(0x34, 61)}, "continuation without a message start"},
                    CheckCase{"StartInsideMessage",
                              {report(0x33, 61), report(0x33, 61)},
                              "message start inside a message"},
                    CheckCase{"ShortFirstChunk", {report(0x33, 60)}, "first chunk of 60 bytes, expected 61"},
                    CheckCase{"Exactly4000", SimChunkFraming::split(counting(4000)), ""},
                    CheckCase{"Above4000", SimChunkFraming::split(counting(4001)),
                              "message longer than 4000 bytes"}),
    [](const auto& info) { return info.param.name; });
