#pragma once

#include "application/support/ObservableProperty.h"

namespace kvex::sevo::ui
{

// A list model whose rows can be shown editable: a row is editable while `editMode` is true and
// either query answers true for it.
class IModelEditable
{
public:
    IModelEditable() = default;
    IModelEditable(const IModelEditable&) = delete;
    IModelEditable& operator=(const IModelEditable&) = delete;
    virtual ~IModelEditable() = default;

    ObservableProperty<bool> editMode{false};

    virtual bool isRowEditable(int row);
    virtual bool isRowEditableSecondary(int row);
    // Called with each new value of `editMode`; by default the rows are refreshed (`modelChanged`
    // when the model also has one).
    virtual void editModeChanged(bool editing);
};

} // namespace kvex::sevo::ui
