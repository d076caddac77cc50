#pragma once

#include <string>

namespace kvex::sevo::ui
{

// The row object of a list of plain texts.
struct SimpleListItemObject
{
    std::string text;
};

} // namespace kvex::sevo::ui
