#pragma once

#include <cstdint>

// The program's embedded resources (pictures, modules JSON, firmware when the build is
// given it), generated at build time by tools/resource-table. Constant data and pure functions:
// usable from any thread without locks.
namespace kvex::sevo::resources
{

/// Resource names, in the generator's list order (a strip's frames stand together, in frame
/// order); a null pointer follows the last one.
extern const char* const resourceNames[];
/// File names parallel to resourceNames.
extern const char* const resourceFileNames[];
extern const int resourceCount;

/// The lookup's hash of a name: h * 31 + c over the bytes taken as signed, unsigned 32-bit.
std::uint32_t resourceNameHash(const char* name) noexcept;

/// The data of the resource whose name hashes as name does, and its size (without the zero byte
/// that follows every resource); null with size 0 for null, "" or an unknown name.
const char* findResource(const char* name, int& size) noexcept;

/// The file name of the resource whose entry in resourceNames is this very pointer, else null.
const char* findResourceFileName(const char* name) noexcept;

// Resources that code uses without the lookup. A firmware image the build was not given is
// null with size 0.
extern const char* const DIRI_extender_json;
extern const int DIRI_extender_jsonSize;
extern const char* const kestrinqz_2_0_6_bin;
extern const int kestrinqz_2_0_6_binSize;
extern const char* const kestrinqz50_2_0_6_bin;
extern const int kestrinqz50_2_0_6_binSize;
extern const char* const dovraqz_2_0_6_bin;
extern const int dovraqz_2_0_6_binSize;

namespace detail
{
struct ResourceEntry
{
    std::uint32_t hash;
    const char* data;
    int size;
};
/// Every resource by ascending hash, then one empty entry.
extern const ResourceEntry sortedEntries[];
extern const int sortedEntryCount;
} // namespace detail

} // namespace kvex::sevo::resources
