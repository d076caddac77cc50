#pragma once

#include <chrono>
#include <functional>

namespace kvex::sevo::ui
{

class DelayedExecute;

// The orderly quit: modal components (dialogs, menus, the agreement) are cancelled first, and while
// any was active the request is retried a little later instead of ending the message loop under
// them. While the firmware updater writes an image the request only waits, cancelling nothing, so
// its progress dialog stays up until the outcome shows; that one is then cancelled as any other.
class QuitProcedure
{
public:
    static constexpr std::chrono::milliseconds retryDelay{100};

    struct Hooks
    {
        // Cancels every modal component; answers how many were active.
        std::function<int()> cancelModalComponents;
        std::function<bool()> isFlashing;
        // Runs the function once after the delay.
        std::function<void(std::chrono::milliseconds, std::function<void()>)> callAfterDelay;
        std::function<void()> quit;
    };

    enum class Outcome
    {
        retrying,
        quitting,
    };

    explicit QuitProcedure(Hooks hooks)
        : hooks_(std::move(hooks))
    {
    }

    // `retry` is what the delayed call runs: the application's own quit request, looked up anew.
    Outcome request(std::function<void()> retry) const;

    // The hooks of the running JUCE application; the retry waits in `retryTimer`, which the
    // application owns, so a retry still pending when the loop ends goes with it.
    static Hooks juceHooks(std::function<bool()> isFlashing, DelayedExecute& retryTimer);

private:
    Hooks hooks_;
};

} // namespace kvex::sevo::ui
