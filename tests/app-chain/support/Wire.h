#pragma once

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include "amp-sim/SimAmplifier.h"

#include <cstddef>
#include <vector>

namespace chaintest
{

// What the host sent the amplifier from the mark on, heartbeats aside.
std::vector<CorvaneMessageQZ> sentSince(const kvex::ampsim::SimAmplifier& amp, std::size_t mark);
std::size_t countSince(const kvex::ampsim::SimAmplifier& amp, std::size_t mark,
                       CorvaneMessageQZ::TypeCase type);

} // namespace chaintest
