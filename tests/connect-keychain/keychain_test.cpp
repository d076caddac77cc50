/*
 * Runs the same checks on Keychain in two settings: with a Secret Service behind it, and without
 * one, when entries live only in the object. Shared helpers cover exact bytes, replacing and
 * removing, and separation by service name. The Secret Service fixture skips its tests unless an
 * environment variable is set, while the fallback tests count on a bus address that leads nowhere,
 * so the two groups need runs of their own. Entries in the real service outlive the object, so
 * those tests remove what they store.
 */
#include "connect-client/keychain/Keychain.h"

#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using kvex::keychain::Keychain;

struct ValueCase
{
    const char* name;
    std::string value;
};

// Values with NUL bytes are built with an explicit length: the literal a\0b\0\0c with 6 keeps all
// six bytes, where a plain conversion would stop after the a.
const std::vector<ValueCase> valueCases{
    {"empty", ""},
    {"plain", "refresh-token-value"},
    {"nulBytes", std::string("a\0b\0\0c", 6)},
    {"onlyNul", std::string("\0", 1)},
    {"highBytes", "\xff\xfe\x80\x01"},
    {"utf8", "Gr\xC3\xBC\xC3\x9F"
             "e \xE2\x82\xAC"},
    {"long", std::string(4096, 'x')},
};

// Behaviour every store must show, whether it is the Secret Service or the in-memory fallback.
void expectRoundTrips(Keychain& keychain)
{
    for (const auto& c : valueCases)
    {
        // One key serves every case, so each store must also replace the value before it, and a
        // single remove cleans up afterwards.
        keychain.store("key", c.value);
        const auto read = keychain.read("key");
        // An empty value must read back as a present, empty string; std::nullopt is kept for a
        // missing entry.
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(*read, c.value) << c.name;
    }
}

void expectLifecycle(Keychain& keychain)
{
    EXPECT_EQ(keychain.read("never stored"), std::nullopt);
    EXPECT_NO_THROW(keychain.remove("never stored"));

    keychain.store("token", "first");
    keychain.store("token", "second");
    EXPECT_EQ(keychain.read("token"), "second");
    keychain.remove("token");
    EXPECT_EQ(keychain.read("token"), std::nullopt);
    EXPECT_NO_THROW(keychain.remove("token"));
}

void expectServicesApart()
{
    Keychain first("org.kvex.test.first");
    Keychain second("org.kvex.test.second");
    first.store("shared key", "one");
    // Checked before the second service stores anything, so a value leaking across would show as
    // "one".
    EXPECT_EQ(second.read("shared key"), std::nullopt);
    second.store("shared key", "two");
    EXPECT_EQ(first.read("shared key"), "one");
    first.remove("shared key");
    EXPECT_EQ(second.read("shared key"), "two");
    second.remove("shared key");
}

TEST(KeychainTest, TargetNameJoinsServiceAndKey)
{
    EXPECT_EQ(Keychain("Corvane Sevo").targetName("Corvane Connect Refresh Token"),
              "Corvane Sevo: Corvane Connect Refresh Token");
}

class SecretServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Only inside the wrapper's private session: never the user's own keyring.
        if (std::getenv("SEVO_TEST_SECRET_SERVICE") == nullptr)
        {
            GTEST_SKIP() << "needs the private Secret Service of with_secret_service.sh";
        }
    }
};

TEST_F(SecretServiceTest, StoreReplaceReadAndRemove)
{
    Keychain keychain("org.kvex.test.lifecycle");
    expectLifecycle(keychain);
    EXPECT_FALSE(keychain.isMemoryOnly());
}

TEST_F(SecretServiceTest, ValuesReadBackWholeWhateverTheirBytes)
{
    Keychain keychain("org.kvex.test.values");
    expectRoundTrips(keychain);
    EXPECT_FALSE(keychain.isMemoryOnly());
    keychain.remove("key");
}

TEST_F(SecretServiceTest, ValueOutlivesTheObjectThatStoredIt)
{
    {
        Keychain writer("org.kvex.test.persist");
        writer.store("token", std::string("kept\0across", 11));
    }
    Keychain reader("org.kvex.test.persist");
    EXPECT_EQ(reader.read("token"), std::string("kept\0across", 11));
    reader.remove("token");
    EXPECT_EQ(Keychain("org.kvex.test.persist").read("token"), std::nullopt);
}

TEST_F(SecretServiceTest, ServicesNeverSeeEachOthersEntries)
{
    expectServicesApart();
}

// Run with a session bus address that leads nowhere.
class MemoryFallbackTest : public testing::Test
{
};

TEST_F(MemoryFallbackTest, KeepsSecretsInMemoryAndWarnsOnce)
{
    const kvex::test::LogCapture log{"%l %v"};
    Keychain keychain("org.kvex.test.fallback");
    expectLifecycle(keychain);
    expectRoundTrips(keychain);
    EXPECT_TRUE(keychain.isMemoryOnly());

    const std::string text = log.text();
    const std::string warning = "No Secret Service answers";
    ASSERT_NE(text.find(warning), std::string::npos) << text;
    // Searches again from one past the first hit: a second warning from the many calls above would
    // be found here.
    EXPECT_EQ(text.find(warning, text.find(warning) + 1), std::string::npos);
    // The "plain" case stored this value, so finding it would mean a secret reached the log.
    EXPECT_EQ(text.find("refresh-token-value"), std::string::npos);
}

TEST_F(MemoryFallbackTest, NothingSurvivesTheObject)
{
    {
        Keychain writer("org.kvex.test.fallback");
        writer.store("token", "secret");
        EXPECT_EQ(writer.read("token"), "secret");
    }
    EXPECT_EQ(Keychain("org.kvex.test.fallback").read("token"), std::nullopt);
}

TEST_F(MemoryFallbackTest, ServicesNeverSeeEachOthersEntries)
{
    expectServicesApart();
}

} // namespace
