#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kvex::sevo::ui
{

// Opens web pages in the user's browser. Every page the editor opens goes through the process-wide
// launcher, so tests can put a recorder in its place.
class UrlLauncher
{
public:
    // Called once the opener has ended: true when it exited with status 0. It runs on the message
    // thread, and only while the launcher exists; callers still reach their views by weak reference.
    using Completion = std::function<void(bool opened)>;

    virtual ~UrlLauncher() = default;

    // Only https addresses, or http on a loopback host, are opened. Returns false when the address is
    // refused or the opener cannot be started; `onExit` is then not called.
    virtual bool open(const std::string& url, Completion onExit = {}) = 0;

    // The process-wide launcher (xdg-open unless replaced).
    static UrlLauncher& instance();
    // Replaces the process-wide launcher; null restores the default. Message thread only.
    static void setInstance(std::shared_ptr<UrlLauncher> launcher);

    static bool isOpenableAddress(const std::string& url);
};

} // namespace kvex::sevo::ui
