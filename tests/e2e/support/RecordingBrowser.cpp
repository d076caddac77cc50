/*
 * Puts a shell script named xdg-open into a fresh temporary folder and that folder at the front of
 * PATH, so that it is found before the system's own. Script and object talk through files in the
 * folder: the constructor writes the redirect address, the script appends to "opened" and writes
 * "second.exit" last, and the two queries read those.
 */
#include "support/RecordingBrowser.h"

#include "support/EditorRun.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace kvex::sevo::e2e
{
namespace
{

// The address arrives as one argument and is only ever passed on quoted: never run by a shell.
constexpr const char* script = R"(#!/bin/sh
folder=$(dirname "$0")
printf '%s\n' "$1" >> "$folder/opened"
state=$(printf '%s' "$1" | sed -n 's/.*[?&]state=\([^&]*\).*/\1/p')
[ -n "$state" ] || exit 0
redirect=$(cat "$folder/redirect")
SEVO_SIM_DEVICES= SEVO_SIM_DUMP="$folder/second-dump.json" "$SEVO_SIM_EDITOR" "$redirect&state=$state" \
    > "$folder/second.out" 2>&1
echo $? > "$folder/second.exit"
)";

} // namespace

RecordingBrowser::RecordingBrowser(std::string redirect)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sevo-browser-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    const auto program = folder_ / "xdg-open";
    // The unnamed stream closes at the end of the statement, so the script is written out before
    // its mode is set.
    std::ofstream(program) << script;
    ::chmod(program.c_str(), 0700);
    std::ofstream(folder_ / "redirect") << redirect;
    const char* path = std::getenv("PATH");
    previousPath_ = path != nullptr ? path : "";
    ::setenv("PATH", (folder_.string() + ":" + previousPath_).c_str(), 1);
    // The second editor is the same test editor the flow runs.
    ::setenv("SEVO_SIM_EDITOR", EditorRun::binary().c_str(), 1);
}

RecordingBrowser::~RecordingBrowser()
{
    ::setenv("PATH", previousPath_.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> RecordingBrowser::opened() const
{
    std::vector<std::string> lines;
    // Until the script has run there is no such file, and the failed stream yields an empty list.
    std::ifstream stream(folder_ / "opened");
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

bool RecordingBrowser::answerFinished() const
{
    return std::filesystem::exists(folder_ / "second.exit");
}

} // namespace kvex::sevo::e2e
