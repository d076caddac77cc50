/*
 * Gives each bank its fixed event name; a value outside the enum falls through to null.
 */
#include "application/model/PresetBank.h"

namespace kvex::sevo::ui
{

const char* analyticsText(PresetBank bank)
{
    switch (bank)
    {
    case PresetBank::MyAmpPresets:
        return "my_amp_presets";
    case PresetBank::FactoryPresets:
        return "factory_presets";
    }
    return nullptr;
}

} // namespace kvex::sevo::ui
