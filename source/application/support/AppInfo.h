#pragma once

#include <string>

namespace kvex::sevo::ui
{

// The program's identity. The values are the build's (the top-level CMakeLists.txt), the one place
// they are written; every other part of the editor asks here.
struct AppInfo
{
    static std::string applicationName();
    static std::string versionString();
    static std::string buildString();
    static std::string companyName();
    // The year of the copyright notice under the settings.
    static std::string copyrightYear();
    // The menu bar shows no "Utilities" menu.
    static constexpr bool hidesUtilitiesMenu = true;
};

} // namespace kvex::sevo::ui
