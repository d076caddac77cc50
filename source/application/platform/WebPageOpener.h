#pragma once

#include "connect-client/connect/ServiceSettings.h"

#include <functional>
#include <string>

namespace kvex::sevo::ui
{

class UrlLauncher;

// Opens one of the editor's web pages and tells the user in the editor when it cannot: this
// computer has no address for the page's site, has no program for opening web pages, or that
// program reported a failure. Message thread.
class WebPageOpener
{
public:
    // Shows a notice (a heading and a message). Called at once or, for a failing opener, later on
    // the message thread: whoever shows it reaches its view through a weak reference.
    using Notify = std::function<void(const std::string& heading, const std::string& message)>;

    struct Page
    {
        // The notice's heading: what the user clicked ("Help").
        std::string heading;
        // The page in a sentence ("the support page") and the site it lives on ("the support site").
        std::string name;
        std::string site;
        // The member of services.json that holds the site.
        std::string setting;
        // Empty while the site is not configured.
        std::string url;
    };

    // One of the maker's pages, its address from `settings`, or the address given.
    static Page sitePage(connect::WebPage page, const std::string& heading,
                         const connect::ServiceSettings& settings);
    static Page sitePage(connect::WebPage page, const std::string& heading, std::string url);

    // False when nothing was opened now (the notice has been given); a failing opener is told later.
    static bool open(const Page& page, const Notify& notify, UrlLauncher& launcher);

    // The notices' texts.
    static std::string notConfiguredText(const Page& page);
    // `url` (when not empty) follows, so the user can open the page by hand.
    static std::string openerMissingText(const std::string& name, const std::string& url = {});
    static std::string openerFailedText(const std::string& name, const std::string& url = {});
    // Sign-in without a login service address.
    static std::string signInNotConfiguredText();
    // Where services.json is looked for, as the user would type it.
    static std::string settingsFileText();
};

} // namespace kvex::sevo::ui
