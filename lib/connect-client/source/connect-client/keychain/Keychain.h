#pragma once

#include "connect-client/keychain/error.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kvex::keychain
{

// Small secrets of the program in the desktop's Secret Service, one item per key, stored by length
// so that any bytes read back whole. When no Secret Service answers, the secrets are kept in this
// object's memory for the rest of the run (with a warning in the log), never written to disk.
class Keychain
{
public:
    explicit Keychain(std::string service);
    Keychain(const Keychain&) = delete;
    Keychain& operator=(const Keychain&) = delete;
    ~Keychain();

    std::string targetName(const std::string& key) const;

    // Creates or replaces; throws kvex::keychain::error when the store refuses.
    void store(const std::string& key, const std::string& value);
    // Empty when nothing is stored under the key.
    std::optional<std::string> read(const std::string& key);
    // Removing an absent key is no failure.
    void remove(const std::string& key);

    // True once no Secret Service answered and secrets live in memory only.
    bool isMemoryOnly() const;

private:
    bool useMemory();
    void switchToMemory(const std::string& reason);

    std::unique_ptr<const std::string> service_;
    mutable std::mutex mutex_;
    bool memoryOnly_ = false;
    std::map<std::string, std::string> memory_;
};

} // namespace kvex::keychain
