/*
 * Combines built-in defaults with an optional services.json from the configuration folder. load
 * finds the path, fromFile parses the file, and fromJson copies over only the entries that are
 * present and of the right type, so a missing or broken file still gives usable defaults.
 * Addresses from the file must also pass isAcceptedAddress. Environments are known by their
 * position in one name table, while web pages are looked up by the numeric value of WebPage.
 */
#include "connect/ServiceSettings.h"

#include "connect/ConfigDirectory.h"

#include <cpprest/base_uri.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

namespace kvex::connect
{
namespace
{
// The position is the environment number: QA is 0, ACTIVE 1 and PROD 2. defaultClientIds runs in
// parallel, so both lists have to be reordered together.
constexpr std::array<const char*, ServiceSettings::environmentCount> names{"QA", "ACTIVE", "PROD"};
constexpr std::array<const char*, ServiceSettings::environmentCount> defaultClientIds{
    "k7fwtx3qe9nyh1smz8rbdup4va", "w2hsne6kqy0tfm4xcz9prgv1lb", "t9mbq3zxyk5wnh8fs0ecvu2dpr"};

// Ties the services.json key that holds a site's base address to the path webPageUrl appends to
// it.
struct WebPageEntry
{
    const char* key;
    const char* path;
};
// Entries are picked by the numeric value of a WebPage, so their order has to follow that
// enumeration.
constexpr std::array<WebPageEntry, 3> webPages{{
    {"supportSiteBase", "/SevoSupport"},
    {"privacySiteBase", "/pages/privacy"},
    {"registrationSiteBase", "/"},
}};

std::size_t indexOf(WebPage page)
{
    return static_cast<std::size_t>(page);
}

std::string lowered(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char above 127 can become.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Leaves target as it was when the key is absent or not a string, which is how defaults survive.
// An empty string does count as a value and replaces the default.
void readText(const nlohmann::json& object, const char* key, std::string& target)
{
    if (const auto it = object.find(key); it != object.end() && it->is_string())
    {
        target = it->get<std::string>();
    }
}

// Unlike readText, treats an empty string as absent. A refused address is logged by its key alone
// and the earlier value stays.
void readAddress(const nlohmann::json& object, const char* key, std::string& target)
{
    std::string value;
    readText(object, key, value);
    if (value.empty())
    {
        return;
    }
    if (!ServiceSettings::isAcceptedAddress(value))
    {
        spdlog::warn("services.json: '{}' ignored: only https addresses are accepted (http on loopback only)",
                     key);
        return;
    }
    target = value;
}
} // namespace

ServiceSettings::ServiceSettings()
{
    for (int i = 0; i < environmentCount; ++i)
    {
        environments_[static_cast<size_t>(i)].clientId = defaultClientIds[static_cast<size_t>(i)];
    }
}

ServiceSettings ServiceSettings::fromJson(const nlohmann::json& document)
{
    ServiceSettings settings;
    // Valid JSON that is no object, such as [] or 5, gives the plain defaults.
    if (!document.is_object())
    {
        return settings;
    }
    readAddress(document, "analyticsBaseUri", settings.analyticsBaseUri_);
    for (std::size_t i = 0; i < webPages.size(); ++i)
    {
        readAddress(document, webPages[i].key, settings.webSites_[i]);
    }
    const auto environments = document.find("environments");
    // The analytics and web site addresses read above are kept even when this section is missing.
    if (environments == document.end() || !environments->is_object())
    {
        return settings;
    }
    for (int i = 0; i < environmentCount; ++i)
    {
        // Only the known names are asked for, so other environments in the file are ignored
        // without a message.
        const auto entry = environments->find(names[static_cast<size_t>(i)]);
        if (entry == environments->end() || !entry->is_object())
        {
            continue;
        }
        EnvironmentSettings& target = settings.environments_[static_cast<size_t>(i)];
        readText(*entry, "clientId", target.clientId);
        readAddress(*entry, "loginServiceBase", target.loginServiceBase);
        readAddress(*entry, "accountApiBase", target.accountApiBase);
        readAddress(*entry, "productApiBase", target.productApiBase);
        readText(*entry, "analyticsWriteKey", target.analyticsWriteKey);
    }
    return settings;
}

ServiceSettings ServiceSettings::fromFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened is the normal case of no overrides, so nothing is logged; only
    // unreadable JSON earns a warning.
    if (!in)
    {
        return ServiceSettings();
    }
    try
    {
        return fromJson(nlohmann::json::parse(in));
    }
    catch (const nlohmann::json::exception& e)
    {
        spdlog::warn("services.json could not be read ({}); using the defaults", e.what());
        return ServiceSettings();
    }
}

ServiceSettings ServiceSettings::load()
{
    const std::filesystem::path path = defaultPath();
    return path.empty() ? ServiceSettings() : fromFile(path);
}

std::filesystem::path ServiceSettings::defaultPath()
{
    const std::filesystem::path home = configHome();
    if (home.empty())
    {
        return {};
    }
    return home / companyName / "Corvane Sevo" / "services.json";
}

std::optional<int> ServiceSettings::environmentForName(const std::string& name)
{
    for (int i = 0; i < environmentCount; ++i)
    {
        // The comparison is exact: "PROD" gives 2, "prod" gives nothing.
        if (name == names[static_cast<size_t>(i)])
        {
            return i;
        }
    }
    return std::nullopt;
}

const char* ServiceSettings::environmentName(int environment)
{
    // Out of range gives an empty string rather than null, so the result can be printed or
    // compared directly.
    if (environment < 0 || environment >= environmentCount)
    {
        return "";
    }
    return names[static_cast<size_t>(environment)];
}

bool ServiceSettings::isAcceptedAddress(const std::string& address)
{
    // Checked first because constructing a uri from malformed text throws.
    if (!web::uri::validate(address))
    {
        return false;
    }
    const web::uri uri(address);
    const std::string scheme = lowered(uri.scheme());
    const std::string host = lowered(uri.host());
    // User info is refused since text before an "@" can pass for the host when the real host comes
    // after it.
    if (host.empty() || !uri.user_info().empty())
    {
        return false;
    }
    if (scheme == "https")
    {
        return true;
    }
    // The host must match in full, so a longer name that merely starts with "localhost" fails. The
    // IPv6 loopback is taken with or without brackets.
    return scheme == "http" &&
           (host == "127.0.0.1" || host == "localhost" || host == "::1" || host == "[::1]");
}

const EnvironmentSettings& ServiceSettings::environment(int environment) const
{
    if (environment < 0 || environment >= environmentCount)
    {
        throw std::logic_error("corvane-connect: ServiceSettings: invalid environment");
    }
    return environments_[static_cast<size_t>(environment)];
}

EnvironmentSettings& ServiceSettings::environment(int environment)
{
    // Reuses the range check of the const overload. Casting const away is allowed because this
    // object is not const here.
    return const_cast<EnvironmentSettings&>(std::as_const(*this).environment(environment));
}

const std::string& ServiceSettings::webSiteBase(WebPage page) const
{
    // at throws std::out_of_range for a page value outside the table.
    return webSites_.at(indexOf(page));
}

void ServiceSettings::setWebSiteBase(WebPage page, std::string base)
{
    webSites_.at(indexOf(page)) = std::move(base);
}

std::string ServiceSettings::webPageUrl(WebPage page) const
{
    std::string base = webSiteBase(page);
    // No configured base means no page, so the caller gets an empty string instead of a bare path.
    if (base.empty())
    {
        return {};
    }
    // Each path in the table starts with a slash, so trailing ones are dropped first: a base
    // ending in "//" joins "/SevoSupport" with a single slash.
    while (!base.empty() && base.back() == '/')
    {
        base.pop_back();
    }
    return base + webPages.at(indexOf(page)).path;
}

} // namespace kvex::connect
