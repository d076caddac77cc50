/*
 * Constructors that leave all the work to SignalChainModel.
 */
#include "model/MutableSignalChainModel.h"

namespace kvex::sevo::model
{

MutableSignalChainModel::MutableSignalChainModel() = default;

MutableSignalChainModel::MutableSignalChainModel(const nlohmann::json& document, int32_t deviceFamily)
    : SignalChainModel(document, deviceFamily)
{
}

// A plain base copy, not a clone: parameter objects stay shared with the source preset.
MutableSignalChainModel::MutableSignalChainModel(const SignalChainModel& preset)
    : SignalChainModel(preset)
{
}

MutableSignalChainModel::~MutableSignalChainModel() = default;

} // namespace kvex::sevo::model
