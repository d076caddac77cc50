#pragma once

#include "application/platform/ChildReaper.h"
#include "application/platform/UrlLauncher.h"

#include <functional>
#include <memory>
#include <string>

namespace kvex::sevo::ui
{

// Starts the desktop's opener (`xdg-open`, found on PATH) with the address as its only argument. No
// shell is involved, so nothing in the address is interpreted. The child starts with the default
// signal mask and dispositions, so SIGTERM and Ctrl-C end it and the browser it starts. Its exit is
// reported through `post` (the message thread by default) while this launcher still exists.
class XdgUrlLauncher : public UrlLauncher
{
public:
    // Runs a completion where its caller lives.
    using Post = std::function<void(std::function<void()> work)>;

    explicit XdgUrlLauncher(std::string program = "xdg-open", Post post = {});
    ~XdgUrlLauncher() override;

    bool open(const std::string& url, Completion onExit = {}) override;

private:
    struct Alive
    {
    };

    std::string program_;
    Post post_;
    ChildReaper reaper_;
    // Posted completions hold a weak reference; once the launcher is gone they do nothing.
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
};

} // namespace kvex::sevo::ui
