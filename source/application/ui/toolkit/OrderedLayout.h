#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kvex::sevo::ui
{

// An ordered list of children (not owned) that subclasses lay out. A child deleted first drops out
// of the list by itself.
class OrderedLayout : public juce::Component
{
public:
    // Adds the component as a visible child on top and at the end of the list.
    void add(juce::Component& component);
    // Empties the list and removes every child.
    void clear();

    // The children in the order they were added, those deleted since left out.
    std::vector<juce::Component*> orderedChildren() const;

protected:
    std::vector<juce::Component::SafePointer<juce::Component>> children;
};

} // namespace kvex::sevo::ui
