/*
 * Builds the process-wide analytics client and keeps the ids its reports carry in an IdStore. The
 * overloads without a store use the company's default one and forward to those that take it.
 * Signing in swaps the anonymous id: the old one is aliased to the account, then a fresh one is
 * stored and handed to the client.
 */
#include "analytics/Analytics.h"

#include "connect/ConfigDirectory.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace kvex::sevo::ui::analytics
{
namespace
{
connect::IdStore defaultStore()
{
    return connect::IdStore::forCompany(connect::companyName);
}

std::string newUuid()
{
    return boost::uuids::to_string(boost::uuids::random_generator()());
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
    if (auto stored = store.get(analyticsIdName))
    {
        return *stored;
    }
    std::string id = newUuid();
    // Stored before it is returned, so a later call reading this store finds the same id.
    store.set(analyticsIdName, id);
    return id;
}

bool hasAnalyticsId()
{
    return defaultStore().get(analyticsIdName).has_value();
}

void setAccountId(const std::string& accountId)
{
    setAccountId(client(), defaultStore(), accountId);
}

void setAccountId(connect::SegmentClient& target, const connect::IdStore& store, const std::string& accountId)
{
    // Once the store holds an account id this block is skipped, so identify goes out on the first
    // sign-in only.
    if (!store.get(accountIdName))
    {
        store.set(accountIdName, accountId);
        target.identify(accountId, {});
    }
    // Reads the anonymous id still in use, so it has to run before setAnonymousId replaces it.
    target.alias(target.anonymousId(), accountId);
    std::string fresh = newUuid();
    // The store gets the text before std::move below gives the string away.
    store.set(analyticsIdName, fresh);
    target.setAnonymousId(std::move(fresh));
    target.setUserId(accountId);
    target.setUseAnonymousId(false);
}

} // namespace kvex::sevo::ui::analytics
