#pragma once

#include <cpprest/base_uri.h>

#include <map>
#include <optional>
#include <string>

namespace kvex::connect
{

// Name/value pairs of a redirect query: split at "&" (at ";" only where no later "&" follows),
// pairs without "=" ignored, a later pair replacing an earlier one, values left undecoded.
std::map<std::string, std::string> splitRedirectQuery(const std::string& query);

// "+" as blank, then percent escapes decoded; a malformed escape throws web::uri_exception.
std::string decodeQueryText(const std::string& text);

// The user-facing text of a sign-in the login service refused.
std::string composeLoginError(const std::string& error, const std::string& description);

// The text for the "error" and "error_description" parameters of a redirect, if it has any.
std::optional<std::string> describeAuthError(const web::uri& uri);

} // namespace kvex::connect
