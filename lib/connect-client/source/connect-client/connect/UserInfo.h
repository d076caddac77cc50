#pragma once

#include <string>

namespace kvex::connect
{

// The signed-in account; after a completed sign-in username holds the validated account id.
struct UserInfo
{
    std::string countryCode;
    std::string email;
    bool emailVerified = false;
    std::string familyName;
    std::string givenName;
    std::string sub;
    std::string username;
};

} // namespace kvex::connect
