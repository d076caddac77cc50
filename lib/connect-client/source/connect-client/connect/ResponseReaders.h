#pragma once

#include "connect-client/connect/UserInfo.h"

#include <cpprest/http_msg.h>
#include <cpprest/json.h>

#include <cstdint>
#include <string>

namespace kvex::connect
{

// Sets target only when value is an object whose member is a JSON string.
void readStringMember(const web::json::value& value, const std::string& name, std::string& target);
// Sets target when the member is a JSON number: integers as unsigned 64-bit, fractions truncated.
void readUnsignedMember(const web::json::value& value, const std::string& name, std::uint64_t& target);

UserInfo parseUserInfo(const web::json::value& value);
std::string parseValidatedId(const web::json::value& value);

// Throws std::runtime_error "Request did not succeed. <code> <reason>" unless the status is expected.
void requireStatus(const web::http::http_response& response, web::http::status_code expected);

// The body as JSON: null without a Content-Type header; the library's error for a type that is
// not JSON.
pplx::task<web::json::value> readJsonBody(const web::http::http_response& response);

} // namespace kvex::connect
