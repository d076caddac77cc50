/*
 * Keeps small text values as files in one folder, which forCompany places under the user's
 * configuration home. Reads and writes both go through pathFor, which gives no path when the
 * folder is unknown or the name is unfit, so such a store reads as empty and refuses writes. A
 * write fills a temporary file beside the target and then renames it over the old value, so a
 * reader meets either the old text or the new one.
 */
#include "connect/IdStore.h"

#include "connect/ConfigDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kvex::connect
{
namespace
{
// Names come from the program, but a name that could leave the folder is refused all the same.
bool isPlainName(const std::string& name)
{
    // "." and ".." would name the folder itself or its parent. A NUL would end the name early once
    // it is passed on as a C string, so "a\0b" would reach the file "a".
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool writeAll(int fd, const std::string& value)
{
    const char* data = value.data();
    size_t left = value.size();
    while (left > 0)
    {
        // write may take fewer bytes than offered, so the loop moves on by what was taken. A
        // signal before the first byte (EINTR) only means trying again.
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        // A result of zero counts as failure too, otherwise the loop could spin without progress.
        if (written <= 0)
        {
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Owns one descriptor and closes it once; a copy would close the same number a second time.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : fd_(fd)
    {
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }
    int get() const { return fd_; }
    bool close()
    {
        // The member is cleared first, so the destructor does nothing after an explicit close. The
        // result matters because a delayed write error may only show up here.
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};
} // namespace

IdStore::IdStore(std::filesystem::path directory)
    : directory_(std::move(directory))
{
}

IdStore IdStore::forCompany(const std::string& company)
{
    const std::filesystem::path home = configHome();
    if (home.empty() || !isPlainName(company))
    {
        // The empty directory marks a store without a place: get finds nothing and set returns
        // false.
        return IdStore({});
    }
    return IdStore(home / company);
}

std::optional<std::filesystem::path> IdStore::pathFor(const std::string& name) const
{
    if (directory_.empty() || !isPlainName(name))
    {
        return std::nullopt;
    }
    return directory_ / name;
}

std::optional<std::string> IdStore::get(const std::string& name) const
{
    const auto path = pathFor(name);
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(*path, error))
    {
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in)
    {
        return std::nullopt;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
    {
        return std::nullopt;
    }
    // A stored "ab\0cd" reads back as "ab".
    if (const auto nul = text.find('\0'); nul != std::string::npos)
    {
        text.resize(nul);
    }
    return text;
}

bool IdStore::set(const std::string& name, const std::string& value) const
{
    const auto path = pathFor(name);
    if (!path)
    {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error)
    {
        return false;
    }
    // The temporary file sits in the same folder because rename cannot cross file systems. mkstemp
    // replaces the six X in place, so pattern holds the real file name from then on.
    std::string pattern = (directory_ / ("." + name + ".XXXXXX")).string();
    // mkstemp creates the file with mode 0600, so the value is never readable by others.
    FileDescriptor fd(::mkstemp(pattern.data()));
    if (fd.get() < 0)
    {
        return false;
    }
    // The data is flushed before the rename, so the final name is not given to content that has
    // yet to reach the disk.
    const bool written = writeAll(fd.get(), value) && ::fsync(fd.get()) == 0;
    // The order of the tests counts: close runs even after a failed write, and rename runs only
    // when writing, flushing and closing all succeeded.
    if (!fd.close() || !written || ::rename(pattern.c_str(), path->c_str()) != 0)
    {
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> getRegistryValue(const std::string& company, const std::string& name)
{
    return IdStore::forCompany(company).get(name);
}

void setRegistryValue(const std::string& company, const std::string& name, const std::string& value)
{
    IdStore::forCompany(company).set(name, value);
}

} // namespace kvex::connect
