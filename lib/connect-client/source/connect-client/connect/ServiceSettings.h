#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kvex::connect
{

// The values of one service environment (0 test "QA", 1 staging "ACTIVE", 2 production "PROD").
// An empty address means the service is not configured and is reported as unavailable.
struct EnvironmentSettings
{
    std::string clientId;
    std::string loginServiceBase;
    std::string accountApiBase;
    std::string productApiBase;
    std::string analyticsWriteKey;
};

// The maker's web pages that the editor opens in the browser.
enum class WebPage
{
    support,      // "/SevoSupport"
    privacy,      // "/pages/privacy"
    registration, // "/" of the product-registration site
};

// Hosts, client ids and the analytics write key, read from services.json under the user's config
// folder. Addresses other than https (or http on a loopback host) are dropped with a warning.
class ServiceSettings
{
public:
    static constexpr int environmentCount = 3;
    static constexpr int productionEnvironment = 2;
    // A settings file holds a few addresses; a larger one is refused rather than read whole.
    static constexpr std::size_t maxFileBytes = 1024 * 1024;

    // The documented defaults: the client ids; no host and no write key.
    ServiceSettings();

    // Members missing from the document keep their defaults.
    static ServiceSettings fromJson(const nlohmann::json& document);
    // A missing, unreadable or over-long file gives the defaults (all but a missing one with a
    // warning).
    static ServiceSettings fromFile(const std::filesystem::path& path);
    static ServiceSettings load();
    static std::filesystem::path defaultPath();

    static std::optional<int> environmentForName(const std::string& name);
    static const char* environmentName(int environment);

    // https with a host, or http on 127.0.0.1, ::1 or localhost.
    static bool isAcceptedAddress(const std::string& address);

    // Throws std::logic_error for an environment other than 0, 1 or 2.
    const EnvironmentSettings& environment(int environment) const;
    EnvironmentSettings& environment(int environment);

    const std::string& analyticsBaseUri() const { return analyticsBaseUri_; }
    void setAnalyticsBaseUri(std::string uri) { analyticsBaseUri_ = std::move(uri); }

    // The site address behind a web page ("supportSiteBase", "privacySiteBase",
    // "registrationSiteBase"); empty when not configured.
    const std::string& webSiteBase(WebPage page) const;
    void setWebSiteBase(WebPage page, std::string base);
    // The page's full address, or empty when its site is not configured.
    std::string webPageUrl(WebPage page) const;

private:
    std::array<EnvironmentSettings, environmentCount> environments_;
    std::string analyticsBaseUri_;
    std::array<std::string, 3> webSites_;
};

} // namespace kvex::connect
