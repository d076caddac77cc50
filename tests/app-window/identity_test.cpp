// The program's identity is written once: the web-account library, which cannot include the editor,
// places the per-user files under the names the editor shows.
#include "application/support/AppInfo.h"

#include "connect-client/connect/ProgramIdentity.h"
#include "connect-client/connect/ServiceSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace
{

using kvex::sevo::ui::AppInfo;

TEST(ProgramIdentityTest, TheWebAccountLibraryHasTheEditorsNames)
{
    const auto& identity = kvex::connect::programIdentity();
    EXPECT_EQ(identity.companyName, AppInfo::companyName());
    EXPECT_EQ(identity.applicationName, AppInfo::applicationName());
}

TEST(ProgramIdentityTest, TheServicesFileLiesUnderTheEditorsNames)
{
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", "/config", 1);
    EXPECT_EQ(kvex::connect::ServiceSettings::defaultPath(),
              std::filesystem::path("/config") / AppInfo::companyName() / AppInfo::applicationName() /
                  "services.json");
    if (saved)
        ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
