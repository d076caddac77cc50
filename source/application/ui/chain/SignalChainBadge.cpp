/*
 * Gives a bordered label its fixed badge look, a one-pixel grey frame with white heading text, and
 * sets the caption without notifying the label's listeners.
 */
#include "application/ui/chain/SignalChainBadge.h"

#include "application/ui/toolkit/Fonts.h"

namespace kvex::sevo::ui
{

const juce::Colour SignalChainBadge::frameColour{0xff979797};

SignalChainBadge::SignalChainBadge(const juce::String& caption)
{
    borderColour.set(frameColour);
    border.set(juce::BorderSize<int>(1));
    getLabel().setFont(headingFont12());
    textColour.set(juce::Colour(0xffffffff));
    getLabel().setText(caption, juce::dontSendNotification);
}

} // namespace kvex::sevo::ui
