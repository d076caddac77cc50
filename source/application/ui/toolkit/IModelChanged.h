#pragma once

#include "application/support/Signal.h"

namespace kvex::sevo::ui
{

// A list model whose rows can change: `modelChanged` fires whenever they changed in number or
// content, and the list view refreshes its rows.
class IModelChanged
{
public:
    virtual ~IModelChanged() = default;

    Signal<> modelChanged;
};

} // namespace kvex::sevo::ui
