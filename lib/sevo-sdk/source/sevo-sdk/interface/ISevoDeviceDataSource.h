/*
 * Read-only interface to the limits, factory presets and DSP units of an amplifier line, which the
 * commands and their callers go by.
 */
#pragma once

#include "sevo-sdk/model/DSPUnitItemModel.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kvex::sevo::model
{
// A declaration is enough, as the interface only returns a reference.
class FactoryPresetsModel;
}

namespace kvex::sevo::interface
{

/// The fixed facts of the connected amplifier's line.
class ISevoDeviceDataSource
{
public:
    virtual ~ISevoDeviceDataSource() = default;

    // SevoDeviceBase::loadNextPreset and loadPreviousPreset wrap around at this count.
    virtual std::size_t presetCount() const = 0;
    // SevoDeviceBase throws std::runtime_error from its factoryPresets while it has no such model.
    virtual const model::FactoryPresetsModel& factoryPresets() const = 0;
    virtual std::size_t presetNameLength() const = 0;
    virtual std::string presetNameCharacters() const = 0;
    virtual std::string defaultAmpDspUnitId() const = 0;
    virtual std::vector<model::DSPUnitItemModel>
    dspUnitsForCategory(const std::string& categoryName) const = 0;
    virtual bool supportsReplaceNode(const std::string& nodeId) const = 0;
    virtual bool isNotAmpCategory(const std::string& categoryName) const = 0;
    virtual bool supportsDeleteNode(const std::string& nodeId) const = 0;
    virtual std::size_t qaSlotCount() const = 0;
};

} // namespace kvex::sevo::interface
