// The QZ device against the simulated amplifier: the synchronisation on the wire, the firmware
// window, the line's facts, new presets, the tuner and modal phases that a flush must not leave open.
#include "sevo-sdk/interface/SevoDeviceQZ.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"
#include "support/CountingTransport.h"
#include "support/SimLink.h"
#include "support/StandInModel.h"
#include "support/WireText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

using devicetest::CountingTransport;
using devicetest::SimLink;
using devicetest::StandInModel;
using devicetest::wireTexts;
using kvex::sevo::interface::SevoDeviceQZ;

namespace
{

// Default for timeoutMs in makeDevice, 30 seconds in milliseconds. Some tests hold up answers or a
// send on purpose, and a short timeout could run out during the hold and change what the device
// does next.
constexpr std::int64_t patientMs = 30000;

// Puts a device between two observable ends. Requests pass through watchedTransport to sim.amp(),
// where a test reads what arrived, and results show up as text in the model's publications. Tests
// wait for a publication first and compare the wire afterwards, because the device works
// asynchronously.
class QZScenario : public testing::Test
{
protected:
    ~QZScenario() override { device.reset(); }

    // Types 7 and 8 get a model built with 2, type 9 one built with 3. The raw model pointer is
    // taken before the move because the device owns the model from then on, so it must not be used
    // once the device is gone.
    void makeDevice(std::int32_t type = 7, std::int64_t timeoutMs = patientMs)
    {
        auto owned = std::make_unique<StandInModel>(type == 9 ? 3 : 2);
        model = owned.get();
        device = std::make_shared<SevoDeviceQZ>(type, std::move(owned), watchedTransport, sim.translator(),
                                                timeoutMs);
    }

    // This publication also comes when the firmware is refused and no closing modal message is
    // sent, so it marks the end of either kind of synchronisation.
    bool waitForSyncEnd() const { return model->waitForPublication("modal 0,1"); }

    // Must stay declared before watchedTransport, whose initialiser calls sim.transport(). Members
    // are built in declaration order and destroyed in reverse.
    SimLink sim;
    std::shared_ptr<CountingTransport> watchedTransport = std::make_shared<CountingTransport>(sim.transport());
    StandInModel* model = nullptr;
    std::shared_ptr<SevoDeviceQZ> device;
};

// Builds the expected texts of a complete synchronisation: 2 opening messages, 60 presets and 6
// closing ones, 68 in total. Preset slots count from 1 on the wire.
std::vector<std::string> fullSyncOnTheWire()
{
    std::vector<std::string> wire{"modal 0", "firmware"};
    for (int slot = 1; slot <= 60; ++slot)
    {
        wire.push_back("preset " + std::to_string(slot));
    }
    for (const char* rest : {"current", "audition", "usbgain", "qaslots", "connection", "modal 1"})
    {
        wire.push_back(rest);
    }
    return wire;
}

TEST_F(QZScenario, SyncRequestsEverythingInOrder)
{
    makeDevice();
    EXPECT_TRUE(model->publications().empty()) << "the empty replay gave a verdict";
    device->startSync();
    ASSERT_TRUE(waitForSyncEnd());

    // Comparing whole vectors makes a missing, repeated, extra or reordered request fail the test.
    EXPECT_EQ(wireTexts(sim.amp().receivedMessages()), fullSyncOnTheWire());
    const auto publications = model->publications();
    EXPECT_EQ(std::count(publications.begin(), publications.end(), "compatibility 0"), 1);
    EXPECT_EQ(std::count(publications.begin(), publications.end(), "connected true"), 1);
}

TEST_F(QZScenario, RestartEmptiesTheModelFirst)
{
    makeDevice();
    device->restartSync();
    ASSERT_TRUE(waitForSyncEnd());
    // Unlike the publications, the events also record calls on the model itself. The emptying has
    // to be the first of them, or old values could mix with those of the new synchronisation.
    const auto events = model->events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "model Disconnection");
    EXPECT_EQ(wireTexts(sim.amp().receivedMessages()), fullSyncOnTheWire());
}

// A compatibility of 0 lets the presets synchronise, 1 stands for firmware above the window and 2
// for firmware below it or a version that cannot be read.
struct FirmwareCase
{
    const char* version;
    int compatibility;
};

class FirmwareWindow : public QZScenario, public testing::WithParamInterface<FirmwareCase>
{
};

