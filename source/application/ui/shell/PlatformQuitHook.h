#pragma once

#include <functional>

namespace kvex::sevo::ui
{

// Where a platform asks the program itself to quit (a session ending) it calls the handler given
// here. Linux asks by SIGTERM, which the application answers directly, so the handler is dropped.
class PlatformQuitHook
{
public:
    using QuitHandler = std::function<bool()>;

    void setQuitHandler(QuitHandler handler) { static_cast<void>(handler); }
};

} // namespace kvex::sevo::ui
