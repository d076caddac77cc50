#pragma once

#include "sevo-sdk/model/GlobalSettingsModel.h"

namespace kvex::sevo::model
{

/// The form in which the device model changes the settings.
class MutableGlobalSettingsModel : public GlobalSettingsModel
{
public:
    explicit MutableGlobalSettingsModel(const GlobalSettingsModel& settings);
    ~MutableGlobalSettingsModel() override = default;

    void setUsbGain(float usbGain);
    void setQASlots(std::vector<uint64_t> qaSlots);
};

} // namespace kvex::sevo::model
