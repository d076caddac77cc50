#pragma once

#include "common/Waiting.h"
#include "sevo-sdk/messaging/ICorvaneMessageTranslator.h"

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include <atomic>
#include <memory>

namespace devicetest
{

/// Translates as the real translator does, but can stop the receive thread at the moment it has
/// taken a final answer as awaited and not yet completed the request: the window in which the
/// worker may give up on that request and move on.
class GatedTranslator : public kvex::sevo::messaging::ICorvaneMessageTranslator<CorvaneMessageQZ>
{
public:
    using Inner = kvex::sevo::messaging::ICorvaneMessageTranslator<CorvaneMessageQZ>;

    explicit GatedTranslator(std::shared_ptr<const Inner> inner);

    /// The next final answer checked waits at the gate until release().
    void holdNextFinalAnswer();
    /// Waits until the receive thread stands at the gate.
    bool awaitHeldAnswer();
    void release();

    bool isExpectedResponse(int awaitedCase, int answerCase) const override;
    std::unique_ptr<CorvaneMessageQZ>
    eventToCorvaneMessage(const kvex::sevo::events::EventBase& event) const override;
    std::unique_ptr<kvex::sevo::events::EventBase>
    corvaneMessageToEvent(std::unique_ptr<CorvaneMessageQZ> message) const override;

private:
    std::shared_ptr<const Inner> inner;
    mutable std::atomic<bool> holdNext{false};
    mutable testsupport::Gate gate;
};

} // namespace devicetest
