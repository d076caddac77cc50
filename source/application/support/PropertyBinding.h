#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/SignalConnection.h"

#include <vector>

namespace kvex::sevo::ui
{

// Each binding returns the handles it made. A caller that keeps none leaves the binding in force
// for the life of the source property; one whose target may go first keeps them in a
// ScopedConnectionList.

// The target takes the source's value now and follows every change. Two calls with the arguments
// swapped bind both ways; the equality test of `set` ends the echo.
template <typename T>
std::vector<SignalConnection> bindProperty(ObservableProperty<T>& source, ObservableProperty<T>& target)
{
    target.set(source.value);
    return {source.connect([&target](const T& value) { target.set(value); })};
}

} // namespace kvex::sevo::ui
