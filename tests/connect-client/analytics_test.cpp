#include "connect-client/analytics/Analytics.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace
{
namespace analytics = kvex::sevo::ui::analytics;

// The process-wide client, built from the user's files: here an empty config folder, so there is
// no write key and nothing can be sent.
TEST(ProcessWideClientTest, FirstUseStoresAnAnalyticsIdAndBuildsOneClient)
{
    const auto directory =
        std::filesystem::temp_directory_path() / ("process-client-" + std::to_string(::getpid()));
    std::filesystem::remove_all(directory);
    ::setenv("XDG_CONFIG_HOME", directory.c_str(), 1);

    EXPECT_FALSE(analytics::hasAnalyticsId());
    auto& client = analytics::client();
    EXPECT_EQ(&analytics::client(), &client);
    EXPECT_FALSE(client.isEnabled());
    EXPECT_TRUE(analytics::hasAnalyticsId());
    const auto stored = kvex::connect::getRegistryValue("Corvane Zuverazediz", "AnalyticsID");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 36u);
    EXPECT_EQ(client.anonymousId(), *stored);
    EXPECT_EQ(analytics::analyticsId(), *stored);

    ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(directory);
}

} // namespace
