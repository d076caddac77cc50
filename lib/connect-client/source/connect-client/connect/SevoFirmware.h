#pragma once

#include "connect-client/connect/ServiceSettings.h"

#include <cpprest/json.h>

#include <exception>
#include <functional>
#include <string>

namespace kvex::connect::sevo
{

// Asks the product API which firmware versions an amplifier family should run. Needs no sign-in.
class SevoFirmware
{
public:
    using Callback =
        std::function<void(std::exception_ptr, std::string minFirmware, std::string maxFirmware)>;

    // Reads the service settings file.
    explicit SevoFirmware(int environment);
    SevoFirmware(int environment, const ServiceSettings& settings);

    // Throws when the request cannot be made at all; otherwise the callback runs once.
    void firmwareRange(std::string productFamily, std::string appVersion, Callback callback) const;

    static web::json::value firmwareRequestBody(const std::string& productFamily,
                                                const std::string& appVersion);

private:
    std::string baseUri_;
    std::string firmwarePath_ = "/sevo/firmware/mobile";
};

struct FirmwareRange
{
    std::string minFirmware;
    std::string maxFirmware;
};

FirmwareRange parseFirmwareResult(const web::json::value& value);

} // namespace kvex::connect::sevo
