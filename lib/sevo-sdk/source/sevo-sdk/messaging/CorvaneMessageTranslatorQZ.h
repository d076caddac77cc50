#pragma once

#include "sevo-sdk/messaging/ICorvaneMessageTranslator.h"

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace kvex::sevo::messaging
{

/// The translator of the QZ line. Preset and quick-access slots are 0-based in events and 1-based
/// on the wire; this is the only place that converts.
class CorvaneMessageTranslatorQZ : public ICorvaneMessageTranslator<CorvaneMessageQZ>
{
public:
    bool isExpectedResponse(int awaitedCase, int answerCase) const override;
    std::unique_ptr<CorvaneMessageQZ> eventToCorvaneMessage(const events::EventBase& event) const override;
    std::unique_ptr<events::EventBase>
    corvaneMessageToEvent(std::unique_ptr<CorvaneMessageQZ> message) const override;

    /// 0 to 11 as the same ModalContext; anything else throws std::runtime_error.
    static ModalContext modalTypeToContext(int context);

    /// (context, active): the even contexts begin or enable a phase, the odd ones end it.
    static std::pair<std::int32_t, bool> contextToModalStatus(int context);

    /// The error types 1 to 5 unchanged, anything else (UNSUPPORTED included) 0.
    static std::int32_t errorTypeToUnsupportedReason(int errorType);
};

} // namespace kvex::sevo::messaging
