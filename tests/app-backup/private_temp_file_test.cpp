// The private temporary file of a backup or restore: a folder only this user can enter, a file only
// this user can read, and never a name someone else put there first.
#include "application/model/PrivateTempFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{
namespace fs = std::filesystem;
using sevo::ui::PrivateTempFile;

// Hands out the given numbers in turn, then the last one for ever.
PrivateTempFile::NameSource numbers(std::initializer_list<std::uint32_t> values)
{
    // The lambda owns a copy of the list and its own position, so two sources made from the same
    // numbers don't affect each other. The list needs at least one value, since its last index is
    // size() - 1.
    return [list = std::vector<std::uint32_t>(values), next = std::size_t{0}]() mutable
    {
        // The position runs on past the end while the minimum holds the index: {0x5e702, 0x5e703}
        // gives 0x5e702, 0x5e703, 0x5e703 and so on.
        return list[std::min(next++, list.size() - 1)];
    };
}

// Rebuilds the path expected for a number: 0x5e701 becomes temp_0005e701, thirteen characters and
// the end mark in a buffer of sixteen.
fs::path nameFor(std::uint32_t number)
{
    char name[16];
    std::snprintf(name, sizeof(name), "temp_%08x", static_cast<unsigned>(number));
    return fs::path(PrivateTempFile::directory()) / name;
}

// lstat looks at the entry itself, so a link would show its own mode and not its target's. The
// mask drops the file type but keeps the setuid, setgid and sticky bits, so a stray one breaks the
// comparison too.
mode_t modeOf(const fs::path& path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// No umask softens a mode that is too open.
class OpenUmask
{
public:
    OpenUmask()
        : saved(::umask(0))
    {
    }
    ~OpenUmask() { ::umask(saved); }
    OpenUmask(const OpenUmask&) = delete;
    OpenUmask& operator=(const OpenUmask&) = delete;

private:
    mode_t saved;
};

TEST(PrivateTempFileTest, FolderAndFileAreThisUsersAlone)
{
    // Must stand before the file is made: under a umask of 077 a file asked for with 0666 would
    // still come out as 0600 and pass.
    const OpenUmask umask;
    const PrivateTempFile file(numbers({0x5e701}));
    EXPECT_EQ(file.path(), nameFor(0x5e701).string());
    EXPECT_EQ(modeOf(PrivateTempFile::directory()), 0700u);
    EXPECT_EQ(modeOf(file.path()), 0600u);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(PrivateTempFile::directory().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, ::getuid());
}

TEST(PrivateTempFileTest, ANameAlreadyTakenIsPassedOverAndItsFileLeftAlone)
{
    const PrivateTempFile first(numbers({0x5e702}));
    std::ofstream(first.path()) << "first one's data";

    // The first object is still alive, so its file holds 0x5e702 and the second has to move on to
    // its next number.
    const PrivateTempFile second(numbers({0x5e702, 0x5e703}));
    EXPECT_EQ(second.path(), nameFor(0x5e703).string());
    EXPECT_EQ(contents(first.path()), "first one's data");
}

TEST(PrivateTempFileTest, ALinkAtTheChosenNameIsNeitherOpenedNorFollowed)
{
    const fs::path outside = fs::temp_directory_path() / ("link-target-" + std::to_string(::getpid()));
    fs::remove(outside);
    const fs::path planted = nameFor(0x5e704);
    fs::create_directories(PrivateTempFile::directory());
    // The link dangles on purpose: creating a file through it would make the target appear, which
    // the check on the outside path would show.
    fs::create_symlink(outside, planted);

    {
        const PrivateTempFile file(numbers({0x5e704, 0x5e705}));
        EXPECT_EQ(file.path(), nameFor(0x5e705).string());
    }
    EXPECT_FALSE(fs::exists(outside)) << "the link was followed";
    EXPECT_TRUE(fs::is_symlink(planted));
    fs::remove(planted);
}

TEST(PrivateTempFileTest, OnlyTakenNamesFailAndTheFileGoesWithItsObject)
{
    std::string path;
    {
        const PrivateTempFile taken(numbers({0x5e706}));
        path = taken.path();
        // The source repeats its one number for ever, so each further try meets the same taken
        // name; construction has to give up with an exception.
        EXPECT_THROW(PrivateTempFile(numbers({0x5e706})), std::runtime_error);
        // The failed construction must not clean up a file that belongs to the other object.
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
} // namespace kvex::test
