/*
 * Checks the settings that say which servers and keys the program uses: their defaults, how they
 * are read from JSON or a file, and which addresses are let in. fromFile and fromJson start from
 * the built-in defaults and replace what the document gives, while a refused address ends up
 * empty, just like one that was never set. Environments are addressed by an index from 0 to 2 that
 * stands for QA, ACTIVE and PROD. The last tests build web page addresses from the configured
 * sites.
 */
#include "connect-client/connect/ServiceSettings.h"

#include "common/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace
{
using kvex::connect::ServiceSettings;

TEST(ServiceSettingsTest, DefaultsCarryTheClientIdsAndNoHostOrKey)
{
    const ServiceSettings settings;
    const char* ids[] = {"k7fwtx3qe9nyh1smz8rbdup4va", "w2hsne6kqy0tfm4xcz9prgv1lb",
                         "t9mbq3zxyk5wnh8fs0ecvu2dpr"};
    for (int environment = 0; environment < ServiceSettings::environmentCount; ++environment)
    {
        const auto& values = settings.environment(environment);
        EXPECT_EQ(values.clientId, ids[environment]);
        EXPECT_EQ(values.loginServiceBase, "");
        EXPECT_EQ(values.accountApiBase, "");
        EXPECT_EQ(values.productApiBase, "");
        EXPECT_EQ(values.analyticsWriteKey, "");
    }
    EXPECT_EQ(settings.analyticsBaseUri(), "");
    // Valid indexes end at environmentCount - 1, which is 2; both sides of the range throw instead
    // of returning some default entry.
    EXPECT_THROW(settings.environment(3), std::logic_error);
    EXPECT_THROW(settings.environment(-1), std::logic_error);
}

struct AddressCase
{
    const char* name;
    const char* address;
    bool accepted;
};

void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.name;
}

class AddressTest : public testing::TestWithParam<AddressCase>
{
};

