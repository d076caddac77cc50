#pragma once

#include "sevo-sdk/model/PresetListModel.h"

namespace kvex::sevo::model
{

/// The editable form of a preset list, as its owner keeps it.
class MutablePresetListModel : public PresetListModel
{
public:
    MutablePresetListModel();
    explicit MutablePresetListModel(const PresetListModel& list);
    MutablePresetListModel(const MutablePresetListModel& other);
    MutablePresetListModel& operator=(const MutablePresetListModel& other);
    virtual ~MutablePresetListModel();
};

} // namespace kvex::sevo::model
