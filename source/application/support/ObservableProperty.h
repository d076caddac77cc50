#pragma once

#include "application/support/Signal.h"

#include <functional>
#include <utility>

namespace kvex::sevo::ui
{

// A publicly readable value with a change signal. `set` emits only when the value differs, and the
// slots receive the stored value: a slot that sets the property again runs that nested emission to
// completion, and the slots after it see the newer value.
template <typename T>
class ObservableProperty
{
public:
    Signal<const T&> changed;
    T value;

    ObservableProperty()
        : value()
    {
    }

    explicit ObservableProperty(T initial)
        : value(std::move(initial))
    {
    }

    ObservableProperty(const ObservableProperty&) = delete;
    ObservableProperty& operator=(const ObservableProperty&) = delete;

    void set(const T& newValue)
    {
        if (value == newValue)
            return;
        value = newValue;
        changed.emit(value); // may destroy this property: nothing after it
    }

    SignalConnection connect(std::function<void(const T&)> slot) { return changed.connect(std::move(slot)); }
};

} // namespace kvex::sevo::ui
