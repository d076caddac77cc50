/*
 * Stands in for the system's URL opener: it notes each accepted address and reports the configured
 * outcome through the completion. The installation guard holds the launcher and registers it
 * process-wide, then clears the registration when destroyed.
 */
#include "app-support/RecordingUrlLauncher.h"

#include <utility>

namespace kvex::test
{

bool RecordingUrlLauncher::open(const std::string& url, Completion onExit)
{
    // A refused address is neither recorded nor reported to the completion; the caller learns of
    // it only from the return value.
    if (!isOpenableAddress(url) || outcome_ == Outcome::cannotStart)
    {
        return false;
    }
    opened_.push_back(url);
    if (onExit)
    {
        // The completion runs before this call returns.
        onExit(outcome_ == Outcome::opens);
    }
    return true;
}

RecordingUrlLauncher::Installation::Installation(std::shared_ptr<RecordingUrlLauncher> launcher)
    : launcher_(std::move(launcher))
{
    sevo::ui::UrlLauncher::setInstance(launcher_);
}

RecordingUrlLauncher::Installation::~Installation()
{
    sevo::ui::UrlLauncher::setInstance(nullptr);
}

std::unique_ptr<RecordingUrlLauncher::Installation> RecordingUrlLauncher::install()
{
    return std::make_unique<Installation>(std::make_shared<RecordingUrlLauncher>());
}

} // namespace kvex::test
