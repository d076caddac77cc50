/*
 * Turns an instant into local 12-hour text, using localtime_r, which fills the caller's own
 * buffer.
 */
#include "application/support/Timestamp.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace kvex::sevo::ui
{

std::string formatTimestamp(std::int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // A year too large for std::tm gives an empty string.
    if (localtime_r(&time, &local) == nullptr)
        return {};
    std::ostringstream out;
    // The classic locale: "AM" and "PM" whatever the user's locale.
    out.imbue(std::locale::classic());
    out << std::put_time(&local, "%Y-%m-%d %I:%M:%S %p");
    return out.str();
}

std::string nowTimestamp()
{
    return formatTimestamp(static_cast<std::int64_t>(std::time(nullptr)));
}

} // namespace kvex::sevo::ui
