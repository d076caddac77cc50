/*
 * Searches the table in order, comparing names by content, and returns a pointer into it that
 * callers don't own.
 */
#include "application/ui/toolkit/EmbeddedFontFiles.h"

namespace kvex::sevo::ui
{

const EmbeddedFontFile* findEmbeddedFontFile(std::string_view resourceName)
{
    for (std::size_t i = 0; i < embeddedFontFileCount; ++i)
        if (resourceName == embeddedFontFiles[i].resourceName)
            return &embeddedFontFiles[i];
    return nullptr;
}

} // namespace kvex::sevo::ui
