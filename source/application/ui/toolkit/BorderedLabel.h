#pragma once

#include "ui/toolkit/CorvaneComponent.h"
#include "ui/toolkit/ObservableProperty.h"
#include "ui/toolkit/ScopedConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// A label inside a 1-pixel frame (chain badges, menu rows).
class BorderedLabel : public CorvaneComponent
{
public:
    BorderedLabel();
    ~BorderedLabel() override;

    juce::Label& getLabel() { return label; }
    const juce::Label& getLabel() const { return label; }

    // Each new value becomes the label's text colour.
    ObservableProperty<juce::Colour> textColour{juce::Colour()};

private:
    juce::Label label;
    ScopedConnection textColourConnection;
};

} // namespace kvex::sevo::ui
