#pragma once

#include "application/support/ObservableProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kvex::sevo::ui
{

// A row or column of children (not owned) laid out with a flex box: each item has a fixed extent
// along the direction, or −1 to share the free space, and the full extent across it. A child
// deleted before the layout leaves it.
class LinearLayout : public juce::Component, private juce::ComponentListener
{
public:
    static constexpr int stretch = -1;

    LinearLayout();
    ~LinearLayout() override;

    LinearLayout(const LinearLayout&) = delete;
    LinearLayout& operator=(const LinearLayout&) = delete;

    // Adds the component as a visible child on top. A hidden child of a collapsible item gives up
    // its space; one of a non-collapsible item leaves a gap.
    void add(juce::Component& component, int size = stretch, bool collapseWhenHidden = false);
    // A gap of the given extent (−1: a share of the free space).
    void addSpace(int size);
    // Removes every item and every child.
    void clear();

    std::size_t itemCount() const { return items.size(); }

    void resized() override;

    // Read at the next layout.
    ObservableProperty<juce::FlexBox::Direction> direction{juce::FlexBox::Direction::row};
    // Packs the items at the start, a flexible space taking the rest.
    ObservableProperty<bool> trailingStretch{false};

private:
    struct Item
    {
        bool collapseWhenHidden = false;
        int size = stretch;
        juce::Component::SafePointer<juce::Component> component; // empty for a space
        bool isSpace = false;
    };

    void componentVisibilityChanged(juce::Component& component) override;
    void componentBeingDeleted(juce::Component& component) override;

    std::vector<Item> items;
};

} // namespace kvex::sevo::ui
