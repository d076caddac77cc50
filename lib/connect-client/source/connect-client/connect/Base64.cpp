/*
 * Converts between raw bytes and padded base64 text, stream to stream. Both directions first drain
 * the input through readAll and build the whole result in memory, so output starts only once the
 * input is used up. Encoding maps three bytes to four characters of the alphabet table; decoding
 * reverses this through valueOf, whose exception leaves base64Decode before its single write.
 */
#include "connect-client/connect/Base64.h"

#include <iterator>
#include <stdexcept>
#include <vector>

namespace kvex::connect
{
namespace
{
constexpr const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
    {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z')
    {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9')
    {
        return c - '0' + 52;
    }
    if (c == '+')
    {
        return 62;
    }
    if (c == '/')
    {
        return 63;
    }
    // Padding stands for six zero bits; base64Decode cuts the bytes these produce off the end.
    if (c == '=')
    {
        return 0;
    }
    throw std::runtime_error("attempt to decode a value not in base64 char set");
}
} // namespace

std::string readAll(std::istream& input)
{
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

void base64Encode(std::istream& input, std::ostream& output)
{
    const std::string bytes = readAll(input);
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        const size_t count = std::min<size_t>(3, bytes.size() - i);
        unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
        if (count > 1)
        {
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        if (count > 2)
        {
            group |= static_cast<unsigned char>(bytes[i + 2]);
        }
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        // A short last group is filled with "=": "Ma" gives the group 0x4D6100, whose six-bit
        // values 19, 22 and 4 become "TWE=".
        text += count > 1 ? alphabet[(group >> 6) & 63] : '=';
        text += count > 2 ? alphabet[group & 63] : '=';
    }
    for (const char c : text)
    {
        if (!output.put(c))
        {
            return;
        }
    }
}

void base64Decode(std::istream& input, std::ostream& output)
{
    const std::string text = readAll(input);
    size_t padding = 0;
    // Each "=" near the end means one byte too many: "Zg==" decodes to 'f', 0, 0 with padding 2,
    // so one byte is written.
    for (size_t i = text.size() > 3 ? text.size() - 3 : 0; i < text.size(); ++i)
    {
        padding += text[i] == '=' ? 1 : 0;
    }
    std::vector<char> bytes;
    bytes.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text)
    {
        // Bits already taken out move up and fall off by unsigned wraparound; only the lowest
        // "bits" bits are still pending.
        buffer = (buffer << 6) | static_cast<unsigned>(valueOf(c));
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xff));
        }
    }
    if (padding >= bytes.size())
    {
        return;
    }
    output.write(bytes.data(), static_cast<std::streamsize>(bytes.size() - padding));
}

} // namespace kvex::connect
