/*
 * Turns messages sent by the host into short strings, so that tests can compare whole exchanges as
 * plain text. The message's oneof case picks the word, and some cases add payload fields behind
 * it; a list is converted one message at a time, keeping its order and length.
 */
#include "support/WireText.h"

namespace devicetest
{

std::string wireText(const CorvaneMessageQZ& message)
{
    switch (message.type_case())
    {
    case CorvaneMessageQZ::kModalStatusMessage:
        return "modal " + std::to_string(message.modalstatusmessage().context());
    case CorvaneMessageQZ::kFirmwareVersionRequest:
        return "firmware";
    case CorvaneMessageQZ::kRetrievePreset:
        return "preset " + std::to_string(message.retrievepreset().slot());
    case CorvaneMessageQZ::kCurrentPresetRequest:
        return "current";
    case CorvaneMessageQZ::kAuditionStateRequest:
        return "audition";
    case CorvaneMessageQZ::kUsbGainRequest:
        return "usbgain";
    case CorvaneMessageQZ::kQASlotsRequest:
        return "qaslots";
    case CorvaneMessageQZ::kConnectionStatusRequest:
        return "connection";
    case CorvaneMessageQZ::kSavePresetAs:
        // Slot 3 gives "save 3 load" when the load flag is set and "save 3" when it is not.
        return "save " + std::to_string(message.savepresetas().presetslot()) +
               (message.savepresetas().isloadpreset() ? " load" : "");
    case CorvaneMessageQZ::kQASlotsSet:
    {
        // Slots 1 and 2 give "setqa 1 2"; an empty list gives just "setqa".
        std::string text = "setqa";
        for (const auto slot : message.qaslotsset().slots())
        {
            text += " " + std::to_string(slot);
        }
        return text;
    }
    case CorvaneMessageQZ::kLoadPreset:
        return "load " + std::to_string(message.loadpreset().presetindex());
    case CorvaneMessageQZ::kShiftPreset:
        return "shift";
    default:
        // An unset oneof also lands here and reads "case 0".
        return "case " + std::to_string(message.type_case());
    }
}

std::vector<std::string> wireTexts(const std::vector<CorvaneMessageQZ>& messages)
{
    std::vector<std::string> texts;
    for (const auto& message : messages)
    {
        texts.push_back(wireText(message));
    }
    return texts;
}

} // namespace devicetest
