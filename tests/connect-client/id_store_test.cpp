/*
 * Checks that IdStore keeps each value as a file of that name in its folder, and how it answers
 * when that is impossible. The fixture gives each test its own path under the system temp folder
 * and leaves creating it to the store or the test. Values go in with set and come back with get,
 * while stat, a directory listing and existence checks look at the disk directly. The last test
 * reaches the same kind of layout through the free registry functions.
 */
#include "connect-client/connect/IdStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{
using kvex::connect::IdStore;

class IdStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root_ = std::filesystem::temp_directory_path() /
                ("ids-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
};

TEST_F(IdStoreTest, RoundTripCreatesTheFolderAndWritesAPrivateFile)
{
    const IdStore store(root_ / "company");
    EXPECT_EQ(store.get("AnalyticsID"), std::nullopt);
    ASSERT_TRUE(store.set("AnalyticsID", "first"));
    EXPECT_EQ(store.get("AnalyticsID"), "first");

    struct stat info
    {
    };
    ASSERT_EQ(::stat((root_ / "company" / "AnalyticsID").c_str(), &info), 0);
    // The mask 0777 drops the file type bits from st_mode; 0600 leaves reading and writing to the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(IdStoreTest, ReplacingLeavesOnlyTheNewValueAndNoTemporaryFile)
{
    const IdStore store(root_);
    ASSERT_TRUE(store.set("CorvaneConnectID", "a-much-longer-first-value"));
    ASSERT_TRUE(store.set("CorvaneConnectID", "second"));
    EXPECT_EQ(store.get("CorvaneConnectID"), "second");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_))
    {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"CorvaneConnectID"});
}

TEST_F(IdStoreTest, ValueEndsAtTheFirstNul)
{
    const IdStore store(root_);
    // The explicit length of 7 keeps the NUL and "def" in the string handed to set. The empty
    // value below must read back as empty text, which is distinct from nullopt for an absent one.
    ASSERT_TRUE(store.set("AnalyticsID", std::string("abc\0def", 7)));
    EXPECT_EQ(store.get("AnalyticsID"), "abc");
    ASSERT_TRUE(store.set("AnalyticsID", ""));
    EXPECT_EQ(store.get("AnalyticsID"), "");
}

TEST_F(IdStoreTest, SomethingOtherThanAFileCountsAsAbsent)
{
    std::filesystem::create_directories(root_ / "AnalyticsID");
    EXPECT_EQ(IdStore(root_).get("AnalyticsID"), std::nullopt);
}

TEST_F(IdStoreTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    // With "inner" as the store's folder, "../escape" would land inside root_, where the last
    // check can find it.
    const IdStore store(root_ / "inner");
    for (const std::string name : {"", ".", "..", "../escape", "a/b"})
    {
        EXPECT_FALSE(store.set(name, "x")) << name;
        EXPECT_EQ(store.get(name), std::nullopt) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(root_ / "escape"));
}

TEST_F(IdStoreTest, UnwritableFolderFailsQuietly)
{
    std::filesystem::create_directories(root_);
    // A regular file as parent makes creating the folder fail even for a user whom permission bits
    // do not stop.
    std::ofstream(root_ / "file") << "x";
    const IdStore store(root_ / "file" / "below");
    EXPECT_FALSE(store.set("AnalyticsID", "x"));
    EXPECT_EQ(store.get("AnalyticsID"), std::nullopt);
}

TEST_F(IdStoreTest, RegistryFunctionsUseTheCompanyFolderUnderXdgConfigHome)
{
    ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    kvex::connect::setRegistryValue("Corvane Zuverazediz", "AnalyticsID", "value");
    EXPECT_EQ(kvex::connect::getRegistryValue("Corvane Zuverazediz", "AnalyticsID"), "value");
    EXPECT_TRUE(std::filesystem::is_regular_file(root_ / "Corvane Zuverazediz" / "AnalyticsID"));
    EXPECT_EQ(kvex::connect::getRegistryValue("Corvane Zuverazediz", "CorvaneConnectID"), std::nullopt);
    ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
