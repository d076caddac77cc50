/*
 * Builds a fixed-size window of pictures, a footer and a hidden credits panel. mouseDown feeds
 * pressAt, which steps through the hidden areas and starts the roll after the last one. The
 * animator then moves the label, and its change message lets the listener call endCreditsRoll.
 * Closing just ends the modal state; destroying the window is left to its owner.
 */
#include "application/ui/toolkit/AboutWindow.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"
#include "application/ui/toolkit/StyleHelpers.h"

namespace kvex::sevo::ui
{
namespace
{
const juce::Colour windowColour{0xff333333};
const juce::Colour creditsBackground{0xe6111314};
// The time for the whole travel, so a taller label rolls faster.
constexpr int creditsRollMs = 9000;

// The first of the names the catalog knows (the built-in catalog names the pictures "splash" and
// "logo").
juce::Image namedImage(AssetCatalog& assets, std::initializer_list<const char*> names)
{
    // Names are tried in order, and an invalid picture counts as missing. With no match the result
    // is a null image, which draws nothing.
    for (const char* name : names)
    {
        juce::Image image;
        if (assets.image(name, image) && image.isValid())
            return image;
    }
    return {};
}

// Invented names: the credits thank nobody real.
const char* const creditsText = "Corvane Sevo\n\n"
                                "Design\nMira Tollenvek\nOskar Blaint\n\n"
                                "Software\nTeodor Quillam\nIsa Varnholt\nJun Okabrey\n\n"
                                "Sound\nLenna Dusk-Arrow\nPim Castellore\n\n"
                                "Testing\nRuth Embervale\nColm Astergard\n\n"
                                "Thank you for playing.";
} // namespace

// The right and bottom edges are exclusive: the first area takes x 91 to 108 and y 114 to 136.
const std::array<juce::Rectangle<int>, AboutWindow::sequenceLength> AboutWindow::sequenceAreas{{
    {91, 114, 18, 23},
    {246, 4, 18, 23},
    {260, 34, 18, 23},
    {231, 118, 18, 23},
    {118, 25, 18, 23},
    {74, 82, 18, 23},
}};

// Ends the roll when the animator has moved the credits all the way up.
class AboutWindow::EasterEggAnimationListener : public juce::ChangeListener
{
public:
    explicit EasterEggAnimationListener(AboutWindow& owner)
        : window(owner)
    {
        window.animator.addChangeListener(this);
    }

    ~EasterEggAnimationListener() override { window.animator.removeChangeListener(this); }

    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        // The animator also sends a change when an animation starts, so the roll ends only if the
        // label has stopped moving.
        if (window.rolling && !window.animator.isAnimating(&window.creditsLabel))
            window.endCreditsRoll();
    }

private:
    AboutWindow& window;
};

AboutWindow::AboutWindow(int centreX, int centreY, AssetCatalog& assets,
                         std::unique_ptr<juce::Component> footerComponent)
    : juce::DocumentWindow({}, Palette::panelBackground, juce::DocumentWindow::closeButton, true)
    , footer(std::move(footerComponent))
{
    setResizable(false, false);
    setUsingNativeTitleBar(true);
    setSize(windowWidth, windowHeight);
    setColour(juce::ResizableWindow::backgroundColourId, windowColour);
    content.setSize(getWidth(), getHeight());
    // content is a member, so the window must not delete it; false keeps the window from resizing
    // to it.
    setContentNonOwned(&content, false);
    content.setInterceptsMouseClicks(false, true);
    setCentrePosition(centreX, centreY);

    splash.setImage(namedImage(assets, {"splashscreen", "splash"}), juce::RectanglePlacement::centred);
    // The bounds overhang the window on purpose of layout: y runs from -150 to 236, and what lies
    // outside is clipped.
    splash.setBounds(-80, -150, getWidth() + 160, 386);
    // The hidden areas lie over this picture, so it must let presses through to the window's
    // mouseDown.
    splash.setInterceptsMouseClicks(false, false);
    content.addAndMakeVisible(splash);

    logo.setImage(namedImage(assets, {"sevologo", "logo"}), juce::RectanglePlacement::centred);
    logo.setBounds(0, 190, getWidth(), 50);
    logo.setInterceptsMouseClicks(false, false);
    content.addAndMakeVisible(logo);

    if (footer)
    {
        // 264 is where the gradient ends, and 264 + 81 = 345 fills the window's height.
        footer->setBounds(24, 264, getWidth() - 48, 81);
        content.addAndMakeVisible(*footer);
    }

    creditsPanel.setInterceptsMouseClicks(false, false);
    creditsPanel.setBounds(getLocalBounds());
    creditsPanel.setOpaque(false);
    creditsPanel.setPaintingIsUnclipped(false);
    // Added without being made visible: the panel stays hidden until startCreditsRoll shows it.
    content.addChildComponent(creditsPanel);
    creditsLabel.setText(creditsText, juce::dontSendNotification);
    creditsLabel.setFont(bodyFont16());
    creditsLabel.setJustificationType(juce::Justification::centredTop);
    creditsLabel.setColour(juce::Label::textColourId, Palette::panelText);
    creditsLabel.setColour(juce::Label::backgroundColourId, creditsBackground);
    creditsLabel.setInterceptsMouseClicks(false, false);
    creditsPanel.addAndMakeVisible(creditsLabel);

    animationListener = std::make_unique<EasterEggAnimationListener>(*this);
}

