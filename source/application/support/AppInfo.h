#pragma once

#include <string>

namespace kvex::sevo::ui
{

// The program's identity.
struct AppInfo
{
    static std::string applicationName() { return "Corvane Sevo"; }
    static std::string versionString() { return "1.0.2"; }
    static std::string buildString() { return "1.0.2.8622"; }
    static std::string companyName() { return "Corvane Zuverazediz"; }
    // The year of the copyright notice under the settings.
    static std::string copyrightYear() { return "2026"; }
    // The menu bar shows no "Utilities" menu.
    static constexpr bool hidesUtilitiesMenu = true;
};

} // namespace kvex::sevo::ui
