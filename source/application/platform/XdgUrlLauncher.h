#pragma once

#include "platform/UrlLauncher.h"

#include <string>

namespace kvex::sevo::ui
{

// Starts the desktop's opener (`xdg-open`, found on PATH) with the address as its only argument. No
// shell is involved, so nothing in the address is interpreted; the child is reaped by a waiting
// thread that reports its exit status.
class XdgUrlLauncher : public UrlLauncher
{
public:
    explicit XdgUrlLauncher(std::string program = "xdg-open");

    bool open(const std::string& url, Completion onExit = {}) override;

private:
    std::string program_;
};

} // namespace kvex::sevo::ui
