/*
 * Supplies the defaults of an editable list model, with no row editable.
 */
#include "application/ui/toolkit/IModelEditable.h"

#include "application/ui/toolkit/IModelChanged.h"

namespace kvex::sevo::ui
{

bool IModelEditable::isRowEditable(int)
{
    return false;
}

bool IModelEditable::isRowEditableSecondary(int)
{
    return false;
}

void IModelEditable::editModeChanged(bool)
{
    // The two interfaces are unrelated; a model without the other emits nothing.
    if (auto* changed = dynamic_cast<IModelChanged*>(this))
        changed->modelChanged.emit();
}

} // namespace kvex::sevo::ui
