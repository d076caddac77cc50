/*
 * Reads the service's JSON answers without trusting their shape. The two member readers leave
 * their target untouched when a member is missing or of another type, so parseUserInfo returns
 * defaults for whatever it cannot find. parseValidatedId and requireStatus throw instead, because
 * their callers have nothing to go on without the value or the status.
 */
#include "connect-client/connect/ResponseReaders.h"

#include <limits>
#include <stdexcept>

namespace kvex::connect
{

void readStringMember(const web::json::value& value, const std::string& name, std::string& target)
{
    if (!value.is_object() || !value.has_field(name))
    {
        return;
    }
    const web::json::value& member = value.at(name);
    if (member.is_string())
    {
        target = member.as_string();
    }
}

void readUnsignedMember(const web::json::value& value, const std::string& name, std::uint64_t& target)
{
    if (!value.is_object() || !value.has_field(name) || !value.at(name).is_number())
    {
        return;
    }
    const web::json::number& number = value.at(name).as_number();
    if (number.is_integral())
    {
        target = number.is_uint64() ? number.to_uint64() : static_cast<std::uint64_t>(number.to_int64());
        return;
    }
    // Out-of-range fractions would be undefined when converted; they are clamped instead.
    const double d = number.to_double();
    // Written as a negation so that NaN ends up here along with zero and negative fractions. The
    // limit below becomes 2^64 as a double, so the final cast sees just values under 2^64: 3.9
    // gives 3, -2.5 gives 0 and 1e30 gives the maximum.
    if (!(d > 0))
    {
        target = 0;
    }
    else if (d >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()))
    {
        target = std::numeric_limits<std::uint64_t>::max();
    }
    else
    {
        target = static_cast<std::uint64_t>(d);
    }
}

UserInfo parseUserInfo(const web::json::value& value)
{
    UserInfo info;
    readStringMember(value, "custom:country_code", info.countryCode);
    readStringMember(value, "email", info.email);
    // The flag is accepted as a JSON string or a boolean. For a string only the exact text "true"
    // counts, so "True" gives false; any other type keeps the default of UserInfo.
    if (value.is_object() && value.has_field("email_verified"))
    {
        const web::json::value& verified = value.at("email_verified");
        if (verified.is_string())
        {
            info.emailVerified = verified.as_string() == "true";
        }
        else if (verified.is_boolean())
        {
            info.emailVerified = verified.as_bool();
        }
    }
    readStringMember(value, "family_name", info.familyName);
    readStringMember(value, "given_name", info.givenName);
    readStringMember(value, "sub", info.sub);
    readStringMember(value, "username", info.username);
    return info;
}

std::string parseValidatedId(const web::json::value& value)
{
    if (value.is_object() && value.has_field("data"))
    {
        const web::json::value& data = value.at("data");
        // Each level is checked before it is entered, so a wrong shape anywhere leads to the one
        // exception below and not to a library error.
        if (data.is_object() && data.has_field("id") && data.at("id").is_string())
        {
            return data.at("id").as_string();
        }
    }
    throw std::runtime_error("/data/id field could not be located in validation response");
}

void requireStatus(const web::http::http_response& response, web::http::status_code expected)
{
    // The match is exact: a 201 throws where 200 is expected, although both report success.
    if (response.status_code() != expected)
    {
        throw std::runtime_error("Request did not succeed. " + std::to_string(response.status_code()) + " " +
                                 response.reason_phrase());
    }
}

pplx::task<web::json::value> readJsonBody(const web::http::http_response& response)
{
    if (!response.headers().has(web::http::header_names::content_type))
    {
        // The null value suits the readers above: parseUserInfo makes a default UserInfo of it and
        // parseValidatedId throws.
        return pplx::task_from_result(web::json::value::null());
    }
    return response.extract_json();
}

} // namespace kvex::connect
