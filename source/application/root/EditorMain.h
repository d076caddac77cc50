#pragma once

#include <juce_events/juce_events.h>

namespace kvex::sevo::ui
{

// The program's main: the quit and state-dump signals are taken from their default actions before
// any thread starts, then JUCE runs the application the factory makes.
int runEditor(int argc, char* argv[], juce::JUCEApplicationBase::CreateInstanceFunction factory);

} // namespace kvex::sevo::ui
