#pragma once

#include "application/platform/LoggerSetup.h"
#include "application/root/CorvaneStandaloneApplication.h"

namespace kvex::sevo::ui
{

// The program's application: the behaviour of its base, with the process-wide logger installed
// before anything else logs.
class SevoApplication : public CorvaneStandaloneApplication
{
public:
    void initialise(const juce::String& commandLine) override
    {
        CorvaneStandaloneApplication::initialise(commandLine);
    }
    void shutdown() override { CorvaneStandaloneApplication::shutdown(); }
    void systemRequestedQuit() override { CorvaneStandaloneApplication::systemRequestedQuit(); }

private:
    LoggerSetup loggerSetup;
};

} // namespace kvex::sevo::ui
