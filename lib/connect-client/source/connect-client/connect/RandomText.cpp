/*
 * Produces random letters and digits from the kernel's random source, and the PKCE challenge for a
 * given verifier. Each function keeps its working data local, so calls do not affect one another.
 */
#include "connect-client/connect/RandomText.h"

#include <openssl/sha.h>
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace kvex::connect
{
namespace
{
void fillRandom(unsigned char* data, size_t length)
{
    // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the rest
    // is requested again.
    while (length > 0)
    {
        const ssize_t got = ::getrandom(data, length, 0);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            throw std::runtime_error("corvane-connect: no random source available");
        }
        data += got;
        length -= static_cast<size_t>(got);
    }
}
} // namespace

std::string randomAlphanumeric(size_t length)
{
    static constexpr char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr unsigned count = sizeof(characters) - 1;
    // Bytes from 248 up are dropped so that every character is equally likely.
    constexpr unsigned limit = 256 - 256 % count;
    std::string text;
    unsigned char byte = 0;
    while (text.size() < length)
    {
        fillRandom(&byte, 1);
        if (byte < limit)
        {
            text += characters[byte % count];
        }
    }
    return text;
}

std::string pkceChallenge(const std::string& verifier)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    // The URL-safe alphabet, with "-" and "_" as the last two characters, so the challenge needs
    // no escaping in a query.
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    unsigned buffer = 0;
    int bits = 0;
    for (const unsigned char byte : digest)
    {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 6)
        {
            bits -= 6;
            text += alphabet[(buffer >> bits) & 63];
        }
    }
    // The 32 digest bytes are 256 bits: 42 full characters and 4 bits over. Those are shifted left
    // by 2 for a 43rd character, and no "=" follows.
    if (bits > 0)
    {
        text += alphabet[(buffer << (6 - bits)) & 63];
    }
    return text;
}

} // namespace kvex::connect
