#pragma once

#include "application/support/ObservableProperty.h"
#include "application/ui/toolkit/ClickGesture.h"
#include "application/ui/toolkit/HoverGesture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// The base of every screen, panel, bar and row: an observable background, border and hover state,
// and one content child laid out inside the border. Clicks and hovering anywhere in it, children
// included, reach its two gestures.
class CorvaneComponent : public juce::Component
{
public:
    CorvaneComponent();
    ~CorvaneComponent() override;

    // Adds the child (owned by the caller) as the visible content; the current content again does
    // nothing.
    void setContent(juce::Component* component);

    ClickGesture& getClickGesture() { return clickGesture; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    ObservableProperty<juce::Colour> background;
    ObservableProperty<juce::BorderSize<int>> border;
    ObservableProperty<juce::Colour> borderColour;
    ObservableProperty<bool> hovered;

protected:
    juce::WeakReference<juce::Component> content;
    HoverGesture hoverGesture;
    ClickGesture clickGesture;
};

} // namespace kvex::sevo::ui
