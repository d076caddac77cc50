#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// The floating value label shown above or below a knob while its value is shown or typed. It sizes
// itself to its text and centres itself on its target, which it follows only while both are alive
// and in the same parent.
class TooltipLabel : public juce::Label
{
public:
    static constexpr int below = 1;

    TooltipLabel();
    ~TooltipLabel() override;

    // position: below (1) puts the label under the target, anything else above it.
    void showFor(juce::Component* target, int position);
    juce::Component* getTarget() const { return target.get(); }
    int getPosition() const { return position; }

    void resized() override;
    void paint(juce::Graphics& g) override;

    // While true the width follows the text (plus 16) and a text change lays the label out again.
    ObservableProperty<bool> autoWidth{true};

protected:
    void textWasChanged() override;
    void visibilityChanged() override;
    void enablementChanged() override;

private:
    juce::Rectangle<int> wantedBounds() const;

    juce::WeakReference<juce::Component> target;
    int position = 0;
    ScopedConnection autoWidthConnection;
};

} // namespace kvex::sevo::ui
