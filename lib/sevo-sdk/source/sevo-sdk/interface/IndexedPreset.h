#pragma once

#include "sevo-sdk/model/AmpIndex.h"

#include <string>

namespace kvex::sevo::interface
{

/// A preset document to be written to one slot.
struct IndexedPreset
{
    AmpIndex index = -1;
    std::string presetJson;
};

} // namespace kvex::sevo::interface
