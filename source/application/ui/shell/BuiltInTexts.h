#pragma once

#include <juce_core/juce_core.h>

namespace kvex::sevo::ui::texts
{

// The end-user agreement the first start asks the user to accept.
juce::String agreement();
// The notices of the libraries and typefaces the program is built with.
juce::String licences();

} // namespace kvex::sevo::ui::texts
