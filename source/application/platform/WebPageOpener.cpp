/*
 * Opens a page through a UrlLauncher and words the notices for when that fails. sitePage joins a
 * page's wording with its address, and open works from the result. A missing address and an opener
 * that does not start are reported before open returns; an opener that starts and then fails is
 * reported later, from the completion given to the launcher.
 */
#include "application/platform/WebPageOpener.h"

#include "application/platform/UrlLauncher.h"

#include "sevo-sdk/util/Logging.h"

#include <spdlog/spdlog.h>

#include <cstdlib>
#include <utility>

namespace kvex::sevo::ui
{
namespace
{

// Points at string literals, so the texts need no owner.
struct SiteWords
{
    const char* name;
    const char* site;
    const char* setting;
};

SiteWords wordsFor(connect::WebPage page)
{
    switch (page)
    {
    case connect::WebPage::support:
        return {"the support page", "the support site", "supportSiteBase"};
    case connect::WebPage::privacy:
        return {"the privacy policy", "the privacy site", "privacySiteBase"};
    case connect::WebPage::registration:
        return {"the product registration page", "the product-registration site", "registrationSiteBase"};
    }
    // Reached only by a value without a case above; the neutral words still make a readable
    // sentence.
    return {"the page", "its site", ""};
}

// Touches only the letters a to z, whatever the locale: "the support page" becomes "The support
// page", and text that starts with anything else is unchanged.
std::string capitalised(std::string text)
{
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z')
        text.front() = static_cast<char>(text.front() - 'a' + 'A');
    return text;
}

std::string addressLine(const std::string& url)
{
    return url.empty() ? std::string() : "\n\nIts address is " + url;
}

// Begins with a space because it continues the caller's sentence, straight after a closing quote.
std::string whereSettingsLive()
{
    return " in the file services.json (\"Web services\" in the README tells how):\n" +
           WebPageOpener::settingsFileText();
}

} // namespace

WebPageOpener::Page WebPageOpener::sitePage(connect::WebPage page, const std::string& heading,
                                            const connect::ServiceSettings& settings)
{
    return sitePage(page, heading, settings.webPageUrl(page));
}

WebPageOpener::Page WebPageOpener::sitePage(connect::WebPage page, const std::string& heading,
                                            std::string url)
{
    const auto words = wordsFor(page);
    return {heading, words.name, words.site, words.setting, std::move(url)};
}

bool WebPageOpener::open(const Page& page, const Notify& notify, UrlLauncher& launcher)
{
    // An empty address does not reach the launcher; the notice names the setting that would supply
    // it.
    if (page.url.empty())
    {
        SEVO_LOG(spdlog::level::warn, "kvex::sevo::ui::WebPageOpener::open",
                 "{} is not configured; nothing to open.", capitalised(page.site));
        if (notify)
            notify(page.heading, notConfiguredText(page));
        return false;
    }
    // The completion may run long after this call, so it holds copies of the texts and of notify
    // instead of a reference to page. It speaks up only on failure.
    const auto opened =
        launcher.open(page.url,
                      [notify, heading = page.heading, name = page.name, url = page.url](bool done)
                      {
                          if (!done && notify)
                              notify(heading, openerFailedText(name, url));
                      });
    // A launcher that returns false does not call the completion, so the user gets one notice and
    // not two.
    if (!opened)
    {
        SEVO_LOG(spdlog::level::warn, "kvex::sevo::ui::WebPageOpener::open", "Could not open {} \"{}\".",
                 page.name, page.url);
        if (notify)
            notify(page.heading, openerMissingText(page.name, page.url));
    }
    return opened;
}

std::string WebPageOpener::notConfiguredText(const Page& page)
{
    return "This computer has no address for " + page.site + ", so " + page.name +
           " cannot be opened.\n\nThe address is set as \"" + page.setting + "\"" + whereSettingsLive();
}

std::string WebPageOpener::openerMissingText(const std::string& name, const std::string& url)
{
    return capitalised(name) +
           " could not be opened: this computer has no program for opening web pages (xdg-open, from "
           "the package xdg-utils)." +
           addressLine(url);
}

std::string WebPageOpener::openerFailedText(const std::string& name, const std::string& url)
{
    return capitalised(name) +
           " could not be opened: the program for opening web pages (xdg-open) reported a failure. "
           "Make sure a web browser is installed and chosen as the default one." +
           addressLine(url);
}

// Sign-in has no Page to take its words from, so the setting and its place in the file are spelled
// out here.
std::string WebPageOpener::signInNotConfiguredText()
{
    return "This computer has no address for the Corvane Connect sign-in service, so you cannot sign "
           "in.\n\nThe address is set as \"loginServiceBase\" of \"PROD\" under \"environments\"" +
           whereSettingsLive();
}

std::string WebPageOpener::settingsFileText()
{
    // Shortens a path below the home folder: with HOME "/home/a", "/home/a/x/services.json"
    // becomes "~/x/services.json".
    std::string path = connect::ServiceSettings::defaultPath().string();
    const char* home = std::getenv("HOME");
    // The added slash makes the prefix end at a folder boundary, so HOME "/home/a" does not match
    // "/home/ab/x".
    const std::string homeFolder = home != nullptr ? std::string(home) + "/" : std::string();
    // An empty HOME gives "/", which would match every absolute path, so it is left out like an
    // unset one.
    if (!homeFolder.empty() && homeFolder != "/" && path.rfind(homeFolder, 0) == 0)
        path = "~/" + path.substr(homeFolder.size());
    return path;
}

} // namespace kvex::sevo::ui