// Encrypted HTTP is accepted for a remote host, plain HTTP only where the host is the local
// machine itself.
TEST_P(AddressTest, OnlyHttpsOrLoopbackHttpIsAccepted)
{
    EXPECT_EQ(ServiceSettings::isAcceptedAddress(GetParam().address), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressTest,
    testing::Values(AddressCase{"https", "https://login.example.com", true},
                    AddressCase{"httpsWithPath", "https://api.example.com/v1", true},
                    AddressCase{"httpsUpperCase", "HTTPS://api.example.com", true},
                    AddressCase{"httpLoopbackIp", "http://127.0.0.1:8080", true},
                    AddressCase{"httpLocalhost", "http://localhost:1234/v1", true},
                    AddressCase{"httpIpv6Loopback", "http://[::1]:99", true},
                    AddressCase{"httpRemote", "http://login.example.com", false},
                    AddressCase{"httpLoopbackLookalike", "http://127.0.0.1.example.com", false},
                    AddressCase{"otherScheme", "ftp://127.0.0.1", false},
                    AddressCase{"userInfo", "https://user:pw@api.example.com", false},
                    AddressCase{"noHost", "https://", false}, AddressCase{"notAUri", "not a uri", false},
                    AddressCase{"empty", "", false}),
    [](const testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

TEST(ServiceSettingsTest, ReadsEveryEnvironmentAndKeepsDefaultsForMissingMembers)
{
    const auto document = nlohmann::json::parse(R"({
        "analyticsBaseUri": "https://analytics.example.com/v1",
        "environments": {
            "QA": {"loginServiceBase": "https://login.qa.example.com", "analyticsWriteKey": "qa-key"},
            "PROD": {"clientId": "other", "loginServiceBase": "http://127.0.0.1:5000",
                     "accountApiBase": "https://account.example.com", "productApiBase": "https://api.example.com",
                     "analyticsWriteKey": "prod-key"}
        }})");
    const ServiceSettings settings = ServiceSettings::fromJson(document);
    EXPECT_EQ(settings.analyticsBaseUri(), "https://analytics.example.com/v1");
    EXPECT_EQ(settings.environment(0).loginServiceBase, "https://login.qa.example.com");
    // QA gives no clientId, so the built-in one stays, while PROD replaces its own below.
    EXPECT_EQ(settings.environment(0).clientId, "k7fwtx3qe9nyh1smz8rbdup4va");
    EXPECT_EQ(settings.environment(0).analyticsWriteKey, "qa-key");
    // ACTIVE does not occur in the document at all and keeps its defaults, without an error.
    EXPECT_EQ(settings.environment(1).loginServiceBase, "");
    EXPECT_EQ(settings.environment(2).clientId, "other");
    EXPECT_EQ(settings.environment(2).loginServiceBase, "http://127.0.0.1:5000");
    EXPECT_EQ(settings.environment(2).accountApiBase, "https://account.example.com");
    EXPECT_EQ(settings.environment(2).productApiBase, "https://api.example.com");
    EXPECT_EQ(settings.environment(2).analyticsWriteKey, "prod-key");
}

TEST(ServiceSettingsTest, RefusedAddressIsDroppedWithAWarningThatNamesOnlyTheSetting)
{
    const kvex::test::LogCapture log{"%l %v"};
    const auto document = nlohmann::json::parse(
        R"({"environments": {"PROD": {"productApiBase": "http://api.example.com", "analyticsWriteKey": "secret-key"}}})");
    const ServiceSettings settings = ServiceSettings::fromJson(document);
    // The remote plain HTTP address is replaced by empty text, so later code sees it as not
    // configured.
    EXPECT_EQ(settings.environment(2).productApiBase, "");
    EXPECT_NE(log.text().find("productApiBase"), std::string::npos);
    // The key stands beside the refused address in the same object; the warning must not carry it
    // into the log.
    EXPECT_EQ(log.text().find("secret-key"), std::string::npos);
}

TEST(ServiceSettingsTest, EnvironmentNamesMapBothWays)
{
    EXPECT_EQ(ServiceSettings::environmentForName("QA"), 0);
    EXPECT_EQ(ServiceSettings::environmentForName("ACTIVE"), 1);
    EXPECT_EQ(ServiceSettings::environmentForName("PROD"), 2);
    // Names are matched with exact case, and an unknown one gives nullopt instead of an exception.
    EXPECT_EQ(ServiceSettings::environmentForName("prod"), std::nullopt);
    EXPECT_STREQ(ServiceSettings::environmentName(2), "PROD");
}

class ServiceSettingsFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        directory_ = std::filesystem::temp_directory_path() /
                     ("services-" + std::to_string(::getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder is created here because the tests write into it themselves and ofstream
        // creates no folders.
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::filesystem::path write(const std::string& text) const
    {
        const auto path = directory_ / "services.json";
        // The temporary stream is destroyed at the end of the statement, so the text is on disk
        // before the path is handed to a reader.
        std::ofstream(path) << text;
        return path;
    }

    std::filesystem::path directory_;
};

TEST_F(ServiceSettingsFileTest, MissingOrBrokenFileGivesTheDefaults)
{
    // A missing file is an ordinary state and gives the defaults. A file that cannot be parsed
    // gives them too, but must leave a log entry; capturing starts only after the first read, so
    // the entry belongs to the second.
    EXPECT_EQ(ServiceSettings::fromFile(directory_ / "absent.json").environment(2).clientId,
              "t9mbq3zxyk5wnh8fs0ecvu2dpr");
    const kvex::test::LogCapture log{"%l %v"};
    EXPECT_EQ(ServiceSettings::fromFile(write("{ not json")).environment(2).loginServiceBase, "");
    EXPECT_NE(log.text().find("services.json could not be read"), std::string::npos);
}

TEST_F(ServiceSettingsFileTest, FileIsRead)
{
    const auto path = write(R"({"analyticsBaseUri": "http://127.0.0.1:9/v1"})");
    EXPECT_EQ(ServiceSettings::fromFile(path).analyticsBaseUri(), "http://127.0.0.1:9/v1");
}

TEST_F(ServiceSettingsFileTest, DefaultPathFollowsXdgConfigHome)
{
    ::setenv("XDG_CONFIG_HOME", directory_.c_str(), 1);
    EXPECT_EQ(ServiceSettings::defaultPath(),
              directory_ / "Corvane Zuverazediz" / "Corvane Sevo" / "services.json");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    ::setenv("HOME", directory_.c_str(), 1);
    // A relative XDG_CONFIG_HOME is ignored, and the path falls back to .config below HOME.
    EXPECT_EQ(ServiceSettings::defaultPath(),
              directory_ / ".config" / "Corvane Zuverazediz" / "Corvane Sevo" / "services.json");
    ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace

namespace
{
using kvex::connect::WebPage;

TEST(ServiceSettingsWebPagesTest, PagesJoinTheirPathToTheConfiguredSite)
{
    const auto settings = ServiceSettings::fromJson(nlohmann::json::parse(R"({
        "supportSiteBase": "https://help.example.com/",
        "privacySiteBase": "https://www.example.com",
        "registrationSiteBase": "https://register.example.com"
    })"));
    // Site and path meet in exactly one slash, whether or not the configured site ends in one. The
    // registration page has no path of its own and gets just the slash.
    EXPECT_EQ(settings.webPageUrl(WebPage::support), "https://help.example.com/SevoSupport");
    EXPECT_EQ(settings.webPageUrl(WebPage::privacy), "https://www.example.com/pages/privacy");
    EXPECT_EQ(settings.webPageUrl(WebPage::registration), "https://register.example.com/");
}

TEST(ServiceSettingsWebPagesTest, UnsetOrRefusedSiteGivesNoAddress)
{
    const auto settings =
        ServiceSettings::fromJson(nlohmann::json::parse(R"({"supportSiteBase": "http://help.example.com"})"));
    // Support was refused for plain HTTP to a remote host and privacy was never set; both give
    // empty text, not a bare path.
    EXPECT_EQ(settings.webPageUrl(WebPage::support), "");
    EXPECT_EQ(settings.webPageUrl(WebPage::privacy), "");
    EXPECT_EQ(ServiceSettings().webPageUrl(WebPage::registration), "");
}
} // namespace
