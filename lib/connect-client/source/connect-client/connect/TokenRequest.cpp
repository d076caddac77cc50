/*
 * Gets an OAuth 2 token by posting a form to a token endpoint and checking the JSON answer.
 * requestToken encodes the fields, sends them, lets the hook see and change the answer, and then
 * passes it to parseTokenResponse. Error texts that quote the answer take it from redactedTokens.
 */
#include "connect-client/connect/TokenRequest.h"

#include <cpprest/http_client.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace kvex::connect
{
namespace oauth2 = web::http::oauth2::experimental;

namespace
{
bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal would otherwise read past a shorter b. The
    // characters are taken as unsigned because std::tolower is undefined for negative values.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// An integer as it is, a fraction cut toward zero; a number beyond the 64-bit range is clamped to
// it, since converting it as it is would be undefined (the answer comes from outside).
std::int64_t lifetimeOf(const web::json::number& number)
{
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    if (number.is_integral())
    {
        // An integer that does not fit is a positive one above the signed range:
        // 9223372036854775808 becomes 9223372036854775807.
        return number.is_int64() ? number.to_int64() : most;
    }
    const double seconds = std::trunc(number.to_double());
    // NaN compares false with both limits below and would otherwise reach the cast.
    if (std::isnan(seconds))
    {
        return 0;
    }
    // As a double the upper limit rounds up to 2^63, which no longer fits the integer type, so
    // equality has to be clamped too.
    if (seconds >= static_cast<double>(most))
    {
        return most;
    }
    if (seconds <= static_cast<double>(least))
    {
        return least;
    }
    return static_cast<std::int64_t>(seconds);
}

// A missing member, or one that is neither number nor string, counts as no stated lifetime. A
// string has to be an integer throughout: "3600" gives 3600, but for "3600s" the parser stops
// after 4 of 5 characters and the answer is rejected.
std::int64_t expiresIn(const web::json::value& json)
{
    if (!json.has_field("expires_in"))
    {
        return oauth2::oauth2_token::undefined_expiration;
    }
    const web::json::value& value = json.at("expires_in");
    if (value.is_number())
    {
        return lifetimeOf(value.as_number());
    }
    if (value.is_string())
    {
        const std::string& text = value.as_string();
        size_t used = 0;
        // Text without digits or beyond the 64-bit range makes stoll throw; the empty handler lets
        // both fall through to the exception below. A string that is too large is thus refused,
        // while a number that is too large is clamped.
        try
        {
            const long long parsed = std::stoll(text, &used);
            if (used == text.size())
            {
                return parsed;
            }
        }
        catch (const std::exception&)
        {
        }
        throw oauth2::oauth2_exception("response json contains an 'expires_in' that is not an integer: " +
                                       redactedTokens(json));
    }
    return oauth2::oauth2_token::undefined_expiration;
}
} // namespace

// The fields ("scope", "a b") and ("x", "1") give "scope=a%20b&x=1"; no fields give an empty body.
std::string encodeForm(const FormFields& fields)
{
    std::string body;
    for (const auto& [name, value] : fields)
    {
        body += (body.empty() ? "" : "&") + web::uri::encode_data_string(name) + "=" +
                web::uri::encode_data_string(value);
    }
    return body;
}

std::string redactedTokens(const web::json::value& json)
{
    // Works on a copy, so the caller's JSON keeps its tokens.
    web::json::value copy = json;
    if (copy.is_object())
    {
        // Every member, not the first of a name: an answer may repeat a key, and the JSON reader keeps
        // each copy.
        for (auto& member : copy.as_object())
        {
            if (member.first == "access_token" || member.first == "refresh_token" ||
                member.first == "id_token")
            {
                member.second = web::json::value::string("<redacted>");
            }
        }
    }
    return copy.serialize();
}

oauth2::oauth2_token parseTokenResponse(const web::json::value& json)
{
    if (!json.is_object() || !json.has_field("access_token") || !json.at("access_token").is_string())
    {
        throw oauth2::oauth2_exception("response json contains no 'access_token': " + redactedTokens(json));
    }
    oauth2::oauth2_token token(json.at("access_token").as_string());
    if (json.has_field("token_type") && json.at("token_type").is_string())
    {
        // "Bearer" and "bearer" both pass, and the token keeps the spelling of the answer; an
        // answer without a type is taken as bearer.
        if (!equalsIgnoringCase(json.at("token_type").as_string(), "bearer"))
        {
            throw oauth2::oauth2_exception(
                "only 'token_type=bearer' access tokens are currently supported: " + redactedTokens(json));
        }
        token.set_token_type(json.at("token_type").as_string());
    }
    else
    {
        token.set_token_type("bearer");
    }
    if (json.has_field("refresh_token") && json.at("refresh_token").is_string())
    {
        token.set_refresh_token(json.at("refresh_token").as_string());
    }
    token.set_expires_in(expiresIn(json));
    if (json.has_field("scope") && json.at("scope").is_string())
    {
        token.set_scope(json.at("scope").as_string());
    }
    return token;
}

pplx::task<oauth2::oauth2_token> requestToken(const std::string& endpoint, const FormFields& fields,
                                              TokenResponseHook hook)
{
    web::http::http_request request(web::http::methods::POST);
    request.set_body(encodeForm(fields), "application/x-www-form-urlencoded");
    web::http::client::http_client client(endpoint);
    return client.request(request)
        .then([](const web::http::http_response& response) { return response.extract_json(); })
        .then(
            [hook = std::move(hook)](web::json::value json)
            {
                // The hook runs before parsing, so it sees answers that the parser then rejects,
                // and its changes affect the token. If it throws, the returned task fails.
                hook(json);
                return parseTokenResponse(json);
            });
}

} // namespace kvex::connect
