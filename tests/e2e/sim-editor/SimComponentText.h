#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace kvex::sevo::test
{

// The text a component shows, for the state dump: a label's text, a button's caption, a text
// editor's contents, a slider's value, an attributed label's text; empty for anything else.
std::string shownText(juce::Component& component);

} // namespace kvex::sevo::test
