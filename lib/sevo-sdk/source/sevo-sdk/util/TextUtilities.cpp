/*
 * Trims, pads, recases and parses text one byte at a time. The character tests take unsigned char,
 * so bytes from 0x80 compare above every ASCII range instead of turning negative. The parsers
 * return nullopt on failure, which keeps a parsed false or 0 distinct from unreadable text.
 */
#include "sevo-sdk/util/TextUtilities.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace kvex::util
{

namespace
{
bool isSpace(unsigned char c)
{
    // The range '\t' to '\r' is the five consecutive codes 9 to 13, so it also covers \n, \v and
    // \f.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isLower(unsigned char c)
{
    return c >= 'a' && c <= 'z';
}

bool isUpper(unsigned char c)
{
    return c >= 'A' && c <= 'Z';
}

bool isAlnum(unsigned char c)
{
    return isLower(c) || isUpper(c) || (c >= '0' && c <= '9');
}

char upper(unsigned char c)
{
    return static_cast<char>(isLower(c) ? c - 'a' + 'A' : c);
}

char lower(unsigned char c)
{
    return static_cast<char>(isUpper(c) ? c - 'A' + 'a' : c);
}
} // namespace

std::string padRight(const std::string& text, int32_t count)
{
    // A negative count (a line already longer than its width) adds nothing.
    return count > 0 ? text + std::string(static_cast<size_t>(count), ' ') : text;
}

std::string trimLeft(const std::string& text)
{
    const auto first = std::find_if(text.begin(), text.end(), [](unsigned char c) { return !isSpace(c); });
    return std::string(first, text.end());
}

std::string trimRight(const std::string& text)
{
    const auto last = std::find_if(text.rbegin(), text.rend(), [](unsigned char c) { return !isSpace(c); });
    // base() of the reverse iterator points one past the last non-space byte; for text of spaces
    // only it equals begin(), which gives an empty string.
    return std::string(text.begin(), last.base());
}

std::string trim(const std::string& text)
{
    return trimLeft(trimRight(text));
}

std::string stripNonAscii(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so such a character disappears
    // whole.
    std::copy_if(text.begin(), text.end(), std::back_inserter(result),
                 [](unsigned char c) { return c < 0x80; });
    return result;
}

std::string toUpper(const std::string& text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return upper(c); });
    return result;
}

std::string capitalizeWords(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    bool wordStart = true;
    for (const unsigned char c : text)
    {
        if (isSpace(c))
        {
            wordStart = true;
            result.push_back(static_cast<char>(c));
        }
        else if (isAlnum(c))
        {
            result.push_back(wordStart ? upper(c) : lower(c));
            wordStart = false;
        }
        else
        {
            // Punctuation leaves wordStart as it was: "(lead" becomes "(Lead", while "don't"
            // becomes "Don't" and not "Don'T".
            result.push_back(static_cast<char>(c));
        }
    }
    return result;
}

std::optional<bool> parseBool(const std::string& text)
{
    const std::string word = toUpper(trim(text));
    if (word == "TRUE")
    {
        return true;
    }
    if (word == "FALSE")
    {
        return false;
    }
    return std::nullopt;
}

std::optional<int32_t> parseInt(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    // The wider long long lets values outside int32_t be detected before the cast. Text without a
    // leading number leaves end at begin; trailing text is ignored, so "12 dB" gives 12.
    if (end == begin || errno == ERANGE || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
    {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::optional<float> parseFloat(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtof sets errno only on error, so a stale ERANGE from an earlier call would reject a good
    // number.
    errno = 0;
    const float value = std::strtof(begin, &end);
    if (end == begin || errno == ERANGE)
    {
        return std::nullopt;
    }
    return value;
}

} // namespace kvex::util