TEST_P(FirmwareWindow, VersionDecidesWhetherPresetsAreSynchronised)
{
    const auto& c = GetParam();
    // Set before the synchronisation starts, since the version is asked for right after the
    // opening modal message.
    sim.amp().setFirmwareVersion(c.version);
    makeDevice();
    device->startSync();
    const auto verdict = "compatibility " + std::to_string(c.compatibility);
    ASSERT_TRUE(model->waitForPublication(verdict));
    if (c.compatibility == 0)
    {
        ASSERT_TRUE(waitForSyncEnd());
        EXPECT_EQ(wireTexts(sim.amp().receivedMessages()), fullSyncOnTheWire());
        return;
    }
    ASSERT_TRUE(waitForSyncEnd());
    // Nothing more was asked of the amplifier, and no SYNC_END told it the sync ended.
    device->requestConnectionStatus();
    ASSERT_TRUE(model->waitForPublication("connected true"));
    // The last entry is the test's own request. It was sent after the synchronisation ended, so a
    // stray preset request or closing modal message would stand before it in the list.
    EXPECT_EQ(wireTexts(sim.amp().receivedMessages()),
              (std::vector<std::string>{"modal 0", "firmware", "connection"}));
    EXPECT_EQ(model->countPublications(verdict), 1u);
}

INSTANTIATE_TEST_SUITE_P(QZ, FirmwareWindow,
                         testing::Values(FirmwareCase{"2.0.6", 0}, FirmwareCase{"2.0.6.7", 0},
                                         FirmwareCase{"2.0.999", 0}, FirmwareCase{"2.0.5", 2},
                                         FirmwareCase{"2.1.0", 1}, FirmwareCase{"2.0.1000", 1},
                                         FirmwareCase{"3", 1}, FirmwareCase{"abc", 2}),
                         [](const testing::TestParamInfo<FirmwareCase>& info)
                         {
                             std::string name = info.param.version;
                             // Googletest accepts only letters, digits and underscores in these
                             // names, so 2.0.6 becomes v2_0_6.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return "v" + name;
                         });

TEST_F(QZScenario, NewPresetIsTheEmptyPresetUnderTheNameAndIsLoaded)
{
    makeDevice();
    sim.amp().clearReceived();
    // The index counts from 0, so 10 arrives as slot 11. The name fills the 16 characters allowed,
    // and its double and trailing blanks must survive unchanged.
    device->createPresetAt(10, "MY NEW  PRESET  ");
    ASSERT_TRUE(sim.amp().waitForMessages(1, std::chrono::seconds(60)));
    device->requestConnectionStatus();
    ASSERT_TRUE(model->waitForPublication("connected true"));

    EXPECT_EQ(wireTexts(sim.amp().receivedMessages()),
              (std::vector<std::string>{"save 11 load", "connection"}));
    EXPECT_EQ(sim.amp().presetName(11), "MY NEW  PRESET  ");
    EXPECT_EQ(sim.amp().currentSlot(), 11);
}

TEST_F(QZScenario, TunerIsAModalPhase)
{
    makeDevice();
    device->setTunerEnabled(true);
    device->setTunerEnabled(false);
    ASSERT_TRUE(model->waitForPublication("modal 0,7"));
    const auto history = sim.amp().modalHistory();
    EXPECT_EQ(history, (std::vector<ModalContext>{TUNER_ENABLE, TUNER_DISABLE}));
}

TEST_F(QZScenario, FlushDuringABusyPhaseStillEndsIt)
{
    makeDevice();
    sim.amp().holdAnswers(true);
    // Answers are held, so the phase has begun on the amplifier but cannot move on. The flush then
    // arrives while both saves are outstanding; the history must still close with the end message,
    // or the amplifier would stay busy.
    device->savePresets({{0, kvex::ampsim::SimAmplifier::emptyPreset(0x37)},
                         {1, kvex::ampsim::SimAmplifier::emptyPreset(0x37)}});
    ASSERT_TRUE(sim.amp().waitForMessages(1, std::chrono::seconds(60)));
    device->flush();
    // Holding is switched off before the kept answers are released, so that answers to later
    // messages, such as the one to the end message, are not held as well.
    sim.amp().holdAnswers(false);
    sim.amp().releaseHeldAnswers();
    ASSERT_TRUE(model->waitForPublication("modal 0,11"));

    EXPECT_EQ(sim.amp().modalHistory(), (std::vector<ModalContext>{SEVO_BUSY_BEGIN, SEVO_BUSY_END}));
}

