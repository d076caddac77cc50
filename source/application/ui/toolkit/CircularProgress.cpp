/*
 * Paints progress as a ring with a percentage, or as a waiting spinner, and animates itself.
 * Painting starts the timer and each tick asks for the next paint, so the two keep each other
 * going until a tick finds the component hidden; the next paint starts the cycle again.
 */
#include "application/ui/toolkit/CircularProgress.h"

#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

#include <cmath>

namespace kvex::sevo::ui
{
namespace
{

constexpr int frameMilliseconds = 50;
constexpr float ringThickness = 3.0f;
constexpr int ringInset = 3;

} // namespace

CircularProgress::CircularProgress()
{
    // The mouse passes through to whatever lies behind the ring.
    setInterceptsMouseClicks(false, false);
}

void CircularProgress::paint(juce::Graphics& g)
{
    CorvaneComponent::paint(g);

    // Read once, so ring and percentage agree within a frame even if another thread stores a new
    // value meanwhile. NaN fails both comparisons and gets the spinner.
    const auto value = progress.load();
    if (value >= 0.0 && value <= 1.0)
    {
        const auto width = getWidth();
        const auto height = getHeight();
        // The inset leaves room for the stroke, half of which lies outside the radius: 60 by 40
        // gives min(30, 20) - 3 = 17.
        const auto radius = static_cast<float>(juce::jmin(width / 2, height / 2) - ringInset);
        const auto centreX = static_cast<float>(width) / 2.0f;
        const auto centreY = static_cast<float>(height) / 2.0f;

        g.setColour(juce::Colour{0xff000000});
        g.drawEllipse(centreX - radius, centreY - radius, radius * 2.0f, radius * 2.0f, ringThickness);

        juce::Path arc;
        arc.addCentredArc(centreX, centreY, radius, radius, 0.0f, 0.0f,
                          static_cast<float>(value * juce::MathConstants<double>::twoPi), true);
        g.setColour(Palette::accentGreen);
        g.strokePath(arc, juce::PathStrokeType{ringThickness});

        g.setColour(juce::Colour{0xffffffff});
        g.setFont(bodyFont(14.0f));
        // The cast cuts off the fraction: 0.999 shows as 99%, and 100% appears at 1.0.
        g.drawText(juce::String(static_cast<int>(value * 100.0)) + "%", width / 2 - 18, height / 2 - 10, 40,
                   20, juce::Justification::centred);
    }
    else
    {
        getLookAndFeel().drawSpinningWaitAnimation(g, Palette::spinnerColour, 0, 0, getWidth(), getHeight());
    }
    startTimer(frameMilliseconds);
}

void CircularProgress::timerCallback()
{
    if (isVisible())
        repaint();
    else
        stopTimer();
}

} // namespace kvex::sevo::ui
