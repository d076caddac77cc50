/*
 * Builds the process-wide analytics client and looks after the anonymous id and account id stored
 * for it. An anonymous id is accepted only in UUID form; anything else is replaced, and an
 * unreadable entry is moved aside first. Signing in aliases the current anonymous id to the
 * account and then starts a fresh one, in the store and in the client alike.
 */
#include "connect-client/analytics/Analytics.h"

#include "connect-client/connect/ProgramIdentity.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <iterator>

namespace kvex::sevo::ui::analytics
{
namespace
{
connect::IdStore defaultStore()
{
    return connect::IdStore::forCompany(connect::programIdentity().companyName);
}

std::string newUuid()
{
    return boost::uuids::to_string(boost::uuids::random_generator()());
}

// The form newUuid makes: 8-4-4-4-12 hexadecimal digits.
bool isUuid(const std::string& text)
{
    // Dash positions in the 36 characters: eight digits fill indexes 0 to 7, so the first dash is
    // at 8, the next at 8 + 5 = 13, then 18 and 23.
    static constexpr std::size_t dashes[] = {8, 13, 18, 23};
    if (text.size() != 36)
    {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // A dash position accepts only '-', any other only a hexadecimal digit. The cast matters
        // because isxdigit is undefined for negative char values.
        const bool dash = std::find(std::begin(dashes), std::end(dashes), i) != std::end(dashes);
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
        {
            return false;
        }
    }
    return true;
}
} // namespace

connect::SegmentClient& client()
{
    // A function-local static: racing first calls build it once; it lives to process exit.
    static const std::unique_ptr<connect::SegmentClient> instance = makeClient();
    return *instance;
}

std::unique_ptr<connect::SegmentClient> makeClient()
{
    return makeClient(connect::ServiceSettings::load(), defaultStore());
}

std::unique_ptr<connect::SegmentClient> makeClient(const connect::ServiceSettings& settings,
                                                   const connect::IdStore& store,
                                                   connect::SegmentClient::Options options)
{
    // The address always comes from the settings and overwrites one the caller put in the options;
    // the other options pass through.
    options.baseUri = settings.analyticsBaseUri();
    const std::string& writeKey =
        settings.environment(connect::ServiceSettings::productionEnvironment).analyticsWriteKey;
    return std::make_unique<connect::SegmentClient>(writeKey, std::string(), analyticsId(store), true,
                                                    std::move(options));
}

std::string analyticsId()
{
    return analyticsId(defaultStore());
}

std::string analyticsId(const connect::IdStore& store)
{
    using State = connect::IdStore::Stored::State;
    // read tells a stored value, an unusable entry and the remaining case apart. When nothing is
    // stored, neither branch below logs and a new id is simply made.
    auto stored = store.read(analyticsIdName);
    if (stored.state == State::value && isUuid(stored.value))
    {
        return std::move(stored.value);
    }
    if (stored.state == State::value)
    {
        // The text itself stays out of the log: it is whatever someone wrote there.
        spdlog::warn("The stored {} is not a UUID; a new one replaces it", analyticsIdName);
    }
    else if (stored.state == State::unusable)
    {
        // Moved before set writes the new id under the same name; an empty path means the move
        // failed.
        const auto aside = store.moveAside(analyticsIdName);
        spdlog::warn("{} in {} is not a readable file; {}, and a new id is used", analyticsIdName,
                     store.directory().string(),
                     aside.empty() ? std::string("it could not be moved aside")
                                   : "it was moved to " + aside.string());
    }
    std::string id = newUuid();
    // A failed write does not fail the call: the id serves this caller, and a later call that
    // still finds no valid one draws another.
    if (!store.set(analyticsIdName, id))
    {
        spdlog::warn("The new {} could not be stored in {}", analyticsIdName, store.directory().string());
    }
    return id;
}

// Asks only whether a value is present, not whether it is a UUID, and creates nothing, unlike
// analyticsId.
bool hasAnalyticsId()
{
    const auto store = defaultStore();
    const auto stored = store.read(analyticsIdName);
    if (stored.state == connect::IdStore::Stored::State::unusable)
    {
        spdlog::warn("{} in {} is not a readable file: the agreement is asked for again", analyticsIdName,
                     store.directory().string());
    }
    return stored.state == connect::IdStore::Stored::State::value;
}

void setAccountId(const std::string& accountId)
{
    setAccountId(client(), defaultStore(), accountId);
}

void setAccountId(connect::SegmentClient& target, const connect::IdStore& store, const std::string& accountId)
{
    if (!store.get(accountIdName))
    {
        store.set(accountIdName, accountId);
        target.identify(accountId, {});
    }
    // The order matters: alias needs the old anonymous id, which setAnonymousId overwrites three
    // steps on.
    target.alias(target.anonymousId(), accountId);
    std::string fresh = newUuid();
    store.set(analyticsIdName, fresh);
    target.setAnonymousId(std::move(fresh));
    target.setUserId(accountId);
    target.setUseAnonymousId(false);
}

} // namespace kvex::sevo::ui::analytics