TEST_F(QZScenario, AFlushTheMomentTheAmplifierHasTheBeginStillEndsThePhase)
{
    makeDevice();
    // Armed before the save so that the send it catches is the begin message. Here the flush hits
    // while that send has not yet returned, an earlier moment than waiting for the answer as in
    // the test above.
    watchedTransport->holdAfterNextSend();
    device->savePresets({{0, kvex::ampsim::SimAmplifier::emptyPreset(0x37)},
                         {1, kvex::ampsim::SimAmplifier::emptyPreset(0x37)}});
    ASSERT_TRUE(watchedTransport->waitUntilSendHeld());
    device->flush();
    watchedTransport->releaseHeldSend();
    ASSERT_TRUE(model->waitForPublication("modal 0,11"));

    EXPECT_EQ(sim.amp().modalHistory(), (std::vector<ModalContext>{SEVO_BUSY_BEGIN, SEVO_BUSY_END}));
}

struct CategoryCase
{
    std::int32_t type;
    const char* category;
    std::size_t units;
    const char* first;
};

class LineFacts : public QZScenario, public testing::WithParamInterface<CategoryCase>
{
};

TEST_P(LineFacts, CategoriesComeFromTheFamilysProfile)
{
    const auto& c = GetParam();
    makeDevice(c.type);
    const auto units = device->dspUnitsForCategory(c.category);
    ASSERT_EQ(units.size(), c.units);
    // A null first means the leading unit is not compared. With no units the check is skipped too,
    // because front() on an empty list is undefined.
    if (c.first != nullptr && c.units > 0)
    {
        EXPECT_EQ(units.front().corvaneId(), c.first);
    }
}

// Type 7 has 6 reverb units where type 9 has none, and the Stomp row shows that category names are
// case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    QZ, LineFacts,
    testing::Values(CategoryCase{9, "reverb", 0, ""}, CategoryCase{9, "amp", 16, nullptr},
                    CategoryCase{7, "stomp", 12, "DIRI_Passthru"},
                    CategoryCase{7, "reverb", 6, "DIRI_Passthru"}, CategoryCase{7, "amp", 20, nullptr},
                    CategoryCase{9, "eq", 2, "DIRI_Passthru"}, CategoryCase{7, "Stomp", 0, ""}),
    [](const testing::TestParamInfo<CategoryCase>& info)
    { return "type" + std::to_string(info.param.type) + "_" + info.param.category; });

TEST_F(QZScenario, FixedFactsOfTheLine)
{
    for (const std::int32_t type : {7, 8, 9})
    {
        // Without this the new device would be built while the old one still lived, since the
        // assignment in makeDevice releases the old one last.
        device.reset();
        makeDevice(type);
        EXPECT_EQ(device->presetCount(), 60u);
        EXPECT_EQ(device->presetNameLength(), 16u);
        EXPECT_EQ(device->presetNameCharacters().size(), 63u);
        EXPECT_EQ(device->qaSlotCount(), type == 8 ? 8u : 2u);
        EXPECT_TRUE(device->supportsUndo());
        EXPECT_TRUE(device->supportsReplaceNode("stomp"));
        EXPECT_FALSE(device->supportsDeleteNode("stomp"));
        EXPECT_TRUE(device->isNotAmpCategory("stomp"));
        EXPECT_FALSE(device->isNotAmpCategory("amp"));
        EXPECT_EQ(device->factoryPresets().size(), type == 9 ? 86u : 100u);
        EXPECT_FALSE(device->defaultAmpDspUnitId().empty());
    }
}

TEST_F(QZScenario, OnlyTheQZFamiliesHaveAProfileAndFactoryPresets)
{
    makeDevice();
    for (const std::int32_t family : {0, 1, 4})
    {
        EXPECT_THROW(device->loadProductProfile(family), std::runtime_error);
        // Caught by hand instead of with EXPECT_THROW so that the message can be compared as well.
        try
        {
            device->loadFactoryPresets(family);
            FAIL() << "no exception";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "SevoDeviceQZ::loadFactoryPresets incorrect device type");
        }
        // The old factory model was replaced by an empty one before the refusal.
        EXPECT_EQ(device->factoryPresets().size(), 0u);
    }
}

} // namespace
