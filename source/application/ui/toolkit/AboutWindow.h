#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace kvex::sevo::ui
{

class AssetCatalog;

// The About window: the splash picture, the product logo and the settings footer (version and
// rights texts). Six presses in hidden areas, in order, roll the credits over the window. The
// caller makes it visible and enters its modal state; the close button and Escape give 0.
class AboutWindow : public juce::DocumentWindow
{
public:
    static constexpr int windowWidth = 360;
    static constexpr int windowHeight = 345;
    static constexpr int gradientHeight = 264;
    static constexpr int sequenceLength = 6;
    // The hidden areas, in window pixels, in the order they must be pressed.
    static const std::array<juce::Rectangle<int>, sequenceLength> sequenceAreas;

    // `footer` is the settings footer built on the settings view model; the window owns it.
    AboutWindow(int centreX, int centreY, AssetCatalog& assets, std::unique_ptr<juce::Component> footer);
    ~AboutWindow() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void closeButtonPressed() override;
    // Escape closes the window as its close button does.
    bool keyPressed(const juce::KeyPress& key) override;

    // One press of the hidden sequence at a window position.
    void pressAt(juce::Point<int> position);
    int sequenceStep() const { return clickCounter; }
    bool isCreditsRolling() const;

    juce::ImageComponent& getSplash() { return splash; }
    juce::ImageComponent& getLogo() { return logo; }
    juce::Component* getFooter() { return footer.get(); }

private:
    class EasterEggAnimationListener;

    void startCreditsRoll();
    void endCreditsRoll();

    // Holds the parts; transparent, and clicks on its empty areas reach the window.
    juce::Component content;
    juce::ImageComponent splash;
    juce::ImageComponent logo;
    std::unique_ptr<juce::Component> footer;
    int clickCounter = 0;

    juce::ComponentAnimator animator;
    juce::Component creditsPanel;
    juce::Label creditsLabel;
    bool rolling = false;
    // Last: it calls the members above when the roll ends.
    std::unique_ptr<EasterEggAnimationListener> animationListener;
};

} // namespace kvex::sevo::ui
