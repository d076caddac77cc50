// The preset bank mirror against the simulated amplifier: it follows the synchronisation, a save
// and the disconnection, and hands out copies of either bank.
#include "application/model/PresetBankModel.h"

#include "support/MessageThreadTest.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"
#include "sevo-sdk/util/ISerializable.h"

#include <memory>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using ampsim::ScopedAttachment;
using ampsim::SimAmplifier;
using sevo::interface::DeviceInfo;
using sevo::interface::SevoDeviceConnectionManager;
using sevo::ui::PresetBank;
using sevo::ui::PresetBankModel;

// The last number matches the product id of the amplifier simulated in the fixture.
const DeviceInfo compact{7, "Kestrin QZ Compact", 0x37};

class PresetBankModelTest : public MessageThreadTest
{
protected:
    PresetBankModelTest()
    {
        bank->presetsChanged.connect([this](const PresetBankModel::Presets& presets)
                                     { published.push_back(presets.size()); });
    }
    // The list of sizes is declared after the bank model and would be destroyed first. Ending the
    // model here means its callback cannot write to a vector that is gone.
    ~PresetBankModelTest() override { bank.reset(); }

    // Throws when the mirror is shorter than the slot, so callers that poll check the size first.
    std::string slotText(std::size_t slot) const { return toJsonString(bank->presets().at(slot)); }

    ScopedAttachment<SimAmplifier> amp{std::make_shared<SimAmplifier>(0x37)};
    SevoDeviceConnectionManager manager;
    std::unique_ptr<PresetBankModel> bank = std::make_unique<PresetBankModel>(manager);
    std::vector<std::size_t> published;
};

TEST_F(PresetBankModelTest, TheMirrorFollowsSyncSaveAndDisconnection)
{
    manager.connect(compact);
    ASSERT_TRUE(pumpUntil([&] { return bank->presets().size() == 60; }));
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.back(), 60u);

    const std::string before = slotText(7);
    const auto device = manager.currentDevice().lock();
    ASSERT_TRUE(device);
    device->renamePresetAt(7, "RENAMED");
    // The size is tested before the slot is read, as the mirror may be republished while this
    // polls. The whole preset text is compared, so the wait ends with the first change of slot 7;
    // the name itself is checked next and reads in another letter case than the one sent.
    ASSERT_TRUE(pumpUntil([&] { return bank->presets().size() == 60 && slotText(7) != before; }));
    EXPECT_EQ(bank->presets().at(7).presetInfo().displayName(), "Renamed");

    // A copy: changing it leaves the mirror alone.
    auto copy = bank->presetsForBank(PresetBank::MyAmpPresets);
    ASSERT_EQ(copy.size(), 60u);
    copy.clear();
    EXPECT_EQ(bank->presets().size(), 60u);

    // Remembered so that the 0 below must come from a publication made by the disconnection, not
    // from one that was there before.
    const auto changesBefore = published.size();
    manager.disconnect();
    ASSERT_TRUE(pumpUntil([&] { return bank->presets().empty(); }));
    ASSERT_GT(published.size(), changesBefore);
    EXPECT_EQ(published.back(), 0u) << "presetsChanged carries the empty mirror";
    EXPECT_TRUE(bank->presetsForBank(PresetBank::MyAmpPresets).empty());
}

TEST_F(PresetBankModelTest, TheFactoryBankIsTheDevicesAndAnyOtherBankIsEmpty)
{
    // Nothing has been connected in this test: the device and its factory presets are there
    // without a link.
    const auto device = manager.currentDevice().lock();
    ASSERT_TRUE(device);
    const auto factory = bank->presetsForBank(PresetBank::FactoryPresets);
    ASSERT_FALSE(factory.empty());
    ASSERT_EQ(factory.size(), device->factoryPresets().size());
    EXPECT_EQ(toJsonString(factory.front()),
              toJsonString(device->factoryPresets().signalChainModels().front()));
    EXPECT_TRUE(bank->presetsForBank(static_cast<PresetBank>(2)).empty());
}

TEST_F(PresetBankModelTest, ListsPublishedAfterTheModelIsGoneReachNothing)
{
    manager.connect(compact);
    // The sync publishes from the model's worker while the bank model goes away.
    ASSERT_TRUE(pumpUntil([&] { return !published.empty(); }));
    bank.reset();
    // No expectation follows. The synchronisation and then the disconnection have to run through
    // with the bank model already destroyed.
    ASSERT_TRUE(pumpUntil([&] { return amp->modalHistory().size() >= 2; }));
    drain();
    manager.disconnect();
    drain();
}

} // namespace
} // namespace kvex::test
