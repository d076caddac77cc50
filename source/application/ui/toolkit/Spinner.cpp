/*
 * Keeps itself animating: painting starts the timer, a tick repaints while visible, and a tick
 * while hidden stops the timer until the next paint.
 */
#include "application/ui/toolkit/Spinner.h"

#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

Spinner::Spinner()
{
    setInterceptsMouseClicks(false, false);
}

void Spinner::paint(juce::Graphics& g)
{
    CorvaneComponent::paint(g);
    getLookAndFeel().drawSpinningWaitAnimation(g, Palette::spinnerColour, 0, 0, getWidth(), getHeight());
    startTimer(50);
}

void Spinner::timerCallback()
{
    if (isVisible())
        repaint();
    else
        stopTimer();
}

} // namespace kvex::sevo::ui
