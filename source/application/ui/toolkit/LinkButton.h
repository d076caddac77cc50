#pragma once

#include "application/ui/toolkit/DrawableButton.h"

namespace kvex::sevo::ui
{

// A button drawn as a link: blue text, no background, the pointing hand over it. What a click
// opens is up to its owner (web pages go through the program's URL launcher).
class LinkButton : public DrawableButton
{
public:
    LinkButton();

    juce::MouseCursor getMouseCursor() override;
};

} // namespace kvex::sevo::ui
