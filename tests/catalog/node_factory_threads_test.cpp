// Nodes built on several threads at once: one build of each unit's templates, and every node
// with complete parameters of its own.
#include "sevo-sdk/model/NodeModelFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace
{
using kvex::sevo::model::NodeModel;
using kvex::sevo::model::NodeModelFactory;

/// Runs the job on several threads released together.
template <typename Job>
void together(int threads, Job job)
{
    // Each worker adds itself to ready and then spins on go, so no job starts until every thread
    // exists. Without this the first worker could finish before the last was created, and the
    // calls would not overlap.
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
    {
        // The index is captured by value because the loop variable changes while workers start.
        // The rest is captured by reference, which holds because every worker is joined before
        // this function returns.
        workers.emplace_back(
            [&, i]
            {
                ++ready;
                while (!go.load())
                {
                    std::this_thread::yield();
                }
                job(i);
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
}

TEST(NodeModelFactoryThreads, FirstUseOnTwoThreadsBuildsOneFactory)
{
    // The vector has its full size before the threads start and each thread writes its own
    // element, so the writes need no lock. The joins in together() make them visible to the
    // checks.
    std::vector<NodeModelFactory*> seen(2, nullptr);
    together(2, [&](int i) { seen[i] = &NodeModelFactory::instance(); });
    EXPECT_EQ(seen[0], seen[1]);
}

TEST(NodeModelFactoryThreads, NodesOfOneUnitBuiltAtOnceAreCompleteAndSeparate)
{
    constexpr int threads = 4;
    std::vector<NodeModel> nodes(threads);
    together(threads,
             [&](int i)
             {
                 // Each thread gives the gain of its own node a different value, for example 0.3
                 // on thread 3. A parameter shared between nodes would show another thread's value
                 // below.
                 nodes[i] = NodeModelFactory::instance().createNodeModel("DIRI_BritishStack", 2, "amp");
                 nodes[i].parameterOwner().parameterForId("gain").lock()->setFloatValue(
                     0.1f * static_cast<float>(i));
             });
    // Collects parameter addresses over all nodes: 4 nodes of 12 parameters must give 48 different
    // ones. The nodes stay alive during the loop, so no address can be reused.
    std::set<const void*> objects;
    for (int i = 0; i < threads; ++i)
    {
        ASSERT_EQ(nodes[i].parameterOwner().parameterCount(), 12u);
        EXPECT_FLOAT_EQ(nodes[i].parameterOwner().parameterForId("gain").lock()->floatValue(),
                        0.1f * static_cast<float>(i));
        for (std::size_t p = 0; p < nodes[i].parameterOwner().parameterCount(); ++p)
        {
            EXPECT_TRUE(objects.insert(nodes[i].parameterOwner().parameterAt(p).lock().get()).second);
        }
    }
    EXPECT_FALSE(NodeModelFactory::instance().parameterTemplate("DIRI_BritishStack", "gain", 2).expired());
}

TEST(NodeModelFactoryThreads, TemplateLookupsRunBesideNodeBuilds)
{
    std::atomic<int> found{0};
    together(2,
             [&](int i)
             {
                 // Thread 0 builds 20 nodes and drops each at once, while thread 1 makes 20
                 // template lookups.
                 for (int n = 0; n < 20; ++n)
                 {
                     if (i == 0)
                     {
                         NodeModelFactory::instance().createNodeModel("DIRI_SpringTank", 2, "reverb");
                     }
                     else if (!NodeModelFactory::instance()
                                   .parameterTemplate("DIRI_SpringTank", "dwell", 2)
                                   .expired())
                     {
                         ++found;
                     }
                 }
             });
    EXPECT_FALSE(NodeModelFactory::instance().parameterTemplate("DIRI_SpringTank", "dwell", 2).expired());
    // The test fixes no number of successful lookups during the race, and 20 is how many thread 1
    // makes. The lookup above runs after both joins and must succeed.
    EXPECT_LE(found.load(), 20);
}

} // namespace
