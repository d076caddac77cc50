// main() of GUI test binaries that put windows on the desktop: a JUCE application (so JUCE installs
// its X error handlers) that runs the tests while it starts and quits with their result.
#include "ui-support/XLibraries.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{

class GuiTestApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "sevo-gui-tests"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    // The tests run here, before the application's dispatch loop starts: JUCE's Linux loop does not
    // survive a nested loop (pumpUntil) inside one of its own callbacks, it would never see the quit.
    void initialise(const juce::String&) override
    {
        setApplicationReturnValue(RUN_ALL_TESTS());
        quit();
    }

    void shutdown() override {}
    void systemRequestedQuit() override {}
};

juce::JUCEApplicationBase* createGuiTestApplication()
{
    return new GuiTestApplication();
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    kvex::sevo::test::keepXLibrariesLoaded();
    juce::JUCEApplicationBase::createInstance = &createGuiTestApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
