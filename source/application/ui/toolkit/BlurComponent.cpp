#include "ui/toolkit/BlurComponent.h"

#include "ui/toolkit/Palette.h"

#include <utility>

namespace kvex::sevo::ui
{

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
    auto& animator = juce::Desktop::getInstance().getAnimator();
    if (visible)
    {
        if (overlay != nullptr)
            addOverlay(overlay);
        animator.fadeIn(this, fadeMilliseconds);
    }
    else
    {
        animator.fadeOut(this, fadeMilliseconds);
    }
}

void BlurComponent::dismissOverlay()
{
    if (overlay != nullptr)
        overlay->exitModalState(0);
}

void BlurComponent::paint(juce::Graphics& g)
{
    g.fillAll(Palette::backdropDim);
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
