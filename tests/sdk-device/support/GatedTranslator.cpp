/*
 * Passes translation on to an inner translator and can stop one isExpectedResponse call at a gate.
 * A test calls holdNextFinalAnswer, then awaitHeldAnswer, acts while the receive thread stands
 * still, and then calls release.
 */
#include "support/GatedTranslator.h"

#include <utility>

namespace devicetest
{

GatedTranslator::GatedTranslator(std::shared_ptr<const Inner> inner)
    : inner(std::move(inner))
{
}

void GatedTranslator::holdNextFinalAnswer()
{
    // The gate closes before the flag is set; the other way round, the receive thread could see
    // the flag and walk through a gate still open.
    gate.close();
    holdNext = true;
}

bool GatedTranslator::awaitHeldAnswer()
{
    return gate.awaitArrival();
}

void GatedTranslator::release()
{
    gate.open();
}

bool GatedTranslator::isExpectedResponse(int awaitedCase, int answerCase) const
{
    // The verdict is settled before the gate, so nothing done during the hold changes what is
    // returned.
    const bool expected = inner->isExpectedResponse(awaitedCase, answerCase);
    // The exchange clears the flag as it reads it, so one check is held, whether or not its answer
    // was expected.
    if (holdNext.exchange(false))
    {
        gate.pass();
    }
    return expected;
}

std::unique_ptr<CorvaneMessageQZ>
GatedTranslator::eventToCorvaneMessage(const kvex::sevo::events::EventBase& event) const
{
    return inner->eventToCorvaneMessage(event);
}

std::unique_ptr<kvex::sevo::events::EventBase>
GatedTranslator::corvaneMessageToEvent(std::unique_ptr<CorvaneMessageQZ> message) const
{
    return inner->corvaneMessageToEvent(std::move(message));
}

} // namespace devicetest
