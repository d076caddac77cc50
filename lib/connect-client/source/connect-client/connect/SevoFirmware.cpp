/*
 * Posts a request for a firmware range to the product API and hands the minimum and maximum
 * version to a callback. Problems found before sending are thrown at the caller, while failures of
 * the request, its status or its JSON reach the callback as an exception. The chain captures the
 * callback but not the object, so a SevoFirmware may go away while its request is running.
 */
#include "connect-client/connect/SevoFirmware.h"

#include "connect-client/connect/EnvironmentEndpoints.h"
#include "connect-client/connect/ResponseReaders.h"

#include <cpprest/http_client.h>

#include <stdexcept>

namespace kvex::connect::sevo
{

SevoFirmware::SevoFirmware(int environment)
    : baseUri_(sevoApiBaseUri(environment))
{
}

SevoFirmware::SevoFirmware(int environment, const ServiceSettings& settings)
    : baseUri_(sevoApiBaseUri(environment, settings))
{
}

// Platform and app name are fixed; the family and the version come from the caller.
web::json::value SevoFirmware::firmwareRequestBody(const std::string& productFamily,
                                                   const std::string& appVersion)
{
    web::json::value body = web::json::value::object();
    body["product-family"] = web::json::value::string(productFamily);
    body["platform"] = web::json::value::string("desktop");
    body["app-name"] = web::json::value::string("sevo");
    body["app-version"] = web::json::value::string(appVersion);
    return body;
}

void SevoFirmware::firmwareRange(std::string productFamily, std::string appVersion, Callback callback) const
{
    if (baseUri_.empty())
    {
        throw std::runtime_error("corvane-connect: no product API address is configured");
    }
    // The converted text is dropped; the calls matter because they throw on malformed UTF-8, which
    // stops such input before anything is sent.
    utility::conversions::utf8_to_utf16(productFamily);
    utility::conversions::utf8_to_utf16(appVersion);
    const web::json::value body = firmwareRequestBody(productFamily, appVersion);
    web::http::client::http_client client(baseUri_);
    client.request(web::http::methods::POST, firmwarePath_, body)
        .then(
            [](const web::http::http_response& response)
            {
                requireStatus(response, web::http::status_codes::OK);
                return readJsonBody(response);
            })
        .then([](const web::json::value& json) { return parseFirmwareResult(json); })
        .then(
            [callback = std::move(callback)](pplx::task<FirmwareRange> done)
            {
                try
                {
                    FirmwareRange range = done.get();
                    callback(nullptr, std::move(range.minFirmware), std::move(range.maxFirmware));
                }
                catch (...)
                {
                    // Both versions are empty on failure, so the callback has to look at the
                    // exception first.
                    callback(std::current_exception(), std::string(), std::string());
                }
            });
}

FirmwareRange parseFirmwareResult(const web::json::value& value)
{
    FirmwareRange range;
    readStringMember(value, "min-firmware", range.minFirmware);
    readStringMember(value, "max-firmware", range.maxFirmware);
    return range;
}

} // namespace kvex::connect::sevo
