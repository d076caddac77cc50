/*
 * Returns the program's identity strings from macros that the build has to define as string
 * literals, or this code does not compile.
 */
#include "application/support/AppInfo.h"

namespace kvex::sevo::ui
{

std::string AppInfo::applicationName()
{
    return SEVO_APPLICATION_NAME;
}

std::string AppInfo::versionString()
{
    return SEVO_VERSION;
}

std::string AppInfo::buildString()
{
    return SEVO_BUILD;
}

std::string AppInfo::companyName()
{
    return SEVO_COMPANY_NAME;
}

std::string AppInfo::copyrightYear()
{
    return SEVO_COPYRIGHT_YEAR;
}

} // namespace kvex::sevo::ui
