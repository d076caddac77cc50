#include "application/ui/shell/BuiltInTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

// What a program (no shell) writes to standard output; nullopt when it cannot run or fails.
std::optional<std::string> outputOf(std::vector<std::string> arguments)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string output;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(count));
    ::close(fds[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// The shared libraries the built editor loads as it starts, by path.
std::vector<std::string> linkedLibraries()
{
    std::vector<std::string> paths;
    std::istringstream lines(outputOf({"ldd", SEVO_EDITOR}).value_or(""));
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string word;
        while (words >> word)
        {
            if (word.front() == '/')
            {
                paths.push_back(word);
                break;
            }
        }
    }
    return paths;
}

// The X libraries JUCE opens by name when its first window appears, as the loader finds them.
std::vector<std::string> librariesJuceOpens()
{
    std::vector<std::string> paths;
    for (const char* name : {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1",
                             "libXrender.so.1", "libXrandr.so.2"})
    {
        for (const char* folder : {"/lib/x86_64-linux-gnu/", "/usr/lib/x86_64-linux-gnu/"})
        {
            if (fs::exists(std::string(folder) + name))
            {
                paths.push_back(std::string(folder) + name);
                break;
            }
        }
    }
    return paths;
}

// The Debian package that installed a file; with merged /usr a file may be registered under either
// of its names.
std::string packageOf(const std::string& path)
{
    std::vector<std::string> names{path, fs::weakly_canonical(path).string()};
    if (path.rfind("/usr/", 0) == 0)
        names.push_back(path.substr(4));
    else
        names.push_back("/usr" + path);
    for (const auto& name : names)
    {
        if (const auto found = outputOf({"dpkg-query", "-S", name}))
        {
            const auto end = found->find_first_of(":,");
            return found->substr(0, end);
        }
    }
    return {};
}

// The program is distributed under the GPL, so JUCE's "Made with JUCE" splash, which would cover
// the agreement and the main window for seconds at every start, is built out.
TEST(LicensingTest, WindowsCarryNoJuceSplash)
{
    juce::ResizableWindow window("Corvane Sevo", false);
    for (auto* child : window.getChildren())
        EXPECT_EQ(dynamic_cast<juce::JUCESplashScreen*>(child), nullptr);
}

// Every library of the built editor has its package's notice in the Licensing window. The
// sanitizer runtimes are linked only into the test builds.
TEST(LicensingTest, EveryLibraryTheEditorLinksHasItsNotice)
{
    const auto text = kvex::sevo::ui::texts::licences().toStdString();
    auto libraries = linkedLibraries();
    ASSERT_GT(libraries.size(), 10u) << "ldd " << SEVO_EDITOR;
    for (const auto& path : librariesJuceOpens())
        libraries.push_back(path);

    const std::set<std::string> testBuildOnly{"libasan8", "libubsan1", "libtsan2"};
    std::set<std::string> packages;
    for (const auto& path : libraries)
    {
        const auto package = packageOf(path);
        EXPECT_FALSE(package.empty()) << path << " belongs to no Debian package";
        if (!package.empty() && testBuildOnly.count(package) == 0)
            packages.insert(package);
    }
    for (const auto& package : packages)
        EXPECT_NE(text.find("(Debian package " + package + ")"), std::string::npos)
            << package << " has no notice: add it to resources/licences/components.txt";
}

// The notices are the packages' own copyright texts: the embedded faces' licences with their
// copyright lines, JUCE's two licences, and the full GPL the program itself is under.
TEST(LicensingTest, NoticesCarryTheLicencesTheyName)
{
    const auto text = kvex::sevo::ui::texts::licences().toStdString();
    for (const char* expected :
         {"(GPL-3.0-or-later)", "SIL OPEN FONT LICENSE Version 1.1", "2011-2020 Micah Rich",
          "Digitized data copyright (c) 2010-2011, Google Corporation.",
          "Copyright: 2015-2022, Raw Material Software Ltd", "License: ISC",
          "GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007",
          "Boost Software License - Version 1.0"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // The Debian packaging's own paragraphs are not part of the program.
    EXPECT_EQ(text.find("Files: debian/*\n"), std::string::npos);
}

} // namespace
