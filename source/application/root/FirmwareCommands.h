#pragma once

#include "application/ui/shell/ShellCommands.h"

#include <functional>

namespace kvex::sevo::ui
{

class Firmware;
class FirmwareUpdateDialog;

// Joins the shell's two firmware commands to the firmware model and the updater: "Update Firmware"
// writes the built-in image of the one amplifier in update mode into that amplifier, "Browse
// Firmware..." a chosen file that fits it.
class FirmwareCommands
{
public:
    // The updater is looked up at each command: the window builds it after its commands.
    using Updater = std::function<FirmwareUpdateDialog&()>;

    // Sets the context's `builtInFirmware`, `multipleUpdateDevices`, `updateFromData` and `updateFromFile`.
    static void install(ShellCommands::Context& context, Firmware& firmware, Updater updater);
};

} // namespace kvex::sevo::ui
