/*
 * Sends link failure texts to std::cerr, which flushes after each insertion.
 */
#include "hid-host/LinkLog.h"

#include <iostream>

namespace kvex
{

void linkError(const std::string& text)
{
    std::cerr << text << '\n';
}

} // namespace kvex
