/*
 * Keeps children in the order they were added, as safe pointers beside JUCE's own child list.
 */
#include "application/ui/toolkit/OrderedLayout.h"

namespace kvex::sevo::ui
{

void OrderedLayout::add(juce::Component& component)
{
    addAndMakeVisible(component);
    children.emplace_back(&component);
}

void OrderedLayout::clear()
{
    // Both lists must be emptied together; the components are detached, not deleted.
    children.clear();
    removeAllChildren();
}

std::vector<juce::Component*> OrderedLayout::orderedChildren() const
{
    std::vector<juce::Component*> live;
    live.reserve(children.size());
    for (const auto& child : children)
    {
        if (auto* component = child.getComponent())
            live.push_back(component);
    }
    return live;
}

} // namespace kvex::sevo::ui
