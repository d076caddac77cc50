/*
 * Holds the process-wide launcher and decides which addresses may be opened. isOpenableAddress
 * cuts an address into scheme and host and compares both in lower case. current owns the launcher
 * that instance hands out by reference and setInstance replaces, so a reference kept across
 * setInstance may outlive its launcher.
 */
#include "application/platform/UrlLauncher.h"

#include "application/platform/XdgUrlLauncher.h"

#include <algorithm>
#include <cctype>

namespace kvex::sevo::ui
{
namespace
{
// Created on first use, so it does not depend on the order in which static objects are
// initialised.
std::shared_ptr<UrlLauncher>& current()
{
    static std::shared_ptr<UrlLauncher> launcher = std::make_shared<XdgUrlLauncher>();
    return launcher;
}

std::string lowered(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 0x7F would give as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The host part of "scheme://host[:port]/...", without user info (refused) or port.
bool hostOf(const std::string& rest, std::string& host)
{
    // Without a path, query or fragment, end is npos and substr takes the whole rest.
    // "localhost:8080/a?b" gives the authority "localhost:8080" and the host "localhost".
    const auto end = rest.find_first_of("/?#");
    const std::string authority = rest.substr(0, end);
    // User info could disguise the host: in "localhost:1@other" the cut at the colon would give
    // "localhost", while a browser would go to "other".
    if (authority.empty() || authority.find('@') != std::string::npos)
    {
        return false;
    }
    // An IPv6 host has colons of its own, so it is taken from between the brackets: "[::1]:80"
    // gives "::1".
    if (authority.front() == '[')
    {
        const auto close = authority.find(']');
        if (close == std::string::npos)
        {
            return false;
        }
        host = authority.substr(1, close - 1);
    }
    else
    {
        host = authority.substr(0, authority.find(':'));
    }
    return !host.empty();
}
} // namespace

UrlLauncher& UrlLauncher::instance()
{
    return *current();
}

void UrlLauncher::setInstance(std::shared_ptr<UrlLauncher> launcher)
{
    current() = launcher ? std::move(launcher) : std::make_shared<XdgUrlLauncher>();
}

bool UrlLauncher::isOpenableAddress(const std::string& url)
{
    // Control characters are refused anywhere in the address, not just in the host.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
    {
        return false;
    }
    const auto separator = url.find("://");
    if (separator == std::string::npos)
    {
        return false;
    }
    const std::string scheme = lowered(url.substr(0, separator));
    std::string host;
    if (!hostOf(url.substr(separator + 3), host))
    {
        return false;
    }
    if (scheme == "https")
    {
        return true;
    }
    host = lowered(host);
    return scheme == "http" && (host == "127.0.0.1" || host == "localhost" || host == "::1");
}

} // namespace kvex::sevo::ui
