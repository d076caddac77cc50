#pragma once

#include <string>

namespace kvex::sevo::interface
{

/// A node's tap tempo. Declared with its subject, but nothing publishes it.
struct TapTimeChanged
{
    std::string nodeId;
    float tapTime = 0.0F;
};

} // namespace kvex::sevo::interface
