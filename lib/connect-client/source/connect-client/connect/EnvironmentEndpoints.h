#pragma once

#include "connect-client/connect/ServiceSettings.h"

#include <string>

namespace kvex::connect
{

// The login-service and account-API endpoints of one service environment.
struct EnvironmentEndpoints
{
    std::string clientId;
    std::string loginServiceBase;
    std::string loginPath = "login";
    std::string tokenPath = "oauth2/token";
    std::string userInfoPath = "oauth2/userInfo";
    std::string logoutPath = "logout";
    std::string accountApiBase;
    std::string validatePath = "tokens/validate";
};

// Throw std::logic_error for an environment other than 0, 1 or 2.
EnvironmentEndpoints make_environment(int environment);
EnvironmentEndpoints make_environment(int environment, const ServiceSettings& settings);
std::string sevoApiBaseUri(int environment);
std::string sevoApiBaseUri(int environment, const ServiceSettings& settings);

// base and path joined by exactly one "/".
std::string joinUri(const std::string& base, const std::string& path);
std::string authorizationEndpoint(const EnvironmentEndpoints& endpoints);
std::string tokenEndpoint(const EnvironmentEndpoints& endpoints);

} // namespace kvex::connect
