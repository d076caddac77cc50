#pragma once

#include <cpprest/json.h>
#include <cpprest/oauth2.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kvex::connect
{

using FormFields = std::vector<std::pair<std::string, std::string>>;
using TokenResponseHook = std::function<void(web::json::value&)>;

// "name=value&..." with every name and value percent-encoded, in the given order.
std::string encodeForm(const FormFields& fields);

// The JSON text with the values of "access_token", "refresh_token" and "id_token" replaced, so that
// error texts never carry a token.
std::string redactedTokens(const web::json::value& json);

// The token of a token response; throws oauth2_exception with the redacted JSON in its text.
web::http::oauth2::experimental::oauth2_token parseTokenResponse(const web::json::value& json);

// POSTs the form to the token endpoint (no Authorization header), hands the JSON body to the hook
// whatever the status, then takes the token from it.
pplx::task<web::http::oauth2::experimental::oauth2_token>
requestToken(const std::string& endpoint, const FormFields& fields, TokenResponseHook hook);

} // namespace kvex::connect
