#pragma once

#include "application/ui/toolkit/CorvaneComponent.h"

#include <functional>

namespace kvex::sevo::ui
{

// An invisible layer (with the default transparent background) that takes the mouse presses and
// releases of the area it covers and hands them to its callbacks.
class InterceptorComponent : public CorvaneComponent
{
public:
    std::function<void(const juce::MouseEvent&)> onMouseUp;
    std::function<void(const juce::MouseEvent&)> onMouseDown;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
};

} // namespace kvex::sevo::ui
