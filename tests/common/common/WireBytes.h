#pragma once

#include <string>

namespace kvex::test
{

// "08 00 CA 0C" -> the bytes it spells; spaces are ignored.
std::string bytesFromHex(const std::string& hex);

// Bytes -> upper-case hex pairs separated by single spaces, so failures read like the examples.
std::string hexFromBytes(const std::string& bytes);

} // namespace kvex::test
