/*
 * Builds the editable list empty or from a plain PresetListModel; it adds no fields, so copying
 * and assigning involve just the base part.
 */
#include "sevo-sdk/model/MutablePresetListModel.h"

namespace kvex::sevo::model
{

MutablePresetListModel::MutablePresetListModel() = default;

MutablePresetListModel::MutablePresetListModel(const PresetListModel& list)
    : PresetListModel(list)
{
}

MutablePresetListModel::MutablePresetListModel(const MutablePresetListModel& other) = default;

MutablePresetListModel& MutablePresetListModel::operator=(const MutablePresetListModel& other) = default;

MutablePresetListModel::~MutablePresetListModel() = default;

} // namespace kvex::sevo::model
