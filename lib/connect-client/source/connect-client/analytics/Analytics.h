#pragma once

#include "connect-client/connect/IdStore.h"
#include "connect-client/connect/SegmentClient.h"
#include "connect-client/connect/ServiceSettings.h"

#include <memory>
#include <string>

// The program's one analytics client and the two ids usage reports are filed under.
namespace kvex::sevo::ui::analytics
{

inline constexpr const char* analyticsIdName = "AnalyticsID";
inline constexpr const char* accountIdName = "CorvaneConnectID";

// Built on the first call from any thread, from the service settings and the stored ids.
connect::SegmentClient& client();
std::unique_ptr<connect::SegmentClient> makeClient();
std::unique_ptr<connect::SegmentClient> makeClient(const connect::ServiceSettings& settings,
                                                   const connect::IdStore& store,
                                                   connect::SegmentClient::Options options = {});

// The stored anonymous id; a new random UUID is made and stored when none is.
std::string analyticsId();
std::string analyticsId(const connect::IdStore& store);
bool hasAnalyticsId();

// Makes the signed-in account current: identifies it on the first sign-in of this user only,
// aliases the anonymous id in use to it and starts a fresh anonymous id.
void setAccountId(const std::string& accountId);
void setAccountId(connect::SegmentClient& target, const connect::IdStore& store,
                  const std::string& accountId);

} // namespace kvex::sevo::ui::analytics
