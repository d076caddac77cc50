#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kvex::connect
{

// Small per-user values, one file per value in one folder, each written atomically (temporary
// file and rename) with mode 0600. Reads and writes never throw: failures count as absent or are
// reported by the result of set.
class IdStore
{
public:
    explicit IdStore(std::filesystem::path directory);

    // configHome()/company.
    static IdStore forCompany(const std::string& company);

    const std::filesystem::path& directory() const { return directory_; }

    struct Stored
    {
        enum class State
        {
            missing,
            value,
            // Something other than a readable regular file is in its place (a folder, a link, a
            // file that cannot be read).
            unusable,
        };
        State state = State::missing;
        std::string value;
    };

    // The text up to its first NUL. A value file that others may read or write is made private
    // to its owner first (with a log line).
    Stored read(const std::string& name) const;
    // Absent when the value is missing or unusable.
    std::optional<std::string> get(const std::string& name) const;
    bool set(const std::string& name, const std::string& value) const;
    // Renames what stands at the value's place to a free "<name>.moved-aside-<n>", so nothing of
    // the user's is lost; its new path, or empty when it could not be moved.
    std::filesystem::path moveAside(const std::string& name) const;

private:
    std::optional<std::filesystem::path> pathFor(const std::string& name) const;

    std::filesystem::path directory_;
};

// The per-user values "AnalyticsID" and "CorvaneConnectID" of a company.
std::optional<std::string> getRegistryValue(const std::string& company, const std::string& name);
void setRegistryValue(const std::string& company, const std::string& name, const std::string& value);

} // namespace kvex::connect
