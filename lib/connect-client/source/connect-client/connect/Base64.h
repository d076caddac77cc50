#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace kvex::connect
{

// Every byte from the stream's position to its end.
std::string readAll(std::istream& input);

// RFC 4648 with "=" padding and no line breaks.
void base64Encode(std::istream& input, std::ostream& output);
// Throws std::runtime_error "attempt to decode a value not in base64 char set" for any other
// character; nothing is written then.
void base64Decode(std::istream& input, std::ostream& output);

} // namespace kvex::connect
