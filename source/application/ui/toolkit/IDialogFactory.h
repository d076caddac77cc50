#pragma once

#include "application/ui/toolkit/DialogComponent.h"
#include "application/ui/toolkit/DialogOptions.h"

#include <memory>

namespace kvex::sevo::ui
{

// Builds a prompt of the editor by its number: what a flow of one area needs of the dialog
// catalogue without knowing the dialogs themselves.
class IDialogFactory
{
public:
    virtual ~IDialogFactory() = default;

    // Empty for a type the catalogue does not know or cannot build now.
    virtual std::shared_ptr<DialogComponent> create(int type) = 0;
    virtual std::shared_ptr<DialogComponent> create(int type, DialogOptions& options) = 0;
};

} // namespace kvex::sevo::ui
