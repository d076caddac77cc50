// First use of the process-wide objects from two threads at once must build exactly one object.
#include "sevo-sdk/model/DIRICache.h"
#include "sevo-sdk/util/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// Counts constructor runs, which reveals a second object even if it was thrown away and both
// threads received the same address.
class Counted : public kvex::Singleton<Counted>
{
public:
    static inline std::atomic<int> constructions{0};

    Counted() { ++constructions; }
    virtual ~Counted() = default;
};

/// Calls instance() on several threads released together and returns the addresses they got.
template <typename T>
std::vector<const T*> firstUseFromThreads(int threads)
{
    // The workers wait at go until all of them are running, so the first calls of instance() can
    // collide. Creating a thread takes long enough that without the wait one call could be over
    // before the next began.
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<const T*> seen(threads, nullptr);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
    {
        workers.emplace_back(
            [&, i]
            {
                ++ready;
                while (!go.load())
                {
                    std::this_thread::yield();
                }
                // Each thread stores into its own element of a vector that is already full size,
                // so no lock is needed.
                seen[i] = &T::instance();
            });
    }
    while (ready.load() < threads)
    {
        std::this_thread::yield();
    }
    go = true;
    for (std::thread& worker : workers)
    {
        worker.join();
    }
    return seen;
}

TEST(SingletonThreads, FirstUseOnTwoThreadsBuildsOneObject)
{
    const std::vector<const Counted*> seen = firstUseFromThreads<Counted>(2);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(Counted::constructions.load(), 1);
}

TEST(SingletonThreads, DefinitionCacheFirstUsedOnTwoThreadsIsOneCompleteCache)
{
    const std::vector<const kvex::sevo::model::DIRICache*> seen =
        firstUseFromThreads<kvex::sevo::model::DIRICache>(2);
    // Equal addresses are required before the lookups, which then read the one cache through both
    // pointers and with two different second arguments.
    ASSERT_EQ(seen[0], seen[1]);
    EXPECT_FALSE(seen[0]->dspUnitJson("DIRI_Passthru", 2).is_null());
    EXPECT_FALSE(seen[1]->dspUnitJson("DIRI_Passthru", 0).is_null());
}

} // namespace
