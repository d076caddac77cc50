// The committed catalog is exactly what the generator writes: run it into a temporary folder and
// compare every file, so an edit to the JSON that bypasses the generator fails here.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

/// A folder of its own under the temporary directory, removed with the object.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "sevo-catalog-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            throw std::runtime_error("cannot make a temporary folder");
        }
        path_ = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

/// Runs a program with its arguments (no shell) and returns its exit status, or -1.
int run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    {
        return -1;
    }
    return WEXITSTATUS(status);
}

/// Every regular file below a folder, by relative path, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        if (entry.is_regular_file())
        {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[fs::relative(entry.path(), root).generic_string()] = bytes.str();
        }
    }
    return files;
}

TEST(CatalogGenerator, CommittedCatalogIsWhatTheGeneratorWrites)
{
    const std::string source = SEVO_SOURCE_DIR;
    const std::string python = SEVO_PYTHON;

    TemporaryFolder output;
    ASSERT_EQ(run({python, source + "/tools/catalog/generate.py", "--output", output.path().string()}), 0);

    const std::map<std::string, std::string> generated = filesBelow(output.path());
    const std::map<std::string, std::string> committed =
        filesBelow(fs::path(source) / "resources" / "catalog");
    ASSERT_FALSE(generated.empty());
    for (const auto& [name, bytes] : generated)
    {
        const auto found = committed.find(name);
        ASSERT_NE(found, committed.end()) << name << " is generated but not committed";
        EXPECT_TRUE(found->second == bytes) << name << " differs from the generator's output";
    }
    for (const auto& [name, bytes] : committed)
    {
        EXPECT_EQ(generated.count(name), 1u) << name << " is committed but not generated";
    }
}

} // namespace