AboutWindow::~AboutWindow()
{
    // The listener goes first, so that cancelling the animations cannot call back into a window
    // being destroyed.
    animationListener.reset();
    animator.cancelAllAnimations(false);
}

void AboutWindow::mouseDown(const juce::MouseEvent& event)
{
    pressAt(event.getEventRelativeTo(this).getPosition());
}

void AboutWindow::pressAt(juce::Point<int> position)
{
    // clickCounter returns to 0 on reaching 6, so the index stays within 0 to 5.
    if (sequenceAreas[static_cast<std::size_t>(clickCounter)].contains(position))
    {
        ++clickCounter;
        if (clickCounter == sequenceLength)
        {
            clickCounter = 0;
            startCreditsRoll();
        }
        return;
    }
    // A wrong press restarts the sequence but may itself be its first step: after three right
    // presses, one at 95, 120 leaves the count at 1, one outside the first area at 0.
    clickCounter = sequenceAreas.front().contains(position) ? 1 : 0;
}

bool AboutWindow::isCreditsRolling() const
{
    return rolling;
}

void AboutWindow::paint(juce::Graphics& g)
{
    {
        // The document window leaves the clip on its (here empty) title bar.
        const juce::Graphics::ScopedSaveState state(g);
        juce::DocumentWindow::paint(g);
    }
    // Painted over the background down to row 264; the plain window colour stays below, behind the
    // footer.
    g.setGradientFill(makeAboutBackgroundGradient());
    g.fillRect(0, 0, getWidth(), gradientHeight);
}

void AboutWindow::closeButtonPressed()
{
    // The value reaches the modal callback given by whoever showed the window.
    exitModalState(0);
}

bool AboutWindow::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::escapeKey))
    {
        closeButtonPressed();
        return true;
    }
    return juce::DocumentWindow::keyPressed(key);
}

void AboutWindow::startCreditsRoll()
{
    animator.cancelAllAnimations(false);
    rolling = true;
    // The text has 20 lines, so 24 line heights leave some slack; a font height of 16 gives 384.
    // Longer credits need a larger factor.
    const int height = creditsLabel.getFont().getHeight() > 0
                           ? static_cast<int>(std::ceil(creditsLabel.getFont().getHeight())) * 24
                           : getHeight();
    // Starts just below the visible area, also when a running roll is restarted.
    creditsLabel.setBounds(0, getHeight(), getWidth(), height);
    creditsPanel.setVisible(true);
    creditsPanel.toFront(false);
    // Ends at -height, wholly above the window. The equal start and end speeds keep the movement
    // even.
    animator.animateComponent(&creditsLabel, creditsLabel.getBounds().withY(-height), 1.0f, creditsRollMs,
                              false, 1.0, 1.0);
}

void AboutWindow::endCreditsRoll()
{
    rolling = false;
    creditsPanel.setVisible(false);
}

} // namespace kvex::sevo::ui
