#include "application/root/EditorMain.h"

#include "application/platform/ProcessSignals.h"
#include "application/support/AppInfo.h"

#include <csignal>
#include <cstdio>

namespace kvex::sevo::ui
{

int runEditor(int argc, char* argv[], juce::JUCEApplicationBase::CreateInstanceFunction factory)
{
    // JUCE would quit on SIGINT from a signal handler and SIGTERM would end the process unshut: both
    // go to the application's quit procedure instead, read by a watcher thread. Caught here, before
    // anything starts, so an early one waits for the watcher.
    if (!ProcessSignals::catchInProcess({SIGTERM, SIGINT, SIGUSR1}))
        std::fprintf(stderr, "%s: cannot take over the quit signals\n", AppInfo::applicationName().c_str());
    juce::JUCEApplicationBase::createInstance = factory;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}

} // namespace kvex::sevo::ui
