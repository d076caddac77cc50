#include "connect-client/connect/ConfigDirectory.h"

#include <cstdlib>

namespace kvex::connect
{

std::filesystem::path configHome()
{
    // Relative values are to be ignored, as XDG has it.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
    {
        return std::filesystem::path(xdg);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    {
        return std::filesystem::path(home) / ".config";
    }
    return {};
}

} // namespace kvex::connect
