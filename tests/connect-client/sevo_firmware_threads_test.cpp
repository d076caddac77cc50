/*
 * Checks the firmware range query of SevoFirmware against the loopback service: the request body
 * and headers it sends, and how it reads the answer. askRange turns the callback into a return
 * value, and the parameterized test compares that value with the outcome listed for each reply. No
 * sign-in takes place, as the query needs no account. A separate test covers settings that are
 * refused before anything is sent.
 */
#include "connect-client/connect/SevoFirmware.h"

#include "support/FakeAccountService.h"

#include <gtest/gtest.h>

#include <future>

namespace
{
using kvex::connect::sevo::SevoFirmware;
using kvex::test::FakeAccountService;
using kvex::test::Reply;

struct RangeOutcome
{
    std::string error;
    std::string min;
    std::string max;
};

// Blocks until the callback has run, for at most 30 seconds.
RangeOutcome askRange(const SevoFirmware& firmware)
{
    std::promise<RangeOutcome> done;
    firmware.firmwareRange(
        "kestrin-qz", "1.4.2",
        [&](std::exception_ptr e, std::string min, std::string max) {
            done.set_value(RangeOutcome{kvex::test::describe(e), std::move(min), std::move(max)});
        });
    auto future = done.get_future();
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
    {
        ADD_FAILURE() << "no callback";
        // This empty result equals the one expected for an empty object, so the failure recorded
        // above is what exposes a missing callback.
        return {};
    }
    return future.get();
}

struct RangeCase
{
    const char* name;
    Reply reply;
    RangeOutcome expected;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirmwareRangeTest : public testing::TestWithParam<RangeCase>
{
};

TEST_P(FirmwareRangeTest, PostsTheQueryAndReadsTheRange)
{
    // A fresh service for each case keeps the count of exactly one request valid.
    FakeAccountService service;
    service.server().reply("POST", "/sevo/firmware/mobile", GetParam().reply);
    const SevoFirmware firmware(FakeAccountService::environment, service.settings());
    const RangeOutcome outcome = askRange(firmware);
    EXPECT_EQ(outcome.error, GetParam().expected.error);
    EXPECT_EQ(outcome.min, GetParam().expected.min);
    EXPECT_EQ(outcome.max, GetParam().expected.max);

    const auto sent = service.server().requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, "/sevo/firmware/mobile");
    // askRange passes just the product family and the version; the app name and the platform are
    // added by SevoFirmware itself.
    EXPECT_EQ(
        sent[0].body,
        R"({"app-name":"sevo","app-version":"1.4.2","platform":"desktop","product-family":"kestrin-qz"})");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    // nullopt means the header is absent, not merely empty.
    EXPECT_EQ(sent[0].header("Authorization"), std::nullopt);
}

// A bound that is missing or not text becomes an empty string without affecting the other: in
// minNotText the number 2 is dropped while "3" is kept. As with backups, 204 is an error here, but
// a 200 with an empty body is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirmwareRangeTest,
    testing::Values(
        RangeCase{"range",
                  Reply{200, "OK", "application/json", R"({"min-firmware":"2.0.6","max-firmware":"2.0.999"})",
                        false},
                  {"", "2.0.6", "2.0.999"}},
        RangeCase{"emptyObject", Reply{200, "OK", "application/json", "{}", false}, {"", "", ""}},
        RangeCase{"emptyBody", Reply{200, "OK", "", "", false}, {"", "", ""}},
        RangeCase{"minNotText",
                  Reply{200, "OK", "application/json", R"({"min-firmware":2,"max-firmware":"3"})", false},
                  {"", "", "3"}},
        RangeCase{"noContent",
                  Reply{204, "No Content", "", "", false},
                  {"Request did not succeed. 204 No Content", "", ""}},
        RangeCase{
            "notJson",
            Reply{200, "OK", "text/plain", "2.0.6", false},
            {"Incorrect Content-Type: must be textual to extract_string, JSON to extract_json.", "", ""}}),
    [](const testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

// These errors are thrown straight at the caller, not handed to the callback. Default settings
// reject environment 3 in the constructor; environment 2 is accepted there and fails at the call,
// since it has no address. logic_error and runtime_error are unrelated types, so the two checks
// cannot stand in for each other.
TEST(FirmwareRangeSetupTest, UnknownEnvironmentOrMissingAddressIsRefused)
{
    const kvex::connect::ServiceSettings settings;
    EXPECT_THROW(SevoFirmware(3, settings), std::logic_error);
    const SevoFirmware firmware(2, settings);
    EXPECT_THROW(
        firmware.firmwareRange("kestrin-qz", "1", [](std::exception_ptr, std::string, std::string) {}),
        std::runtime_error);
}

} // namespace
