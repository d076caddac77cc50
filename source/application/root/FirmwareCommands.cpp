/*
 * Fills four of the shell context's hooks with lambdas over the firmware model and the updater.
 * The built-in image's lookup and its later update share one device record, so the lookup has to
 * run first.
 */
#include "application/root/FirmwareCommands.h"

#include "application/model/Firmware.h"
#include "application/ui/firmware/FirmwareUpdateDialog.h"

#include <memory>
#include <stdexcept>

namespace kvex::sevo::ui
{

void FirmwareCommands::install(ShellCommands::Context& context, Firmware& firmware, Updater updater)
{
    // The amplifier the built-in image was chosen for, from the image's lookup to its update.
    auto chosen = std::make_shared<interface::DeviceInfo>();
    context.builtInFirmware = [&firmware, chosen]
    {
        // The device is recorded even when there is no image data; the bytes are copied, so the
        // result doesn't depend on the model's buffer.
        const auto image = firmware.binary();
        *chosen = image.device;
        ShellCommands::BuiltInImage found;
        found.waiting = image.waiting;
        if (image.data != nullptr && image.size > 0)
            found.bytes.assign(image.data, image.data + image.size);
        return found;
    };
    context.multipleUpdateDevices = [&firmware]
    {
        firmware.multipleUpdateDevices.emit();
    };
    context.updateFromData = [updater, chosen](const std::vector<std::uint8_t>& image)
    {
        updater().updateFromImage(image, *chosen);
    };
    context.updateFromFile = [&firmware, updater](const juce::File& file)
    {
        // The target is worked out from the file before the updater is asked for.
        const auto target = firmware.fileUpdateTarget(file);
        updater().updateFromFile(file, target);
    };
}

} // namespace kvex::sevo::ui
