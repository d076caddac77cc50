#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// A controller bound to one view by a weak reference: the view may go first.
template <typename View>
class ComponentController
{
public:
    virtual ~ComponentController() = default;

    virtual void connectModel() {}
    virtual void viewShown() {}
    virtual void componentChanged() {}

    virtual void setComponent(juce::Component::SafePointer<View> view)
    {
        component = view;
        componentChanged();
    }

    View* getComponent() const { return component.getComponent(); }

protected:
    juce::Component::SafePointer<View> component;
};

} // namespace kvex::sevo::ui
