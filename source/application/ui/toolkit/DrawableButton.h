#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace kvex::sevo::ui
{

// The program's button: a JUCE drawable button with its own text drawn beside the image, a fixed
// image box, a background drawn by the look-and-feel, and optional press and release handlers
// that replace the button's own clicking.
class DrawableButton : public juce::DrawableButton
{
public:
    DrawableButton();

    // When set, called instead of the button's own handling of the press or the release.
    std::function<void(const juce::MouseEvent&)> mouseDownHandler;
    std::function<void(const juce::MouseEvent&)> mouseUpHandler;

    virtual void setText(const juce::String& newText);
    virtual juce::String getText() const;

    void setFont(const juce::Font& newFont);
    juce::Font getFont() const { return font; }

    void setDrawsBackground(bool shouldDraw);

    // Fixes the image box; the image sits that far from the top and the left edge that it is
    // vertically centred.
    void setImageSize(int width, int height);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    juce::Rectangle<float> getImageBounds() const override;

private:
    juce::String text;
    juce::Font font;
    bool drawsBackground = true;
    std::optional<int> imageWidth;
    std::optional<int> imageHeight;
};

} // namespace kvex::sevo::ui
