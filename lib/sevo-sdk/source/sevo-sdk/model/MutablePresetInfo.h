#pragma once

#include "sevo-sdk/model/PresetInfo.h"

namespace kvex::sevo::model
{

/// The form of PresetInfo in which a caller replaces the name.
class MutablePresetInfo : public PresetInfo
{
public:
    MutablePresetInfo();
    explicit MutablePresetInfo(const PresetInfo& info);
    ~MutablePresetInfo() override;

    void setPresetName(std::unique_ptr<interface::PresetName> name);
};

} // namespace kvex::sevo::model
