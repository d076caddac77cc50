#pragma once

#include "sevo-sdk/events/EventBase.h"

#include <string>

namespace devicetest
{

/// A short text naming an event and its fields, "+u" marking one the amplifier sent unasked;
/// compound events list their members in brackets.
std::string describe(const kvex::sevo::events::EventBase& event);

} // namespace devicetest
