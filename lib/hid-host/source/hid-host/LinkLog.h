#pragma once

#include <string>

namespace kvex
{

// The link layer's failure lines go to standard error, one text followed by an end of line.
void linkError(const std::string& text);

} // namespace kvex
