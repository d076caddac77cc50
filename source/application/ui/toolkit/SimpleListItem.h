/*
 * Pairs a stored string with the label that draws it; setText changes both, and getText lets a
 * caller skip an unchanged text.
 */
#pragma once

#include "application/ui/toolkit/ListItem.h"

namespace kvex::sevo::ui
{

// A row showing one text.
class SimpleListItem : public ListItem
{
public:
    SimpleListItem();

    void setText(juce::String newText);
    const juce::String& getText() const { return text; }
    juce::Label& getLabel() { return label; }

    void resized() override;

private:
    juce::String text;
    juce::Label label;
    juce::Font font;
};

} // namespace kvex::sevo::ui
