#pragma once

#include "sevo-sdk/model/SignalChainModel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvex::sevo::model
{

/// The built-in factory presets of one QZ family, parsed, together with the exact texts they
/// were read from (auditioning sends the text unchanged).
class FactoryPresetsModel
{
public:
    FactoryPresetsModel();
    FactoryPresetsModel(const FactoryPresetsModel&) = delete;
    FactoryPresetsModel& operator=(const FactoryPresetsModel&) = delete;
    ~FactoryPresetsModel();

    /// Parses one preset document for the family and keeps it with its text. On any failure
    /// nothing is added.
    void addPreset(std::string_view text, int32_t deviceFamily);

    const std::vector<SignalChainModel>& signalChainModels() const { return presets; }
    size_t size() const { return presets.size(); }
    const SignalChainModel& signalChainModelForIndex(size_t index) const;
    const std::string& jsonForIndex(size_t index) const;

private:
    std::vector<SignalChainModel> presets;
    std::vector<std::string> presetJsons;
};

} // namespace kvex::sevo::model
