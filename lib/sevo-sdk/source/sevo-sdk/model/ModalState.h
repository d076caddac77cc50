#pragma once

#include <cstdint>

namespace kvex::sevo::interface
{

/// A modal phase of the amplifier. context is the amplifier's ModalContext number; active is true
/// for a beginning or enabling context (the even numbers), false for an ending or disabling one.
struct ModalState
{
    static constexpr std::int32_t syncBegin = 0;
    static constexpr std::int32_t syncEnd = 1;
    static constexpr std::int32_t backupBegin = 2;
    static constexpr std::int32_t backupEnd = 3;
    static constexpr std::int32_t restoreBegin = 4;
    static constexpr std::int32_t restoreEnd = 5;
    static constexpr std::int32_t tunerEnable = 6;
    static constexpr std::int32_t tunerDisable = 7;
    static constexpr std::int32_t factoryRestoreBegin = 8;
    static constexpr std::int32_t factoryRestoreEnd = 9;
    static constexpr std::int32_t sevoBusyBegin = 10;
    static constexpr std::int32_t sevoBusyEnd = 11;

    bool active = false;
    std::int32_t context = syncBegin;

    bool operator==(const ModalState& other) const
    {
        return active == other.active && context == other.context;
    }
    bool operator!=(const ModalState& other) const { return !(*this == other); }
};

} // namespace kvex::sevo::interface
