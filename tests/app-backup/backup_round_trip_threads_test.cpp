// A whole backup and restore through the controllers: an amplifier holding sixty distinct presets
// and its own quick-access slots is backed up to the fake service, everything on it is then
// overwritten, and restoring the listed backup brings every preset document and the slots back.
#include "support/BackupRig.h"

#include "ui-support/GuiTest.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/model/Device.h"
#include "sevo-sdk/model/SignalChainModel.h"
#include "sevo-sdk/util/ISerializable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using ampsim::ScopedAttachment;
using ampsim::SimAmplifier;

// The slot's own document: a factory preset under a name and id of its own, in the form the
// device itself writes presets (so that what comes back can be compared as it stands).
std::string distinctPreset(int slot)
{
    const auto& factory = sevo::model::builtInFactoryPresetsGuitarQZ;
    auto document = nlohmann::json::parse(factory.text(static_cast<std::size_t>(slot - 1) % factory.count));
    char name[17];
    std::snprintf(name, sizeof(name), "SET %02d          ", slot);
    char id[40];
    std::snprintf(id, sizeof(id), "5a0c3f43-2d1e-4c55-9a8e-%012d", slot);
    document["info"]["displayName"] = name;
    document["info"]["preset_id"] = id;
    // The device keeps no bypass state with its stored presets (the loaded preset's comes apart).
    for (auto& node : document["audioGraph"]["nodes"])
        if (node.contains("dspUnitParameters") && node["dspUnitParameters"].contains("bypass"))
            node["dspUnitParameters"]["bypass"] = false;
    return toJsonString(sevo::model::SignalChainModel(document, sevo::interface::KestrinQZ));
}

TEST_F(BackupRestoreTest, SixtyDistinctPresetsOverwrittenComeBackFromTheCloud)
{
    auto sim = std::make_shared<SimAmplifier>(SimAmplifier::kestrinCompact);
    std::vector<std::string> originals;
    for (int slot = 1; slot <= SimAmplifier::presetCount; ++slot)
    {
        originals.push_back(distinctPreset(slot));
        sim->setPreset(slot, originals.back());
    }
    ASSERT_EQ(std::set<std::string>(originals.begin(), originals.end()).size(), 60u);
    const std::vector<std::uint32_t> originalSlots{12, 47};
    sim->setQuickAccessSlots(originalSlots);
    ScopedAttachment<SimAmplifier> amp(sim);
    build();
    signIn();
    connect();

    ASSERT_EQ(backUp("Before the gig"), "");
    const auto stored = store.backups();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().title, "Before the gig");
    EXPECT_EQ(stored.front().productFamily, "kestrin-qz");
    EXPECT_EQ(decodeBackup(stored.front().data).at("presets").size(), 60u);
    EXPECT_EQ(leftoverTempFiles(), 0);

    // Everything on the amplifier is replaced behind the editor's back.
    for (int slot = 1; slot <= SimAmplifier::presetCount; ++slot)
        sim->setPreset(slot, SimAmplifier::emptyPreset(SimAmplifier::kestrinCompact));
    sim->setQuickAccessSlots({1, 1});

    const auto listed = listFirstPage();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().title, "Before the gig");
    ASSERT_EQ(restoreFrom(listed.front().timestamp), "");

    for (int slot = 1; slot <= SimAmplifier::presetCount; ++slot)
    {
        const auto restored = nlohmann::json::parse(sim->preset(slot));
        const auto original = nlohmann::json::parse(originals[static_cast<std::size_t>(slot - 1)]);
        EXPECT_EQ(restored, original)
            << "slot " << slot << ": " << nlohmann::json::diff(original, restored).dump();
    }
    EXPECT_EQ(sim->quickAccessSlots(), originalSlots);
    EXPECT_EQ(leftoverTempFiles(), 0);
}

} // namespace
} // namespace kvex::test
