/*
 * Delivers one string through the RequestValueEvent<std::string> base and adds only its type id.
 */
#pragma once

#include "sevo-sdk/events/RequestValueEvent.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// The product identification text; no case of the model consumes it.
class ProductIdentificationRequestedEvent : public RequestValueEvent<std::string>
{
public:
    using Parent = RequestValueEvent<std::string>;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        // The parent is a template instance with an id of its own; this class puts its level
        // number above that id's bits.
        static const std::uint32_t id = assignTypeId<ProductIdentificationRequestedEvent>();
        return id;
    }

    explicit ProductIdentificationRequestedEvent(std::string newValue)
        : RequestValueEvent<std::string>(std::move(newValue))
    {
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
