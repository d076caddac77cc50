#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kvex::sevo::ui
{

// A vector image shown at the pixel density of the display it is on: the drawable is rendered
// into an image of the display's scale once per size, and the image component draws that.
class DrawableComponent : public juce::ImageComponent
{
public:
    // Shared, or uniquely owned and taken over (a std::unique_ptr converts).
    void setDrawable(std::shared_ptr<juce::Drawable> newDrawable);
    std::shared_ptr<juce::Drawable> getDrawable() const { return drawable; }

    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    float displayScale() const;
    void render();

    std::shared_ptr<juce::Drawable> drawable;
    bool dirty = true;
};

} // namespace kvex::sevo::ui
