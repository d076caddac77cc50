#pragma once

namespace kvex::sevo::ui
{

// The codes with which a dialog ends its modal state. The buttons carry them as command ids.
namespace DialogResult
{
// Dismissed through the dialog manager, or replaced by another dialog.
inline constexpr int dismissed = 0;
// The secondary button; Escape where that button or the close icon has this result; any input on
// a self-dismissing dialog.
inline constexpr int secondary = 100;
// The confirm button (Return, and Escape unless it was set with `noEscape`).
inline constexpr int confirm = 101;
// The close icon.
inline constexpr int close = 102;
} // namespace DialogResult

// Bits of `DialogComponent::dismissFlags`: the categories `DialogComponentManager::dismissIfFlagged`
// closes, and the one that makes a dialog end on any input.
namespace DismissFlag
{
inline constexpr int saveAs = 1;
inline constexpr int reserved = 2;
inline constexpr int preset = 4;
// Any press on the dialog, any key reaching it and any attempt to use what it blocks end it with
// `DialogResult::secondary`.
inline constexpr int anyInput = 8;
inline constexpr int deviceChooser = 16;
inline constexpr int unitChooser = 32;
} // namespace DismissFlag

} // namespace kvex::sevo::ui
