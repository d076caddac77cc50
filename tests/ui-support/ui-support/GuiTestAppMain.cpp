// main() of GUI test binaries that put windows on the desktop: a JUCE application (so JUCE installs
// its X error handlers) that runs the tests while it starts and quits with their result.
#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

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

// JUCE opens the X libraries with dlopen and closes them again; kept loaded, the leak checker can
// name them in its reports, and the suppressions below can match the allocations Xlib never frees.
void keepXLibrariesLoaded()
{
    for (const char* library : {"libX11.so.6", "libXext.so.6", "libXrandr.so.2", "libXcursor.so.1",
                                "libXinerama.so.1", "libXrender.so.1", "libxcb.so.1"})
        dlopen(library, RTLD_LAZY | RTLD_NODELETE);
}

} // namespace

// Read by LeakSanitizer (asan builds) at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\nleak:libxcb.so\nleak:libXext.so\nleak:libXrandr.so\nleak:libXcursor.so\n"
           "leak:libXinerama.so\nleak:libXrender.so\n";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    keepXLibrariesLoaded();
    juce::JUCEApplicationBase::createInstance = &createGuiTestApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
