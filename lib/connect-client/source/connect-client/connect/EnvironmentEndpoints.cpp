/*
 * Picks the service addresses of a numbered environment out of ServiceSettings and builds full
 * endpoint URIs from them. The overloads without settings load them and hand over to the overloads
 * that take them, which do the lookup. The authorization and token endpoints both go through
 * joinUri, so slashes at the seam in configured addresses do not matter.
 */
#include "connect-client/connect/EnvironmentEndpoints.h"

#include <stdexcept>

namespace kvex::connect
{
namespace
{
bool isEnvironment(int environment)
{
    return environment >= 0 && environment < ServiceSettings::environmentCount;
}
} // namespace

EnvironmentEndpoints make_environment(int environment)
{
    // Checked before ServiceSettings::load(), so a bad number fails without loading anything.
    if (!isEnvironment(environment))
    {
        throw std::logic_error("corvane-connect: make_environment: cognito_base_uri: invalid environment");
    }
    return make_environment(environment, ServiceSettings::load());
}

EnvironmentEndpoints make_environment(int environment, const ServiceSettings& settings)
{
    // Checked again because callers can reach this overload directly, and the number selects the
    // settings entry below.
    if (!isEnvironment(environment))
    {
        throw std::logic_error("corvane-connect: make_environment: cognito_base_uri: invalid environment");
    }
    const EnvironmentSettings& values = settings.environment(environment);
    // The path members keep the defaults from their declaration; only the client id and the two
    // base addresses come from the settings.
    EnvironmentEndpoints endpoints;
    endpoints.clientId = values.clientId;
    endpoints.loginServiceBase = values.loginServiceBase;
    endpoints.accountApiBase = values.accountApiBase;
    return endpoints;
}

std::string sevoApiBaseUri(int environment)
{
    if (!isEnvironment(environment))
    {
        throw std::logic_error("Unknown environment type!");
    }
    return sevoApiBaseUri(environment, ServiceSettings::load());
}

std::string sevoApiBaseUri(int environment, const ServiceSettings& settings)
{
    if (!isEnvironment(environment))
    {
        throw std::logic_error("Unknown environment type!");
    }
    return settings.environment(environment).productApiBase;
}

// Strips every slash at the seam, then adds one: "a//" and "/b" give "a/b". An empty path leaves a
// trailing slash, "a/".
std::string joinUri(const std::string& base, const std::string& path)
{
    std::string left = base;
    while (!left.empty() && left.back() == '/')
    {
        left.pop_back();
    }
    size_t start = 0;
    while (start < path.size() && path[start] == '/')
    {
        ++start;
    }
    return left + "/" + path.substr(start);
}

std::string authorizationEndpoint(const EnvironmentEndpoints& endpoints)
{
    return joinUri(endpoints.loginServiceBase, endpoints.loginPath);
}

std::string tokenEndpoint(const EnvironmentEndpoints& endpoints)
{
    return joinUri(endpoints.loginServiceBase, endpoints.tokenPath);
}

} // namespace kvex::connect
