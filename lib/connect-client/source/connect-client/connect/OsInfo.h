#pragma once

#include <string>

namespace kvex::connect
{

// The system name sent with analytics.
std::string osName();

// The distribution's name and version from os-release and the kernel release, such as
// "Debian GNU/Linux 12 (6.1.0-18-amd64)"; "Unknown" when the kernel release cannot be read.
std::string osVersion();

// osVersion from the given os-release text and kernel release.
std::string describeOsVersion(const std::string& osRelease, const std::string& kernelRelease);

} // namespace kvex::connect
