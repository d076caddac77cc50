#pragma once

namespace kvex::sevo::ui
{

// The editor's application commands; menus and shortcuts refer to them by these ids.
enum CommandID : int
{
    updateFirmware = 1000,
    browseFirmware = 1001,
    connectAmp = 1002,
    disconnectAmp = 1003,
    savePreset = 1004,
    exportPreset = 1005,
    clearPreset = 1006,
    renamePreset = 1007,
    login = 1008,
    logout = 1009,
    newPreset = 1010,
    copyPreset = 1011,
    pastePreset = 1012,
    duplicatePresetToMyAmp = 1013,
    backup = 1014,
    undo = 1015,
    redo = 1016,
    about = 1017,
};

} // namespace kvex::sevo::ui
