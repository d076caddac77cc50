/*
 * Renders lazily: a new drawable or size only sets dirty, and the next paint with a non-empty area
 * draws the picture at display scale and hands it to the image component. Later paints reuse that
 * picture.
 */
#include "application/ui/toolkit/DrawableComponent.h"

namespace kvex::sevo::ui
{

void DrawableComponent::setDrawable(std::shared_ptr<juce::Drawable> newDrawable)
{
    drawable = std::move(newDrawable);
    dirty = true;
    repaint();
}

void DrawableComponent::enablementChanged()
{
    setAlpha(isEnabled() ? 1.0f : 0.5f);
}

void DrawableComponent::resized()
{
    dirty = true;
}

void DrawableComponent::paint(juce::Graphics& g)
{
    if (dirty && drawable != nullptr && !getLocalBounds().isEmpty())
    {
        render();
        // setImage asks for another repaint, which then finds the flag cleared and just draws.
        dirty = false;
    }
    juce::ImageComponent::paint(g);
}

float DrawableComponent::displayScale() const
{
    // Headless (no display at all) the picture is rendered at 1.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds());
    return display != nullptr ? static_cast<float>(display->scale) : 1.0f;
}

void DrawableComponent::render()
{
    const auto scale = displayScale();
    // A 20 by 20 component at scale 1.5 gets a 30 by 30 picture; the minimum of 1 keeps the image
    // valid.
    juce::Image picture{juce::Image::ARGB,
                        juce::jmax(1, juce::roundToInt(static_cast<float>(getWidth()) * scale)),
                        juce::jmax(1, juce::roundToInt(static_cast<float>(getHeight()) * scale)), true};

    const auto* composite = dynamic_cast<const juce::DrawableComposite*>(drawable.get());
    const auto source = composite != nullptr ? composite->getContentArea() : drawable->getDrawableBounds();
    if (!source.isEmpty())
    {
        juce::Graphics g{picture};
        // Fills the picture and crops the overflow: a 100 by 50 source in 40 by 40 is scaled by
        // 0.8 to 80 by 40, losing 20 pixels on each side.
        const juce::RectanglePlacement fit{juce::RectanglePlacement::centred |
                                           juce::RectanglePlacement::fillDestination};
        drawable->draw(g, 1.0f, fit.getTransformToFit(source, picture.getBounds().toFloat()));
    }
    setImage(picture);
}

} // namespace kvex::sevo::ui
