/*
 * Takes the query of a sign-in redirect apart and turns a refusal into text for the user.
 * describeAuthError drives the work: it splits the query into raw pairs, answers one recognised
 * description with its own message and hands other refusals to composeLoginError. Values stay
 * percent-encoded until composeLoginError decodes the description.
 */
#include "connect-client/connect/RedirectQuery.h"

#include <algorithm>

namespace kvex::connect
{

std::map<std::string, std::string> splitRedirectQuery(const std::string& query)
{
    std::map<std::string, std::string> pairs;
    size_t start = 0;
    // The bound includes size(), so an empty query or one ending in "&" gets a last pass with an
    // empty pair, which is ignored; start then becomes size() + 1 and the loop ends.
    while (start <= query.size())
    {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
        {
            // "a=1;b=2&c=3" gives a = "1;b=2" and c = "3", while "a=1;b=2" alone gives a = "1" and
            // b = "2".
            end = std::min(query.find(';', start), query.size());
        }
        const std::string pair = query.substr(start, end - start);
        if (const auto equals = pair.find('='); equals != std::string::npos)
        {
            pairs[pair.substr(0, equals)] = pair.substr(equals + 1);
        }
        start = end + 1;
    }
    return pairs;
}

std::string decodeQueryText(const std::string& text)
{
    std::string blanks = text;
    for (char& c : blanks)
    {
        if (c == '+')
        {
            c = ' ';
        }
    }
    return web::uri::decode(blanks);
}

std::string composeLoginError(const std::string& error, const std::string& description)
{
    std::string text = "The login process could not be completed.\n\n";
    if (!description.empty())
    {
        text += decodeQueryText(description);
        // With an error code present the blank line is left to the branch below, so "Denied" and
        // "access_denied" read "Denied (access_denied)".
        if (error.empty())
        {
            text += "\n\n";
        }
    }
    if (!error.empty())
    {
        text += description.empty() ? error : " (" + error + ")";
        text += "\n\n";
    }
    return text + "Please try again or contact Corvane Support if you continue to have trouble.";
}

std::optional<std::string> describeAuthError(const web::uri& uri)
{
    const auto pairs = splitRedirectQuery(uri.query());
    const auto error = pairs.find("error");
    const auto description = pairs.find("error_description");
    const std::string errorText = error == pairs.end() ? std::string() : error->second;
    if (description == pairs.end())
    {
        if (error == pairs.end())
        {
            return std::nullopt;
        }
        return composeLoginError(errorText, "");
    }
    const std::string& raw = description->second;
    // Both words are looked for in the still encoded description, and the "error" value plays no
    // part in this case.
    if (raw.find("PreSignUp") != std::string::npos && raw.find("UserExists") != std::string::npos)
    {
        return std::string(
            "Incorrect Login Method\n\nIt looks like you\xE2\x80\x99ve already created a Corvane "
            "Connect account using an alternate login method.\n\nPlease try again using the same "
            "login method that you created your account with.");
    }
    return composeLoginError(errorText, raw);
}

} // namespace kvex::connect
