#pragma once

#include <cstddef>
#include <string_view>

namespace kvex::sevo::ui
{

// One font file copied into the program at build time (cmake/SevoEmbedFonts.cmake), so that text
// measures and looks the same on every machine whatever fonts it has installed.
struct EmbeddedFontFile
{
    const char* resourceName;
    const unsigned char* data;
    // The assembler writes the sizes table; reading it through a pointer keeps this table a
    // constant that is ready before any static initialiser runs.
    const std::size_t* size;

    std::size_t byteCount() const { return *size; }
};

extern const EmbeddedFontFile embeddedFontFiles[];
extern const std::size_t embeddedFontFileCount;

// The embedded file of that resource name, or null when there is none.
const EmbeddedFontFile* findEmbeddedFontFile(std::string_view resourceName);

} // namespace kvex::sevo::ui
