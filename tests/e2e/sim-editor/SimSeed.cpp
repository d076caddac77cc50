#include "sim-editor/SimSeed.h"

#include "sim-editor/SimFirmwareImages.h"
#include "sim-editor/SimHarness.h"
#include "sim-editor/SimRequestLog.h"

#include "amp-sim/SimAmplifier.h"
#include "amp-sim/SimBus.h"
#include "amp-sim/UpdateModeDevice.h"
#include "application/model/Firmware.h"
#include "connect-client/connect/ServiceSettings.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

namespace kvex::sevo::test
{
namespace
{

bool isUpdateMode(std::uint16_t productId)
{
    using ampsim::UpdateModeDevice;
    return productId == UpdateModeDevice::kestrinCompactId || productId == UpdateModeDevice::kestrinStageId ||
           productId == UpdateModeDevice::dovraCompactId;
}

void writeServices(const nlohmann::json& services)
{
    const auto path = connect::ServiceSettings::defaultPath();
    if (path.empty())
        throw std::runtime_error("no configuration folder for the services file");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::trunc) << services.dump();
}

void seedAmplifier(ampsim::SimAmplifier& amplifier, const nlohmann::json& seed)
{
    if (const auto presets = seed.find("presets"); presets != seed.end())
        for (const auto& [slot, document] : presets->items())
            amplifier.setPreset(std::stoi(slot), document.get<std::string>());
    // The current preset is the current slot's document, as after the amplifier's own start.
    amplifier.setCurrent(seed.value("currentSlot", amplifier.currentSlot()), false);
    if (const auto gain = seed.find("usbGain"); gain != seed.end())
        amplifier.setUsbGain(gain->get<float>());
    if (const auto slots = seed.find("quickAccess"); slots != seed.end())
        amplifier.setQuickAccessSlots(slots->get<std::vector<std::uint32_t>>());
    if (const auto version = seed.find("firmwareVersion"); version != seed.end())
        amplifier.setFirmwareVersion(version->get<std::string>());
    if (const auto replies = seed.find("replies"); replies != seed.end())
        amplifier.setReplyMode(SimHarness::replyModeNamed(replies->get<std::string>()));
}

void applySeed(const nlohmann::json& seed)
{
    if (const auto services = seed.find("services"); services != seed.end())
        writeServices(*services);
    if (const auto folder = seed.find("firmwareImages"); folder != seed.end())
        ui::Firmware::setBuiltInImages(std::make_shared<const SimFirmwareImages>(folder->get<std::string>()));
    const auto devices = seed.find("devices");
    if (devices == seed.end())
        return;
    const auto attached = ampsim::SimBus::instance().attachedDevices();
    for (std::size_t index = 0; index < devices->size() && index < attached.size(); ++index)
        if (const auto amplifier = std::dynamic_pointer_cast<ampsim::SimAmplifier>(attached[index]))
            seedAmplifier(*amplifier, (*devices)[index]);
}

} // namespace

std::shared_ptr<ampsim::SimDevice> makeSimDevice(const std::string& spec)
{
    const auto productId = static_cast<std::uint16_t>(std::stoul(spec, nullptr, 0));
    if (isUpdateMode(productId))
        return std::make_shared<ampsim::UpdateModeDevice>(productId);
    auto amplifier = SimHarness::makeAmplifier(spec);
    countRequestsOf(*amplifier);
    return amplifier;
}

void applySeedFromEnvironment()
{
    const char* path = std::getenv("SEVO_SIM_SEED");
    if (path == nullptr || *path == '\0')
        return;
    try
    {
        std::ifstream stream(path);
        if (!stream)
            throw std::runtime_error("cannot open the file");
        applySeed(nlohmann::json::parse(stream));
    }
    catch (const std::exception& error)
    {
        std::cerr << "SEVO_SIM_SEED " << path << ": " << error.what() << '\n';
        std::exit(2);
    }
}

} // namespace kvex::sevo::test
