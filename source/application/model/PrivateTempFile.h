#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kvex::sevo::ui
{

// A file of our own for one backup or restore: created exclusively (mode 0600) in a directory
// private to this run (mode 0700, made once, removed at exit), named "temp_" and eight lower-case
// hex digits. The file is removed when this object goes, whatever happened to it meanwhile.
class PrivateTempFile
{
public:
    // Where the names' numbers come from; tests give their own to choose names already taken.
    using NameSource = std::function<std::uint32_t()>;

    // Throws std::runtime_error when no file could be created.
    PrivateTempFile();
    explicit PrivateTempFile(const NameSource& names);
    ~PrivateTempFile();

    PrivateTempFile(const PrivateTempFile&) = delete;
    PrivateTempFile& operator=(const PrivateTempFile&) = delete;

    const std::string& path() const { return path_; }

    // The run's private directory (made on first use); empty when it could not be made.
    static std::string directory();

private:
    std::string path_;
};

} // namespace kvex::sevo::ui
