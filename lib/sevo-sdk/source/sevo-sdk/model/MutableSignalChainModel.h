#pragma once

#include "sevo-sdk/model/SignalChainModel.h"

namespace kvex::sevo::model
{

/// The editable form of a preset: the device model edits the chain and the metadata of its
/// working copies through it.
class MutableSignalChainModel : public SignalChainModel
{
public:
    MutableSignalChainModel();
    MutableSignalChainModel(const nlohmann::json& document, int32_t deviceFamily);
    explicit MutableSignalChainModel(const SignalChainModel& preset);
    MutableSignalChainModel(const MutableSignalChainModel& other);
    MutableSignalChainModel& operator=(const MutableSignalChainModel& other);
    MutableSignalChainModel(MutableSignalChainModel&& other) noexcept;
    MutableSignalChainModel& operator=(MutableSignalChainModel&& other) noexcept;
    ~MutableSignalChainModel() override;

    NodeModelChainer& nodeModelChainer() { return chain; }
    using SignalChainModel::nodeModelChainer;
    void setPresetInfo(const PresetInfo& presetInfo) { info = presetInfo; }
};

} // namespace kvex::sevo::model
