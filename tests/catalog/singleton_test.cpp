#include "sevo-sdk/util/Singleton.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

/// Fails its first construction, so the test sees whether a failed first use stores anything.
class FailsOnce : public kvex::Singleton<FailsOnce>
{
public:
    static inline int attempts = 0;

    FailsOnce()
    {
        if (++attempts == 1)
        {
            throw std::runtime_error("first construction fails");
        }
    }
    virtual ~FailsOnce() = default;
};

TEST(Singleton, FailedConstructionStoresNothingAndTheNextCallTriesAgain)
{
    EXPECT_THROW(FailsOnce::instance(), std::runtime_error);
    FailsOnce& first = FailsOnce::instance();
    EXPECT_EQ(&FailsOnce::instance(), &first);
    EXPECT_EQ(FailsOnce::attempts, 2);
}

} // namespace
