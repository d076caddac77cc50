#pragma once

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "sevo-sdk/messaging/CorvaneMessageTranslatorQZ.h"
#include "sevo-sdk/messaging/MessageTransportQZ.h"

#include <cstdint>
#include <memory>

namespace devicetest
{

/// A simulated amplifier on the bus, the process's link opened to it (unless asked not to), and
/// the QZ transport and translator a device wires into its handler. Closes the link on the way out.
class SimLink
{
public:
    explicit SimLink(std::uint16_t productId = kvex::ampsim::NormalModeDevice::kestrinCompact,
                     bool open = true);
    ~SimLink();
    SimLink(const SimLink&) = delete;
    SimLink& operator=(const SimLink&) = delete;

    bool open();
    void close();

    kvex::ampsim::SimAmplifier& amp() { return *amp_; }
    const std::shared_ptr<kvex::sevo::messaging::MessageTransportQZ>& transport() const { return transport_; }
    const std::shared_ptr<kvex::sevo::messaging::CorvaneMessageTranslatorQZ>& translator() const
    {
        return translator_;
    }

private:
    std::uint16_t productId_;
    kvex::ampsim::ScopedAttachment<kvex::ampsim::SimAmplifier> amp_;
    std::shared_ptr<kvex::sevo::messaging::MessageTransportQZ> transport_ =
        std::make_shared<kvex::sevo::messaging::MessageTransportQZ>();
    std::shared_ptr<kvex::sevo::messaging::CorvaneMessageTranslatorQZ> translator_ =
        std::make_shared<kvex::sevo::messaging::CorvaneMessageTranslatorQZ>();
};

} // namespace devicetest
