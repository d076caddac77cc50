/*
 * Gives a component its observable frame, its single laid-out content and its mouse gestures. A
 * changed colour or border repaints; a changed border also lays the content out again, through the
 * same resized() that a new size runs. Adding content does not lay it out, so a later resize or
 * border change must follow.
 */
#include "application/ui/toolkit/CorvaneComponent.h"

#include "application/ui/toolkit/Bindings.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

CorvaneComponent::CorvaneComponent()
    : background(juce::Colour(0x00000000))
    , border(juce::BorderSize<int>(0))
    , borderColour(Palette::border)
    , hovered(false)
{
    // These slots end with the component's own members; their handles need no keeping.
    background.connect([this](const juce::Colour&) { repaint(); });
    border.connect(
        [this](const juce::BorderSize<int>&)
        {
            repaint();
            if (content != nullptr)
                resized();
        });
    borderColour.connect([this](const juce::Colour&) { repaint(); });
    // The true argument also delivers the events of nested children.
    addMouseListener(&clickGesture, true);
    addMouseListener(&hoverGesture, true);
    // Bound in both directions, so setting either property reaches the other.
    bindProperty(hovered, hoverGesture.hovered);
    bindProperty(hoverGesture.hovered, hovered);
}

CorvaneComponent::~CorvaneComponent()
{
    // The gestures are members and die before the juce::Component base, which holds plain pointers
    // to them.
    removeMouseListener(&clickGesture);
    removeMouseListener(&hoverGesture);
}

void CorvaneComponent::setContent(juce::Component* component)
{
    if (component == nullptr || component == content.get())
        return;
    addAndMakeVisible(component);
    content = component;
}

void CorvaneComponent::paint(juce::Graphics& g)
{
    g.fillAll(background.value);
    const auto& inset = border.value;
    const int width = getWidth();
    const int height = getHeight();
    const int left = inset.getLeft();
    const int top = inset.getTop();
    const int right = inset.getRight();
    const int bottom = inset.getBottom();
    g.setColour(borderColour.value);
    if (left > 0)
        g.fillRect(0, 0, left, height);
    // The top and bottom strips run between the side strips, so a translucent colour is not laid
    // twice on the corners: at width 100 with a border of 2 they start at x 2 and are 96 wide.
    if (top > 0)
        g.fillRect(left, 0, width - right - left, top);
    if (right > 0)
        g.fillRect(width - right, 0, right, height);
    if (bottom > 0)
        g.fillRect(left, height - bottom, width - right - left, bottom);
}

void CorvaneComponent::resized()
{
    // The weak reference reads as null once the caller has deleted the content.
    if (auto* child = content.get())
    {
        const auto& inset = border.value;
        child->setBounds(inset.getLeft(), inset.getTop(), getWidth() - inset.getRight() - inset.getLeft(),
                         getHeight() - inset.getBottom() - inset.getTop());
    }
}

} // namespace kvex::sevo::ui
