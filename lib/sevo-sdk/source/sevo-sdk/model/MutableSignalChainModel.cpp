/*
 * Builds the editable preset by default, from a parsed document with its family, or from an
 * existing preset. It adds no fields of its own, so each copy or move concerns just the
 * SignalChainModel part.
 */
#include "sevo-sdk/model/MutableSignalChainModel.h"

namespace kvex::sevo::model
{

MutableSignalChainModel::MutableSignalChainModel() = default;

MutableSignalChainModel::MutableSignalChainModel(const nlohmann::json& document, int32_t deviceFamily)
    : SignalChainModel(document, deviceFamily)
{
}

MutableSignalChainModel::MutableSignalChainModel(const SignalChainModel& preset)
    : SignalChainModel(preset)
{
}

MutableSignalChainModel::MutableSignalChainModel(const MutableSignalChainModel& other) = default;

MutableSignalChainModel& MutableSignalChainModel::operator=(const MutableSignalChainModel& other) = default;

// noexcept lets std::vector move its elements when it grows instead of copying whole presets.
MutableSignalChainModel::MutableSignalChainModel(MutableSignalChainModel&& other) noexcept = default;

MutableSignalChainModel&
MutableSignalChainModel::operator=(MutableSignalChainModel&& other) noexcept = default;

MutableSignalChainModel::~MutableSignalChainModel() = default;

} // namespace kvex::sevo::model
