// main() of GUI test binaries without a desktop: the test thread is JUCE's message thread.
#include "ui-support/XLibraries.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    kvex::sevo::test::keepXLibrariesLoaded();
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
