/*
 * Keeps a floating label sized to its text and centred above or below a target component. A text
 * change under autoWidth, a call of showFor and a switch of autoWidth all lead to resized, which
 * asks wantedBounds for the rectangle and applies it if it differs. Hiding the label forgets the
 * target, so showFor has to name it again.
 */
#include "application/ui/toolkit/TooltipLabel.h"

#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{
namespace
{
constexpr int textPadding = 16;
constexpr int heightPadding = 10;
constexpr float cornerSize = 4.0f;
} // namespace

TooltipLabel::TooltipLabel()
{
    setAlwaysOnTop(true);
    setJustificationType(juce::Justification::centred);
    setFont(bodyFont(12));
    setColour(juce::Label::textColourId, Palette::tooltipText);
    setColour(juce::Label::textWhenEditingColourId, Palette::tooltipText);
    setBorderSize(juce::BorderSize<int>(1));
    // wantedBounds changes only width and position, so the height set here is the one that stays.
    setSize(0, juce::roundToInt(getFont().getHeight()) + heightPadding);
    autoWidthConnection = autoWidth.connect([this](bool) { resized(); });
}

TooltipLabel::~TooltipLabel() = default;

void TooltipLabel::showFor(juce::Component* newTarget, int newPosition)
{
    if (newTarget != target.get())
    {
        // Text left from the previous target is cleared, and listeners are told, before the new
        // target is recorded.
        setText({}, juce::sendNotification);
    }
    target = newTarget;
    position = newPosition;
    resized();
    setVisible(true);
}

// Starts from the current bounds, so without a visible target under the same visible parent the
// label keeps its place. The target may be nested deeper than a direct child, which is why its
// area is converted to the parent's coordinates.
juce::Rectangle<int> TooltipLabel::wantedBounds() const
{
    juce::Rectangle<int> bounds = getBounds();
    if (autoWidth.value)
    {
        const juce::TextEditor* openEditor = getCurrentTextEditor();
        // Typed text is not in the label yet, so an open editor's text sets the width. An empty
        // editor still gets the padding of 16; an empty label gets 0.
        const juce::String text = openEditor != nullptr ? openEditor->getText() : getText();
        const bool empty = openEditor == nullptr && text.isEmpty();
        bounds.setWidth(empty ? 0 : getFont().getStringWidth(text) + textPadding);
    }
    const juce::Component* parent = getParentComponent();
    const juce::Component* shown = target.get();
    if (shown != nullptr && shown->isVisible() && parent != nullptr && parent->isVisible() &&
        parent->isParentOf(shown))
    {
        const juce::Point<int> centre = parent->getLocalArea(shown, shown->getLocalBounds()).getCentre();
        // Half of each height makes the edges meet: a target 40 high and a label 22 high put the
        // centres 31 apart.
        const int offset = shown->getHeight() / 2 + bounds.getHeight() / 2;
        bounds = bounds.withCentre(centre.translated(0, position == below ? offset : -offset));
    }
    return bounds;
}

void TooltipLabel::resized()
{
    const juce::Rectangle<int> bounds = wantedBounds();
    if (bounds != getBounds())
    {
        // A pure move triggers no nested resized call, so the base class layout below must still
        // run then.
        const bool resizes = bounds.getWidth() != getWidth() || bounds.getHeight() != getHeight();
        setBounds(bounds);
        if (resizes)
        {
            return; // setBounds laid the label out again, with the new size in place
        }
    }
    juce::Label::resized();
}

void TooltipLabel::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour(Palette::tooltipBackground);
    g.fillRoundedRectangle(area.reduced(1.0f), cornerSize);
    g.setColour(Palette::tooltipBorder);
    g.drawRoundedRectangle(area, cornerSize, 1.0f);
    juce::Label::paint(g);
}

void TooltipLabel::textWasChanged()
{
    if (autoWidth.value)
    {
        resized();
    }
}

void TooltipLabel::visibilityChanged()
{
    juce::Label::visibilityChanged();
    if (!isVisible())
    {
        target = nullptr;
    }
}

void TooltipLabel::enablementChanged()
{
    juce::Label::enablementChanged();
    setAlpha(isEnabled() ? 1.0f : 0.5f);
}

} // namespace kvex::sevo::ui
