/*
 * Gives the tests a link that is already open to a simulated amplifier, along with helpers that
 * build envelopes of an exact size and turn messages and reports into comparable values. Outgoing
 * traffic is stepped until the amplifier's count of written reports stops rising; incoming traffic
 * is pulled until its pending input stays empty. Nothing here sends or receives by itself: a test
 * queues messages through the link or the amplifier first, then drives the turns.
 */
#include "support/LinkTestSupport.h"

#include <cstdio>

namespace linktest
{

std::optional<CorvaneMessageQZ> envelopeOfSize(std::size_t size)
{
    // A loopback text, with a preset slot number of 1 to 5 bytes as fine adjustment.
    for (const std::int32_t slot : {0, 1, 128, 16384, 2097152, 268435456})
    {
        // The carrier adds at most a dozen bytes to its text.
        for (std::size_t length = size > 16 ? size - 16 : 0; length <= size; ++length)
        {
            // A fresh message for each try, so nothing of the previous carrier or length counts
            // towards the size.
            CorvaneMessageQZ message;
            message.set_responsetype(UNSOLICITED);
            if (slot == 0)
            {
                message.mutable_loopbacktest()->set_data(std::string(length, 'x'));
            }
            else
            {
                auto* preset = message.mutable_presetjsonmessage();
                preset->set_data(std::string(length, static_cast<char>('a' + length % 26)));
                preset->set_slotindex(slot);
            }
            const std::size_t actual = message.ByteSizeLong();
            if (actual == size)
            {
                return message;
            }
            if (actual > size)
            {
                // Longer text only makes the encoding larger, so this slot value cannot hit the
                // size any more. The next one takes more varint bytes (127 fits in one, 128 needs
                // two), which moves the point where a length prefix grows and can reach a size
                // that was jumped over.
                break;
            }
        }
    }
    return std::nullopt;
}

std::string encode(const CorvaneMessageQZ& message)
{
    // The partial form skips the check for required fields, so incomplete messages can be compared
    // too.
    return message.SerializePartialAsString();
}

std::string hex(const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count && i < bytes.size(); ++i)
    {
        // Room for the longest piece: a space, two hex digits and the terminating null.
        char digits[4];
        std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += digits;
    }
    return text;
}

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::pair<int, int>> chunkHeaders(const std::vector<kvex::ampsim::Report>& reports)
{
    std::vector<std::pair<int, int>> headers;
    for (const auto& report : reports)
    {
        headers.emplace_back(report.at(1), report.at(2));
    }
    return headers;
}

// Members are initialised in the order the class declares them: the clock must exist before its
// function is handed to the link, and the amplifier is attached before the body opens the link.
OpenLink::OpenLink(std::uint16_t productId, std::chrono::nanoseconds heartbeatInterval)
    : amp_(std::make_shared<kvex::ampsim::NormalModeDevice>(productId))
    , link_(std::make_unique<kvex::QZMessageManager>(clock_.function(), heartbeatInterval))
{
    const auto kind = kvex::qzProductKind(productId);
    link_->open(kvex::QZDeviceEntry{kind.value_or(0), productId});
}

OpenLink::~OpenLink()
{
    // Runs before any member is destroyed, so the amplifier is still attached while the link
    // closes.
    link_->close();
}

void OpenLink::sendAll(int limit)
{
    const std::size_t before = amp_->writtenCount();
    for (int step = 0; step < limit; ++step)
    {
        const std::size_t written = amp_->writtenCount();
        link_->sendNextChunk();
        // A step without a new report ends the run only once something has been written since the
        // call. With 5 reports before and three steps that write, the count reaches 8 and the
        // fourth, idle step returns. If nothing is ever written, all `limit` steps are used.
        if (amp_->writtenCount() == written && written > before)
        {
            return;
        }
    }
}

std::vector<CorvaneMessageQZ> OpenLink::receiveAll(int extraTurns)
{
    std::vector<CorvaneMessageQZ> messages;
    int idle = 0;
    while (idle < extraTurns)
    {
        // Counts consecutive turns that begin with no pending input; a single pending report sets
        // it back to zero.
        idle = amp_->pendingInputReports() == 0 ? idle + 1 : 0;
        link_->receive();
        link_->processMessages();
        if (link_->isMessageWaiting())
        {
            if (auto message = link_->retrieveDecodedMessage())
            {
                messages.push_back(*message);
            }
        }
    }
    // Chunks still in the ring after the amplifier ran dry.
    for (int turn = 0; turn < 80; ++turn)
    {
        link_->processMessages();
        if (link_->isMessageWaiting())
        {
            if (auto message = link_->retrieveDecodedMessage())
            {
                messages.push_back(*message);
            }
        }
    }
    return messages;
}

} // namespace linktest
