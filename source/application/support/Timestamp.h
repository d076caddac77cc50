#pragma once

#include <cstdint>
#include <string>

namespace kvex::sevo::ui
{

// The local time of the instant (seconds since 1970 UTC) as "%Y-%m-%d %I:%M:%S %p".
std::string formatTimestamp(std::int64_t seconds);
// formatTimestamp of the current time, in whole seconds.
std::string nowTimestamp();

} // namespace kvex::sevo::ui
