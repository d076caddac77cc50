/*
 * Makes a uniquely named folder under the system's temporary directory and removes it with its
 * contents when the object goes. Failing to make it throws, while errors reported during removal
 * are ignored.
 */
#include "support/TempFolder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace kvex::sevo::test
{

TempFolder::TempFolder()
{
    // mkdtemp replaces the six X's in place, so this string holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "sevo-app-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    // A test may leave a read-only folder behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, error))
        if (entry.is_directory(error))
            ::chmod(entry.path().c_str(), 0700);
    std::filesystem::remove_all(path_, error);
}

} // namespace kvex::sevo::test
