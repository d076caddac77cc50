#include "application/ui/toolkit/BlurComponent.h"

#include "application/ui/toolkit/Palette.h"

#include <utility>

namespace kvex::sevo::ui
{

namespace
{
constexpr int fadeStepMilliseconds = 16;
} // namespace

void BlurComponent::show(std::shared_ptr<juce::Component> newOverlay, bool visible, bool shadow)
{
    if (visible)
    {
        drawsShadow = shadow;
        if (shown && newOverlay != nullptr && overlay != nullptr && overlay != newOverlay)
        {
            // A dialog follows another: swap in place, the backdrop stays as it is.
            dropOverlay();
            repaint();
            addOverlay(std::move(newOverlay));
            return;
        }
    }
    if (visible == shown)
        return;
    shown = visible;
    if (visible && overlay != nullptr)
        dropOverlay();
    if (newOverlay != nullptr && newOverlay != overlay)
    {
        // Only one overlay is ever a child: one stored while hiding replaces the old one there too.
        if (overlay != nullptr)
            dropOverlay();
        overlay = std::move(newOverlay);
    }
    if (visible)
    {
        endFadeOut();
        if (overlay != nullptr)
            addOverlay(overlay);
        juce::Desktop::getInstance().getAnimator().fadeIn(this, fadeMilliseconds);
    }
    else
    {
        startFadeOut();
    }
}

void BlurComponent::startFadeOut()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    animator.cancelAnimation(this, false);
    if (!isShowing())
    {
        // Nothing on screen to fade.
        endFadeOut();
        return;
    }
    // The window takes the mouse again at once; only the picture lingers. A fade-in cut short
    // leaves the dimming where it had got to.
    fadeFrom = getAlpha();
    dim = fadeFrom;
    setAlpha(1.0f);
    setInterceptsMouseClicks(false, false);
    fadeStart = clock();
    startTimer(fadeStepMilliseconds);
}

void BlurComponent::endFadeOut()
{
    stopTimer();
    setInterceptsMouseClicks(true, true);
    dim = 1.0f;
    if (!shown)
        setVisible(false);
    repaint();
}

void BlurComponent::timerCallback()
{
    const double elapsed = clock() - fadeStart;
    if (elapsed >= fadeMilliseconds)
    {
        endFadeOut();
        return;
    }
    dim = fadeFrom * (1.0f - static_cast<float>(elapsed / fadeMilliseconds));
    repaint();
}

void BlurComponent::dismissOverlay()
{
    if (overlay != nullptr)
        overlay->exitModalState(0);
}

void BlurComponent::paint(juce::Graphics& g)
{
    g.fillAll(Palette::backdropDim.withMultipliedAlpha(dim));
    if (overlay != nullptr && drawsShadow)
    {
        const juce::DropShadow shadow(juce::Colour(0xff000000), 20, {5, 10});
        shadow.drawForRectangle(g, overlay->getBounds());
    }
}

void BlurComponent::resized()
{
    if (overlay != nullptr)
        overlay->setTopLeftPosition(getWidth() / 2 - overlay->getWidth() / 2,
                                    getHeight() / 2 - overlay->getHeight() / 2);
}

void BlurComponent::addOverlay(std::shared_ptr<juce::Component> newOverlay)
{
    overlay = std::move(newOverlay);
    addAndMakeVisible(*overlay);
    resized();
}

void BlurComponent::dropOverlay()
{
    removeChildComponent(overlay.get());
    overlay.reset();
}

} // namespace kvex::sevo::ui
