/*
 * Keeps an ordered list of items and builds a new flex box from it at each layout. It listens to
 * the added components, so showing or hiding a collapsible one lays the rest out again, and a
 * deleted one leaves the list. Adding or clearing items does not itself run a layout; the
 * arrangement follows at the next resized().
 */
#include "application/ui/toolkit/LinearLayout.h"

#include <algorithm>

namespace kvex::sevo::ui
{

namespace
{

bool isRow(juce::FlexBox::Direction direction)
{
    return direction == juce::FlexBox::Direction::row || direction == juce::FlexBox::Direction::rowReverse;
}

} // namespace

LinearLayout::LinearLayout()
{
    // Ends with the layout's own member.
    trailingStretch.connect([this](const bool&) { resized(); });
}

LinearLayout::~LinearLayout()
{
    // The components can outlive the layout, so its listener has to come off them. Pointers to
    // components already deleted read as null and are skipped.
    for (auto& item : items)
    {
        if (auto* component = item.component.getComponent())
            component->removeComponentListener(this);
    }
}

void LinearLayout::add(juce::Component& component, int size, bool collapseWhenHidden)
{
    addAndMakeVisible(component);
    component.addComponentListener(this);
    items.push_back(Item{collapseWhenHidden, size, &component, false});
}

void LinearLayout::addSpace(int size)
{
    items.push_back(Item{false, size, nullptr, true});
}

void LinearLayout::clear()
{
    for (auto& item : items)
    {
        if (auto* component = item.component.getComponent())
            component->removeComponentListener(this);
    }
    items.clear();
    removeAllChildren();
}

void LinearLayout::resized()
{
    const bool row = isRow(direction.value);
    const auto cross = static_cast<float>(row ? getHeight() : getWidth());

    juce::FlexBox box;
    box.flexDirection = direction.value;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignContent = juce::FlexBox::AlignContent::flexStart;
    box.alignItems = juce::FlexBox::AlignItems::flexStart;
    box.justifyContent = juce::FlexBox::JustifyContent::center;

    for (const auto& item : items)
    {
        auto* component = item.component.getComponent();
        // A space has no component either, so it is exempt from the null test. A hidden item
        // without the collapse flag stays in the box and keeps its extent.
        if (!item.isSpace && (component == nullptr || (!component->isVisible() && item.collapseWhenHidden)))
            continue;
        juce::FlexItem flexItem = component != nullptr ? juce::FlexItem(*component) : juce::FlexItem();
        // With shrinking off, fixed extents hold even when their sum exceeds the space.
        flexItem.flexShrink = 0.0f;
        const auto main = static_cast<float>(item.size);
        if (row)
        {
            flexItem.height = flexItem.minHeight = flexItem.maxHeight = cross;
            if (item.size == stretch)
                flexItem.flexGrow = 1.0f;
            else
                flexItem.width = flexItem.minWidth = flexItem.maxWidth = main;
        }
        else
        {
            flexItem.width = flexItem.minWidth = flexItem.maxWidth = cross;
            if (item.size == stretch)
                flexItem.flexGrow = 1.0f;
            else
                flexItem.height = flexItem.minHeight = flexItem.maxHeight = main;
        }
        box.items.add(flexItem);
    }
    // The flexible space uses up the free length, which leaves nothing to centre: in a row 300
    // wide, a single item of 100 starts at 0 instead of 100.
    if (trailingStretch.value)
        box.items.add(juce::FlexItem().withFlex(1.0f));

    box.performLayout(getLocalBounds());
}

void LinearLayout::componentVisibilityChanged(juce::Component& component)
{
    // Hiding a non-collapsible item changes no extents, so it needs no new layout.
    const bool collapsible = std::any_of(items.begin(), items.end(),
                                         [&component](const Item& item)
                                         { return item.component == &component && item.collapseWhenHidden; });
    if (collapsible)
        resized();
}

void LinearLayout::componentBeingDeleted(juce::Component& component)
{
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&component](const Item& item)
                               { return !item.isSpace && item.component == &component; }),
                items.end());
}

} // namespace kvex::sevo::ui
