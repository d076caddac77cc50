#pragma once

namespace kvex::sevo::interface
{

/// Whether the device model's history allows an undo or a redo.
struct UndoRedoState
{
    bool canUndo = false;
    bool canRedo = false;

    bool operator==(const UndoRedoState& other) const
    {
        return canUndo == other.canUndo && canRedo == other.canRedo;
    }
    bool operator!=(const UndoRedoState& other) const { return !(*this == other); }
};

} // namespace kvex::sevo::interface
