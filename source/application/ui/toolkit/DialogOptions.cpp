/*
 * Gives the attributed body its layout defaults: left-aligned, wrapped at words, with no extra
 * line spacing.
 */
#include "application/ui/toolkit/DialogOptions.h"

namespace kvex::sevo::ui
{

DialogOptions::DialogOptions()
{
    attributedBody.setLineSpacing(0.0f);
    attributedBody.setJustification(juce::Justification::left);
    attributedBody.setWordWrap(juce::AttributedString::byWord);
    attributedBody.setReadingDirection(juce::AttributedString::natural);
}

} // namespace kvex::sevo::ui
