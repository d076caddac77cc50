/*
 * Builds a fixed-size status dialog and lets its text and progress change while work goes on. The
 * constructor chooses the size from the optional texts, then places everything by that size. Ring
 * and icon share one spot, and only one of them is shown. Later status texts are posted to the
 * message thread, while progress goes straight to the ring.
 */
#include "application/ui/toolkit/ModalDialogComponent.h"

#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{
namespace
{
const juce::Colour detailTextColour{0xffcccccc};

// An empty string counts as absent. The constructor dereferences the optionals only after this
// test.
bool present(const std::optional<std::string>& text)
{
    return text.has_value() && !text->empty();
}
} // namespace

ModalDialogComponent::ModalDialogComponent(const std::string& statusText,
                                           std::unique_ptr<juce::Drawable> statusDrawable,
                                           std::optional<std::string> secondaryText,
                                           std::optional<std::string> detail)
{
    const bool hasSecondary = present(secondaryText);
    const bool hasDetail = present(detail);
    // The size must be set before the layout below, which reads getWidth(). The secondary button
    // is tested first, so it decides the size even when there is a detail text.
    if (hasSecondary)
        setSize(240, 300);
    else if (hasDetail)
        setSize(408, 408);
    else
        setSize(240, 240);
    if (hasSecondary)
        setSecondaryButton(juce::String(*secondaryText), DialogResult::secondary);

    // In a dialog 240 wide the left edge is 240 / 2 - 34 = 86, which centres the 69 px square to
    // within a pixel.
    const juce::Rectangle<int> ringArea(getWidth() / 2 - 34, 61, 69, 69);
    progressRing.setBounds(ringArea);
    statusIcon.setBounds(ringArea);
    // Read before the move, which leaves statusDrawable null; the visibility calls below still
    // need the answer.
    const bool hasIcon = statusDrawable != nullptr;
    if (hasIcon)
        statusIcon.setDrawable(std::move(statusDrawable));
    addChildComponent(progressRing);
    addChildComponent(statusIcon);
    statusIcon.setVisible(hasIcon);
    progressRing.setVisible(!hasIcon);

    statusLabel.setFont(headingFont20());
    statusLabel.setJustificationType(juce::Justification::centred);
    statusLabel.setColour(juce::Label::textColourId, Palette::dialogText);
    statusLabel.setBounds(0, 150, getWidth(), 30);
    statusLabel.setText(juce::String(statusText), juce::sendNotification);
    addAndMakeVisible(statusLabel);

    if (hasDetail)
    {
        detailText.setFont(bodyFont16());
        detailText.setMultiLine(true, true);
        detailText.setReadOnly(true);
        detailText.setCaretVisible(false);
        // Disabled as well as read-only, and the highlight colours below match the normal look, so
        // the editor passes for plain text.
        detailText.setEnabled(false);
        detailText.setMouseCursor(juce::MouseCursor::NormalCursor);
        detailText.setJustification(juce::Justification::centred);
        detailText.setColour(juce::TextEditor::backgroundColourId, Palette::clear);
        detailText.setColour(juce::TextEditor::highlightColourId, Palette::clear);
        detailText.setColour(juce::TextEditor::outlineColourId, Palette::clear);
        detailText.setColour(juce::TextEditor::textColourId, detailTextColour);
        detailText.setColour(juce::TextEditor::highlightedTextColourId, detailTextColour);
        detailText.setText(juce::String(*detail), false);
        detailText.setBounds(64, 256, 280, 72);
        addAndMakeVisible(detailText);
    }
}

ModalDialogComponent::~ModalDialogComponent() = default;

void ModalDialogComponent::setStatusText(const std::string& newText)
{
    // The lambda owns a copy of the text, since the caller's string may be gone when it runs. It
    // captures the safe pointer instead of `this`, so a dialog deleted in the meantime yields null
    // and the update is dropped.
    juce::MessageManager::callAsync(
        [target = self, value = juce::String(newText)]
        {
            if (auto* dialog = target.getComponent())
                dialog->statusLabel.setText(value, juce::sendNotification);
        });
}

void ModalDialogComponent::setProgress(double value)
{
    progressRing.setProgress(value);
}

} // namespace kvex::sevo::ui
