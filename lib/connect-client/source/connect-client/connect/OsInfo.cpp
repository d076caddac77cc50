/*
 * Builds the operating system text from the kernel release and the os-release file. osVersion
 * gathers both inputs from the system, and describeOsVersion turns them into text without touching
 * the system, so it can be run on given strings. Missing distribution details shorten the result,
 * whereas a missing kernel release makes it "Unknown".
 */
#include "connect-client/connect/OsInfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <map>
#include <sstream>

namespace kvex::connect
{
namespace
{
// os-release values may be quoted; inside double quotes a backslash escapes the next character.
std::string unquote(const std::string& raw)
{
    if (raw.size() < 2 || (raw.front() != '"' && raw.front() != '\'') || raw.back() != raw.front())
    {
        return raw;
    }
    const char quote = raw.front();
    std::string text;
    for (size_t i = 1; i + 1 < raw.size(); ++i)
    {
        // The bound keeps the closing quote from being taken as the escaped character: in "a\" the
        // backslash is last and is kept. In single quotes a backslash is ordinary text.
        if (quote == '"' && raw[i] == '\\' && i + 2 < raw.size())
        {
            ++i;
        }
        text += raw[i];
    }
    return text;
}

std::map<std::string, std::string> parseOsRelease(const std::string& text)
{
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        // Splits at the first "=", so later ones stay in the value. When a key occurs twice, the
        // last line wins.
        const auto equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
        {
            continue;
        }
        values[line.substr(0, equals)] = unquote(line.substr(equals + 1));
    }
    return values;
}

std::string readFile(const char* path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that cannot be opened reads as empty, which makes osVersion try its second path.
    return in ? text.str() : std::string();
}
} // namespace

std::string osName()
{
    return "Linux";
}

std::string describeOsVersion(const std::string& osRelease, const std::string& kernelRelease)
{
    if (kernelRelease.empty())
    {
        return "Unknown";
    }
    const auto values = parseOsRelease(osRelease);
    std::string distribution;
    if (const auto name = values.find("NAME"); name != values.end())
    {
        distribution = name->second;
    }
    if (const auto version = values.find("VERSION_ID"); version != values.end() && !version->second.empty())
    {
        distribution += (distribution.empty() ? "" : " ") + version->second;
    }
    // With only NAME=Foo and kernel 6.1 the result is "Foo (6.1)"; with neither name nor version
    // it is just "6.1".
    return distribution.empty() ? kernelRelease : distribution + " (" + kernelRelease + ")";
}

std::string osVersion()
{
    utsname system{};
    if (::uname(&system) != 0)
    {
        return "Unknown";
    }
    std::string osRelease = readFile("/etc/os-release");
    if (osRelease.empty())
    {
        osRelease = readFile("/usr/lib/os-release");
    }
    return describeOsVersion(osRelease, system.release);
}

} // namespace kvex::connect
