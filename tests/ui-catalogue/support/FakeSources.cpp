/*
 * Sets up the state that dialogs read: a preset name and a three-node chain from the start, an
 * amplifier only after connect(). The bank's items and the looks draw on the same asset catalogue.
 */
#include "support/FakeSources.h"

#include "sevo-sdk/model/PresetNameQZ.h"

namespace kvex::sevo::test
{

FakeSources::FakeSources()
    : name(interface::PresetNameQZ::fromDisplayName("CLEAN MACHINE"))
    , chain(chainOf({"stomp", "amp", "mod"}))
{
}

ui::DIRIExtensionManager& FakeSources::looks()
{
    // Read on first use only: most dialogs never ask.
    if (!looksCatalog)
        looksCatalog = std::make_unique<ui::DIRIExtensionManager>(assets, [] { return 2; });
    return *looksCatalog;
}

FakeDevice& FakeSources::connect()
{
    // Lets go of the previous amplifier. The returned reference is good only until the next
    // connect() or disconnect(), unless someone else shares the device.
    device = std::make_shared<FakeDevice>();
    return *device;
}

void FakeSources::fillBank(int count, const std::vector<int>& empty)
{
    bank.clear();
    for (int slot = 0; slot < count; ++slot)
    {
        // `empty` counts from 0 but names count from 1: slot 2 is "PRESET 3".
        const bool isEmpty = std::find(empty.begin(), empty.end(), slot) != empty.end();
        bank.push_back(std::make_shared<ui::PresetListItemObject>(
            isEmpty ? std::string("EMPTY") : "PRESET " + std::to_string(slot + 1), isEmpty, assets));
    }
}

ui::DialogSources::Device FakeSources::currentDevice()
{
    if (!device)
        return {};
    return {device, device};
}

model::NodeModelChainer chainOf(const std::vector<std::string>& nodeIds)
{
    model::NodeModelChainer nodes;
    for (const auto& id : nodeIds)
    {
        model::NodeModel node;
        node.setNodeId(id);
        nodes.pushBack(node);
    }
    return nodes;
}

} // namespace kvex::sevo::test
