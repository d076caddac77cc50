/*
 * Runs a foldable help panel from a timer. A tick reads the pointer and passes it to the tracker,
 * whose outcome keeps the texts, restores the defaults or shows a new entry. The unfolded property
 * holds the fold state: a header click flips it, and its handler swaps the arrows and reports to
 * analytics. While folded, a step shows the defaults without asking the tracker.
 */
#include "application/ui/toolkit/InfoView.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"
#include "application/ui/toolkit/SevoLookAndFeel.h"
#include "application/ui/toolkit/WindowEventQueue.h"
#include "connect-client/analytics/Analytics.h"

namespace kvex::sevo::ui
{
namespace
{
constexpr int imageSize = 24;
// Centred in the 44-pixel header: 10 above, 24 for the arrow, 10 below. The x position is fixed
// and does not follow the panel's width.
const juce::Rectangle<int> arrowBounds{387, 10, imageSize, imageSize};
} // namespace

const char* const InfoView::defaultTitle = "Info View";
const char* const InfoView::defaultMessage =
    "The Info View provides a brief description of the user interface element that the mouse is "
    "currently over. To save screen space, fold in the Info View by clicking its header.";

// The tracker receives this panel while it is still being built, which works because its
// constructor just stores the reference.
InfoView::InfoView(const AssetCatalog& catalog, InfoTracker::WindowList windows)
    : tracker(*this, std::move(windows))
{
    // JUCE orders the sides top, left, bottom, right, so the border runs along the top and right
    // edges.
    border.set(juce::BorderSize<int>(2, 0, 0, 2));
    borderColour.set(Palette::border);
    background.set(Palette::panelBackground);

    if (auto icon = catalog.drawable("iconinfo"))
    {
        headerButton.setImages(icon.get());
    }
    headerButton.setImageSize(imageSize, imageSize);
    headerButton.setFont(bodyFont13());
    headerButton.setColour(juce::DrawableButton::backgroundColourId, Palette::headerBackground);
    headerButton.setColour(juce::DrawableButton::textColourId, Palette::rowText);
    headerButton.setColour(SevoLookAndFeel::buttonOutlineColourId, Palette::border);
    headerButton.onClick = [this]
    {
        unfolded.set(!unfolded.value);
    };
    addAndMakeVisible(headerButton);

    arrowUp.setDrawable(catalog.drawable("iconarrowup"));
    arrowDown.setDrawable(catalog.drawable("iconarrowdown"));
    for (auto* arrow : {&arrowUp, &arrowDown})
    {
        // The arrows lie in front of the header button; letting clicks through keeps the fold
        // working there too.
        arrow->setInterceptsMouseClicks(false, false);
        addChildComponent(*arrow);
    }
    // The panel starts folded, which the up arrow stands for.
    arrowUp.setVisible(true);
    addAndMakeVisible(messageLabel);
    showDefaults();

    connections.add(unfolded.connect([this](bool isUnfolded) { foldChanged(isUnfolded); }));

    // A touch screen has no pointer that hovers: the panel then keeps its own texts.
    if (juce::Desktop::getInstance().getMainMouseSource().canHover())
    {
        startTimer(stepIntervalMs);
    }
}

InfoView::~InfoView()
{
    // Ends the ticks before the members they use are destroyed.
    stopTimer();
}

// Runs on a change of the property, so folding from code is tracked like a click.
void InfoView::foldChanged(bool isUnfolded)
{
    arrowUp.setVisible(!isUnfolded);
    arrowDown.setVisible(isUnfolded);
    analytics::client().track(isUnfolded ? "InfoView Opened" : "InfoView Closed", {});
}

void InfoView::timerCallback()
{
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    // The pointer query is a round trip: what came in with it would wait for the next event.
    takeInQueuedWindowEvents();
    step(pointer);
}

void InfoView::step(juce::Point<int> screenPosition)
{
    if (!unfolded.value)
    {
        showDefaults();
        return;
    }
    const InfoTracker::Step result = tracker.step(screenPosition);
    switch (result.outcome)
    {
    case InfoTracker::Outcome::unchanged:
        break;
    case InfoTracker::Outcome::defaults:
        showDefaults();
        break;
    case InfoTracker::Outcome::entry:
        headerButton.setText(result.title);
        setMessage(result.message);
        break;
    }
}

void InfoView::showDefaults()
{
    headerButton.setText(defaultTitle);
    setMessage(defaultMessage);
}

void InfoView::setMessage(const juce::String& text)
{
    // Skips rebuilding the attributed text on repeated ticks. Two empty texts do not count as a
    // repeat and go through.
    if (text == messageText && !messageText.isEmpty())
    {
        return; // the timer shows the same text again and again
    }
    messageText = text;
    juce::AttributedString attributed;
    // The factor replaces the body font's 0.025, drawing the letters 0.13 closer at height 13.
    attributed.append(text, bodyFont13().withExtraKerningFactor(-0.01f), Palette::rowText);
    attributed.setJustification(juce::Justification::topLeft);
    attributed.setWordWrap(juce::AttributedString::byWord);
    messageLabel.setText(attributed);
}

void InfoView::resized()
{
    CorvaneComponent::resized();
    headerButton.setSize(getWidth(), headerHeight);
    arrowUp.setBounds(arrowBounds);
    arrowDown.setBounds(arrowBounds);
    // Leaves 20 pixels at both sides and below the header: a panel 420 wide gives the text 380,
    // starting at 44 + 20 = 64.
    messageLabel.setBounds(20, 64, getWidth() - 40, 100);
}

} // namespace kvex::sevo::ui
