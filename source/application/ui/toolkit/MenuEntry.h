#pragma once

#include <functional>
#include <string>

namespace kvex::sevo::ui
{

// One row of a context menu.
struct MenuEntry
{
    std::string text;
    std::function<void()> action;
    bool hasInfo = false;
    std::string infoText;
    bool enabled = true;
};

} // namespace kvex::sevo::ui
