/*
 * Keeps small values as private files, one per name, in a company folder under the user's
 * configuration directory. Every access goes through pathFor, which yields no path for an unusable
 * name or an empty directory, so such calls fail before touching the disk. A write goes to a
 * temporary file that is then renamed over the old value, so a reader meets either the old text or
 * the new one. The registry functions build a store for each call and hold no state between calls.
 */
#include "connect-client/connect/IdStore.h"

#include "connect-client/connect/ConfigDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <cerrno>
#include <cstring>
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
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// One write may take only part of the data, so this loops until nothing is left. An interrupted
// call is repeated; a result of zero counts as failure, since retrying it could loop forever.
bool writeAll(int fd, const std::string& value)
{
    const char* data = value.data();
    size_t left = value.size();
    while (left > 0)
    {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Owns the descriptor so that every return path closes it. close() can also be called early to
// learn its result; it clears fd_ first, so the destructor does not close the same number twice.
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
        // The empty directory marks a store that holds nothing: get finds no value and set returns
        // false.
        return IdStore({});
    }
    return IdStore(home / company);
}

std::optional<std::filesystem::path> IdStore::pathFor(const std::string& name) const
{
    // Without the check for an empty directory, the bare name would resolve against the working
    // directory.
    if (directory_.empty() || !isPlainName(name))
    {
        return std::nullopt;
    }
    return directory_ / name;
}

IdStore::Stored IdStore::read(const std::string& name) const
{
    const auto path = pathFor(name);
    struct stat info
    {
    };
    // lstat looks at a link itself instead of its target, so a link is reported as unusable below.
    // Any lstat failure counts as missing.
    if (!path || ::lstat(path->c_str(), &info) != 0)
    {
        return {};
    }
    if (!S_ISREG(info.st_mode))
    {
        return {Stored::State::unusable, {}};
    }
    if ((info.st_mode & 077) != 0)
    {
        // Drops the group and other bits and keeps the owner's: 0644 becomes 0600. If this fails,
        // the value is still read after the warning.
        if (::chmod(path->c_str(), info.st_mode & 0700) == 0)
        {
            spdlog::warn("{} could be read by other users; it is now private (mode 0600)", path->string());
        }
        else
        {
            spdlog::warn("{} can be read by other users and could not be made private: {}", path->string(),
                         std::strerror(errno));
        }
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in)
    {
        return {Stored::State::unusable, {}};
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
    {
        return {Stored::State::unusable, {}};
    }
    if (const auto nul = text.find('\0'); nul != std::string::npos)
    {
        text.resize(nul);
    }
    return {Stored::State::value, std::move(text)};
}

std::optional<std::string> IdStore::get(const std::string& name) const
{
    auto stored = read(name);
    if (stored.state != Stored::State::value)
    {
        return std::nullopt;
    }
    return std::move(stored.value);
}

std::filesystem::path IdStore::moveAside(const std::string& name) const
{
    const auto path = pathFor(name);
    if (!path)
    {
        return {};
    }
    for (int n = 1; n < 1000; ++n)
    {
        // rename would silently replace an existing file, so numbers already taken are skipped, up
        // to 999. lstat also counts a dangling link as taken.
        const std::filesystem::path aside = directory_ / (name + ".moved-aside-" + std::to_string(n));
        struct stat info
        {
        };
        if (::lstat(aside.c_str(), &info) == 0)
        {
            continue;
        }
        return ::rename(path->c_str(), aside.c_str()) == 0 ? aside : std::filesystem::path();
    }
    return {};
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
    // The temporary file lies in the same folder because rename cannot cross file systems. The
    // text must be modifiable: mkstemp puts the final name in place of the X's.
    std::string pattern = (directory_ / ("." + name + ".XXXXXX")).string();
    // mkstemp creates the file with mode 0600, so the value is never readable by others.
    FileDescriptor fd(::mkstemp(pattern.data()));
    if (fd.get() < 0)
    {
        return false;
    }
    // Flushed before the rename, so that after a crash the value's name does not lead to content
    // that never reached the disk.
    const bool written = writeAll(fd.get(), value) && ::fsync(fd.get()) == 0;
    // close() comes first so that it runs whatever happened before, and a write error reported
    // only on closing still stops the rename. On failure the old value stays and the temporary
    // file is removed.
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
