/*
 * Finds the component the pointer describes and reports what changed since the step before. A step
 * tests the panel first, then searches around the remembered component, and walks the top-level
 * windows when that neighbourhood cannot be used. The remembered component is held weakly, so one
 * deleted between steps reads as null.
 */
#include "application/ui/toolkit/InfoTracker.h"

namespace kvex::sevo::ui
{
namespace
{
// Both keys must match the names that setInfoText writes.
const juce::Identifier infoTitleKey{"infoTitle"};
const juce::Identifier infoMessageKey{"infoMessage"};

bool containsScreenPoint(const juce::Component& component, juce::Point<int> screenPosition)
{
    // A null source tells JUCE that the point is in screen coordinates.
    return component.getLocalBounds().contains(component.getLocalPoint(nullptr, screenPosition));
}
} // namespace

bool hasInfoEntry(const juce::Component& component)
{
    const auto& properties = component.getProperties();
    return properties.contains(infoMessageKey) && properties.contains(infoTitleKey);
}

// The point is not checked against root's own bounds, so callers test that first.
juce::Component* findInfoComponent(juce::Component& root, juce::Point<int> point)
{
    for (int i = root.getNumChildComponents(); --i >= 0;)
    {
        juce::Component* child = root.getChildComponent(i);
        if (!child->isVisible())
        {
            continue;
        }
        const juce::Point<int> local = child->getLocalPoint(&root, point);
        if (child->getLocalBounds().contains(local))
        {
            // A child with no entry inside it does not end the loop: siblings behind it are still
            // tried, so a plain overlay does not hide an entry beneath.
            if (juce::Component* found = findInfoComponent(*child, local))
            {
                return found;
            }
        }
    }
    return hasInfoEntry(root) ? &root : nullptr;
}

std::vector<juce::Component*> InfoTracker::desktopWindows()
{
    // The desktop keeps its windows back to front.
    auto& desktop = juce::Desktop::getInstance();
    std::vector<juce::Component*> result;
    result.reserve(static_cast<size_t>(desktop.getNumComponents()));
    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        if (juce::Component* window = desktop.getComponent(i))
        {
            result.push_back(window);
        }
    }
    return result;
}

InfoTracker::InfoTracker(juce::Component& panelToSkip, WindowList windowList)
    : panel(panelToSkip)
    , windows(std::move(windowList))
{
}

InfoTracker::Step InfoTracker::step(juce::Point<int> screenPosition)
{
    if (containsScreenPoint(panel, screenPosition))
    {
        // Over the panel itself: its own texts, but the last element stays remembered.
        return {Outcome::defaults, {}, {}};
    }
    juce::Component* found = search(screenPosition);
    // Null equals null here, so a pointer that stays over nothing also counts as unchanged.
    if (found == current.get())
    {
        return {};
    }
    current = found;
    if (found == nullptr || !hasInfoEntry(*found))
    {
        return {Outcome::defaults, {}, {}};
    }
    const auto& properties = found->getProperties();
    return {Outcome::entry, properties[infoTitleKey].toString(), properties[infoMessageKey].toString()};
}

// The flag separates "looked and found nothing" from "could not look": null with searched true is
// final, while null with searched false sends search() on to the windows.
juce::Component* InfoTracker::searchNearCurrent(juce::Point<int> screenPosition, bool& searched) const
{
    searched = false;
    juce::Component* last = current.get();
    if (last == nullptr || !last->isVisible())
    {
        return nullptr;
    }
    juce::Component* parent = last->getParentComponent();
    // A parent that is itself top-level is left to the window walk, which tries the windows from
    // front to back.
    if (parent == nullptr || !parent->isVisible() || parent->getParentComponent() == nullptr)
    {
        return nullptr;
    }
    const juce::Point<int> local = parent->getLocalPoint(nullptr, screenPosition);
    if (!parent->getLocalBounds().contains(local))
    {
        return nullptr;
    }
    searched = true;
    return findInfoComponent(*parent, local);
}

juce::Component* InfoTracker::search(juce::Point<int> screenPosition) const
{
    // Most steps find the pointer where it was: search the last element's neighbourhood first.
    bool searched = false;
    juce::Component* near = searchNearCurrent(screenPosition, searched);
    if (searched)
    {
        return near;
    }
    for (juce::Component* window : windows())
    {
        if (window->isVisible() && containsScreenPoint(*window, screenPosition))
        {
            // A window without an entry under the pointer gives the one behind it a turn.
            if (juce::Component* found =
                    findInfoComponent(*window, window->getLocalPoint(nullptr, screenPosition)))
            {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace kvex::sevo::ui
