/*
 * Creates an empty owner-only file with a random name and unlinks it when its object is destroyed.
 * The files share one directory, made by a function-local static on the first directory() call and
 * deleted with its contents at exit. The constructor draws names until an exclusive open succeeds,
 * and throws when there is no directory or no file can be made.
 */
#include "application/model/PrivateTempFile.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{

// The run's directory; removed (with anything a crashed request left in it) at exit.
class RunDirectory
{
public:
    RunDirectory()
    {
        const auto base = juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName();
        std::string pattern = (base + "/sevo-backup-XXXXXX").toStdString();
        // mkdtemp writes its chosen suffix over the X's, so it needs a writable, null-terminated
        // copy. On failure path stays empty.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) != nullptr) // mkdtemp makes it 0700
            path = buffer.data();
    }

    ~RunDirectory()
    {
        if (!path.empty())
            juce::File(juce::String::fromUTF8(path.c_str())).deleteRecursively();
    }

    RunDirectory(const RunDirectory&) = delete;
    RunDirectory& operator=(const RunDirectory&) = delete;

    std::string path;
};

RunDirectory& runDirectory()
{
    static RunDirectory directory;
    return directory;
}

std::uint32_t randomName()
{
    // One generator serves all threads, so each draw holds the lock.
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}()};
    const std::lock_guard<std::mutex> lock(mutex);
    return static_cast<std::uint32_t>(generator());
}

} // namespace

std::string PrivateTempFile::directory()
{
    return runDirectory().path;
}

PrivateTempFile::PrivateTempFile()
    : PrivateTempFile(randomName)
{
}

PrivateTempFile::PrivateTempFile(const NameSource& names)
{
    const auto folder = directory();
    if (folder.empty())
        throw std::runtime_error("Could not create a private temporary directory");
    // Only a name already taken (EEXIST) is worth another draw; a different error ends the loop
    // and throws.
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        // The number 0x2a gives temp_0000002a: 13 characters and the terminator fit in 16.
        char name[16];
        std::snprintf(name, sizeof(name), "temp_%08x", static_cast<unsigned>(names()));
        const auto candidate = folder + "/" + name;
        // O_EXCL: a file or link someone put at this name is never opened, nor followed.
        const int fd = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            ::close(fd);
            path_ = candidate;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    throw std::runtime_error("Could not create a temporary file");
}

PrivateTempFile::~PrivateTempFile()
{
    ::unlink(path_.c_str());
}

} // namespace kvex::sevo::ui
