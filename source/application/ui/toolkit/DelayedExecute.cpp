#include "application/ui/toolkit/DelayedExecute.h"

#include <spdlog/spdlog.h>

#include <utility>

namespace kvex::sevo::ui
{

namespace
{

// The records name the component as its users know it, whatever this file's path.
void logDebug(int line, const char* function, const char* message)
{
    spdlog::default_logger_raw()->log(
        spdlog::source_loc{"source/application/ui/DelayedExecute", line, function}, spdlog::level::debug,
        message);
}

} // namespace

DelayedExecute::~DelayedExecute()
{
    stopTimer();
}

void DelayedExecute::execute(std::function<void()> function, int milliseconds)
{
    logDebug(__LINE__, "kvex::sevo::ui::DelayedExecute::execute", "replacing func!");
    stopTimer();
    function_ = std::move(function);
    startTimer(milliseconds);
}

void DelayedExecute::cancel()
{
    logDebug(__LINE__, "kvex::sevo::ui::DelayedExecute::cancel", "cancelling func!");
    stopTimer();
    function_ = [] {
    };
}

void DelayedExecute::timerCallback()
{
    logDebug(__LINE__, "kvex::sevo::ui::DelayedExecute::timerCallback", "executing func!");
    // Stopped and emptied before the call: the function may destroy this object's owner (and so
    // this object), or arm it again.
    stopTimer();
    const auto function = std::exchange(function_, nullptr);
    if (function)
        function();
}

} // namespace kvex::sevo::ui
