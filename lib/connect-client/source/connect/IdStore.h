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

    // The text up to its first NUL; absent when the value is missing or is not a regular file.
    std::optional<std::string> get(const std::string& name) const;
    bool set(const std::string& name, const std::string& value) const;

private:
    std::optional<std::filesystem::path> pathFor(const std::string& name) const;

    std::filesystem::path directory_;
};

// The per-user values "AnalyticsID" and "CorvaneConnectID" of a company.
std::optional<std::string> getRegistryValue(const std::string& company, const std::string& name);
void setRegistryValue(const std::string& company, const std::string& name, const std::string& value);

} // namespace kvex::connect
