#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace kvex::sevo::ui
{

// The parameters of the canned dialogs; each dialog reads only the fields it needs.
struct DialogOptions
{
    DialogOptions();

    std::string title;
    std::string message;
    int index = -1;
    std::string heading;
    std::string body;
    juce::AttributedString attributedBody;
    std::string detailText;
    std::string buttonText;
    // Moved out by the dialog that shows it.
    std::unique_ptr<juce::Drawable> icon;
};

} // namespace kvex::sevo::ui
