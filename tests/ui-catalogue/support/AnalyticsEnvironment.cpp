#include "app-support/AnalyticsRecorder.h"

#include <gtest/gtest.h>

namespace
{
// Points the process-wide analytics client at the loopback recorder before any test can use it.
class AnalyticsEnvironment : public testing::Environment
{
public:
    void SetUp() override { kvex::test::AnalyticsRecorder::instance(); }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new AnalyticsEnvironment);
} // namespace
