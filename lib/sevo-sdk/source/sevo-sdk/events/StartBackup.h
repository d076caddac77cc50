#pragma once

#include "sevo-sdk/events/ModelEvent.h"

#include <memory>
#include <utility>

namespace kvex::sevo::backup
{
class Backup;
} // namespace kvex::sevo::backup

namespace kvex::sevo::events
{

/// Hands over the writer of a backup; it runs when the amplifier confirms the backup phase.
class StartBackup : public ModelEvent
{
public:
    using Parent = ModelEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<StartBackup>();
        return id;
    }

    explicit StartBackup(std::shared_ptr<backup::Backup> newExecutor)
        : executor(std::move(newExecutor))
    {
        eventTypeId = typeId();
    }

    std::shared_ptr<backup::Backup> executor;
};

} // namespace kvex::sevo::events
