/*
 * Builds the service settings from built-in defaults overlaid with an optional services.json. load
 * finds the path, fromFile guards the reading and fromJson picks out known entries; a bad entry
 * costs only itself, while an unreadable file yields the defaults. Addresses from the file pass
 * isAcceptedAddress before they are stored. The accessors map an environment number or a WebPage
 * to its slot in fixed arrays, so the order of the tables below matters.
 */
#include "connect-client/connect/ServiceSettings.h"

#include "connect-client/connect/ConfigDirectory.h"
#include "connect-client/connect/ProgramIdentity.h"

#include <cpprest/base_uri.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace kvex::connect
{
namespace
{
// The position is the environment number, here and in the client ids below: "QA" is 0, "ACTIVE" 1
// and "PROD" 2. Reordering one table without the other would pair names with the wrong ids.
constexpr std::array<const char*, ServiceSettings::environmentCount> names{"QA", "ACTIVE", "PROD"};
constexpr std::array<const char*, ServiceSettings::environmentCount> defaultClientIds{
    "k7fwtx3qe9nyh1smz8rbdup4va", "w2hsne6kqy0tfm4xcz9prgv1lb", "t9mbq3zxyk5wnh8fs0ecvu2dpr"};

struct WebPageEntry
{
    const char* key;
    const char* path;
};
// Rows must stand in the order of the WebPage values: fromJson fills webSites_ by row, and
// webPageUrl looks up both base and path by the page's number.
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
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only the key is named: a value may be a write key.
void readText(const nlohmann::json& object, const char* key, std::string& target)
{
    const auto it = object.find(key);
    if (it == object.end())
    {
        return;
    }
    if (!it->is_string())
    {
        spdlog::warn("services.json: '{}' ignored: it is not a text", key);
        return;
    }
    // Reached only for a text, so a missing or mistyped entry keeps the default. An empty text
    // does replace it.
    target = it->get<std::string>();
}

// The object at `key`, or null (with a warning when something else stands there).
const nlohmann::json* readObject(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
    {
        return nullptr;
    }
    if (!it->is_object())
    {
        spdlog::warn("services.json: '{}' ignored: it is not an object", key);
        return nullptr;
    }
    return &*it;
}

void readAddress(const nlohmann::json& object, const char* key, std::string& target)
{
    // Read into a local first, so that a refused address never reaches the target. Missing,
    // mistyped and empty entries all leave it empty and end at the next test.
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
        // Client ids are the only environment values given a default here.
        environments_[static_cast<size_t>(i)].clientId = defaultClientIds[static_cast<size_t>(i)];
    }
}

ServiceSettings ServiceSettings::fromJson(const nlohmann::json& document)
{
    ServiceSettings settings;
    if (!document.is_object())
    {
        spdlog::warn("services.json holds no object; using the defaults");
        return settings;
    }
    readAddress(document, "analyticsBaseUri", settings.analyticsBaseUri_);
    for (std::size_t i = 0; i < webPages.size(); ++i)
    {
        readAddress(document, webPages[i].key, settings.webSites_[i]);
    }
    const nlohmann::json* environments = readObject(document, "environments");
    if (environments == nullptr)
    {
        return settings;
    }
    for (int i = 0; i < environmentCount; ++i)
    {
        // An environment that is absent or not an object keeps its defaults, and the others are
        // still read.
        const nlohmann::json* entry = readObject(*environments, names[static_cast<size_t>(i)]);
        if (entry == nullptr)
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
    std::error_code error;
    // This overload reports through the error code and does not throw. A failed query gives a type
    // other than not_found and regular, so it ends in the warning below, while a file that does
    // not exist is normal and passes silently.
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
    {
        return ServiceSettings();
    }
    if (status.type() != std::filesystem::file_type::regular)
    {
        spdlog::warn("{} is not a file; using the defaults", path.string());
        return ServiceSettings();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        spdlog::warn("{} cannot be read; using the defaults", path.string());
        return ServiceSettings();
    }
    // Read up to one byte past the cap, so a file that grows meanwhile is caught as well.
    std::string text(maxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer puts the stream in a failed state, yet gcount() still tells
    // how many bytes arrived. A count of maxFileBytes + 1 means the file is over the cap; exactly
    // maxFileBytes is accepted.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxFileBytes)
    {
        spdlog::warn("{} is larger than {} bytes; it is not read and the defaults are used", path.string(),
                     maxFileBytes);
        return ServiceSettings();
    }
    try
    {
        return fromJson(nlohmann::json::parse(text));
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
        // An empty path tells load to use the defaults without looking for a file.
        return {};
    }
    const ProgramIdentity& identity = programIdentity();
    return home / identity.companyName / identity.applicationName / "services.json";
}

std::optional<int> ServiceSettings::environmentForName(const std::string& name)
{
    for (int i = 0; i < environmentCount; ++i)
    {
        // The comparison is exact, so "PROD" gives 2 while "prod" gives no value.
        if (name == names[static_cast<size_t>(i)])
        {
            return i;
        }
    }
    return std::nullopt;
}

const char* ServiceSettings::environmentName(int environment)
{
    if (environment < 0 || environment >= environmentCount)
    {
        // A number out of range gives an empty name here, whereas environment() throws for it.
        return "";
    }
    return names[static_cast<size_t>(environment)];
}

bool ServiceSettings::isAcceptedAddress(const std::string& address)
{
    // Validated first because constructing a web::uri from a malformed text throws.
    if (!web::uri::validate(address))
    {
        return false;
    }
    const web::uri uri(address);
    const std::string scheme = lowered(uri.scheme());
    const std::string host = lowered(uri.host());
    // An address carrying user information is refused whatever its scheme.
    if (host.empty() || !uri.user_info().empty())
    {
        return false;
    }
    if (scheme == "https")
    {
        return true;
    }
    // Plain http is left to the loopback names, with the IPv6 form accepted with or without
    // brackets. Scheme and host were lowered above, so "HTTP" with "LocalHost" passes too.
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
    // Borrows the range check of the const overload. Casting the const away is valid because this
    // overload runs on an object that is not const.
    return const_cast<EnvironmentSettings&>(std::as_const(*this).environment(environment));
}

const std::string& ServiceSettings::webSiteBase(WebPage page) const
{
    // at() throws std::out_of_range for a page without a slot.
    return webSites_.at(indexOf(page));
}

void ServiceSettings::setWebSiteBase(WebPage page, std::string base)
{
    webSites_.at(indexOf(page)) = std::move(base);
}

std::string ServiceSettings::webPageUrl(WebPage page) const
{
    std::string base = webSiteBase(page);
    if (base.empty())
    {
        return {};
    }
    // The paths begin with "/", so trailing slashes are removed to avoid doubling them: a base
    // ending in "//" still yields one slash before "pages/privacy". For the registration page,
    // whose path is "/", the result ends in exactly one slash.
    while (!base.empty() && base.back() == '/')
    {
        base.pop_back();
    }
    return base + webPages.at(indexOf(page)).path;
}

} // namespace kvex::connect
