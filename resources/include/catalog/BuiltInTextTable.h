#pragma once

#include <cstddef>
#include <string_view>

namespace kvex::sevo::model
{

/// A table of built-in texts that the build embeds from files under resources/. Each text is
/// zero-terminated UTF-8 without a byte-order mark; its size leaves the zero out. The tables are
/// constant data, usable during static initialisation.
struct BuiltInTextTable
{
    const char* const* texts;
    const std::size_t* sizes;
    std::size_t count;

    std::string_view text(std::size_t index) const { return {texts[index], sizes[index]}; }
};

/// DSP-unit definitions, one per unit, in unit id order: guitar QZ (family 2), bass QZ (family 3)
/// and the older lines (families 0 and 1 share it).
extern const BuiltInTextTable builtInDspUnitsGuitarQZ;
extern const BuiltInTextTable builtInDspUnitsBassQZ;
extern const BuiltInTextTable builtInDspUnitsOlder;

/// The product profile of each QZ family (one text each).
extern const BuiltInTextTable builtInProfileGuitarQZ;
extern const BuiltInTextTable builtInProfileBassQZ;

/// The factory presets of each QZ family, in factory order.
extern const BuiltInTextTable builtInFactoryPresetsGuitarQZ;
extern const BuiltInTextTable builtInFactoryPresetsBassQZ;

/// The empty preset of each QZ family (one text each).
extern const BuiltInTextTable builtInEmptyPresetGuitarQZ;
extern const BuiltInTextTable builtInEmptyPresetBassQZ;

} // namespace kvex::sevo::model
