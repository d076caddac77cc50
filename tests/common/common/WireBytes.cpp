/*
 * Converts between raw bytes and hex text so that binary messages can be written and compared
 * readably. Reading accepts both letter cases and throws on an odd digit count or a foreign
 * character, while writing gives upper case.
 */
#include "common/WireBytes.h"

#include <stdexcept>

namespace kvex::test
{

namespace
{
int nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    throw std::invalid_argument(std::string("not a hex digit: ") + c);
}
} // namespace

std::string bytesFromHex(const std::string& hex)
{
    std::string digits;
    for (const char c : hex)
        if (c != ' ')
            digits += c;
    if (digits.size() % 2 != 0)
        throw std::invalid_argument("odd number of hex digits: " + hex);
    std::string bytes;
    // Two digits make one byte: "CA" gives 12 * 16 + 10 = 202.
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes += static_cast<char>(nibble(digits[i]) * 16 + nibble(digits[i + 1]));
    return bytes;
}

std::string hexFromBytes(const std::string& bytes)
{
    static const char* const digits = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes)
    {
        // Plain char may be signed, and a byte such as 0xCA would then be negative and index
        // outside the digit table.
        const auto b = static_cast<unsigned char>(c);
        if (!hex.empty())
            hex += ' ';
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}

} // namespace kvex::test
