#include "application/ui/shell/QuitProcedure.h"

#include "application/ui/toolkit/DelayedExecute.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

QuitProcedure::Outcome QuitProcedure::request(std::function<void()> retry) const
{
    // While an image is written nothing is cancelled: the progress dialog, which nobody may close
    // mid-flash, stays up and tells why the window does not go yet.
    const bool flashing = hooks_.isFlashing && hooks_.isFlashing();
    if (flashing || hooks_.cancelModalComponents() > 0)
    {
        hooks_.callAfterDelay(retryDelay, std::move(retry));
        return Outcome::retrying;
    }
    hooks_.quit();
    return Outcome::quitting;
}

QuitProcedure::Hooks QuitProcedure::juceHooks(std::function<bool()> isFlashing, DelayedExecute& retryTimer)
{
    Hooks hooks;
    hooks.cancelModalComponents = []
    {
        auto& manager = *juce::ModalComponentManager::getInstance();
        const int active = manager.getNumModalComponents();
        manager.cancelAllModalComponents();
        return active;
    };
    hooks.isFlashing = std::move(isFlashing);
    hooks.callAfterDelay = [&retryTimer](std::chrono::milliseconds delay, std::function<void()> function)
    {
        retryTimer.execute(std::move(function), static_cast<int>(delay.count()));
    };
    hooks.quit = []
    {
        juce::JUCEApplicationBase::quit();
    };
    return hooks;
}

} // namespace kvex::sevo::ui
