/*
 * Reads the simulated amplifier's message log from a mark that a test took earlier, as a list or
 * as a count of one type.
 */
#include "support/Wire.h"

#include <algorithm>

namespace chaintest
{

std::vector<CorvaneMessageQZ> sentSince(const kvex::ampsim::SimAmplifier& amp, std::size_t mark)
{
    const auto all = amp.receivedMessages();
    // Keeps the range valid: of 5 messages, mark 3 gives the last two and mark 5 gives none.
    if (mark >= all.size())
    {
        return {};
    }
    return std::vector<CorvaneMessageQZ>(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
}

std::size_t countSince(const kvex::ampsim::SimAmplifier& amp, std::size_t mark,
                       CorvaneMessageQZ::TypeCase type)
{
    const auto sent = sentSince(amp, mark);
    return static_cast<std::size_t>(std::count_if(sent.begin(), sent.end(),
                                                  [type](const CorvaneMessageQZ& message)
                                                  { return message.type_case() == type; }));
}

} // namespace chaintest
