// After every command that replaces what the amplifier plays or which slot is current, the chain
// holds what the amplifier now has (its preset, slot and edited flag), whether the amplifier reports
// the change back or only acknowledges the command; and the commands on the wire are the same.
#include "support/ChainRig.h"
#include "support/Wire.h"

#include "sevo-sdk/interface/IndexedPreset.h"
#include "sevo-sdk/interface/SevoDeviceBase.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using chaintest::ChainRig;
using chaintest::factoryPreset;
using kvex::ampsim::SimAmplifier;
using kvex::sevo::interface::ISevoDevice;
using kvex::sevo::ui::SignalChain;
using nlohmann::json;
using Mode = SimAmplifier::ReplyMode;
using Wire = std::vector<CorvaneMessageQZ::TypeCase>;

constexpr double turned = 0.9;

// What a case starts from (slot 1 loaded, its three presets distinct) and reaches for.
class Scene
{
public:
    explicit Scene(ChainRig& under)
        : rig(under)
        , chain(*under.chain)
    {
    }

    ISevoDevice& device()
    {
        held = rig.manager.currentDevice().lock();
        return *held;
    }
    std::string unitOf(const std::string& nodeId) const
    {
        return chain.active.value.signalChainModel.nodeModelChainer().nodeModelForId(nodeId).corvaneId();
    }
    // The amplifier's gain as its knob shows it: the position in the chain's tree.
    double shownGain() const
    {
        return static_cast<double>(
            chain.active.value.nodeTree.nodeForId("amp").paramterForId("gain").value.getValue());
    }
    static double gainOf(const kvex::sevo::model::SignalChainModel& preset)
    {
        return preset.nodeModelChainer()
            .nodeModelForId("amp")
            .parameterOwner()
            .parameterForId("gain")
            .lock()
            ->normalized();
    }
    // Turns the gain as its knob does (the knob writes the tree itself) and waits until the model
    // has the amplifier's answer.
    bool turnGain()
    {
        chain.active.value.nodeTree.nodeForId("amp").paramterForId("gain").value = turned;
        chain.setParameter(unitOf("amp"), "amp", "gain", turned);
        return rig.settleModel();
    }
    bool swapModulation()
    {
        device().replaceNode("DIRI_Passthru", "mod");
        return rig.settleModel();
    }

    ChainRig& rig;
    SignalChain& chain;
    std::shared_ptr<ISevoDevice> held;
};

struct Expected
{
    int slot;
    bool edited;
    // The preset the chain shows: its name and its gain.
    std::string presetName;
    double gain;
};

struct CommandCase
{
    std::string name;
    // Brings the amplifier to the state before the command (not part of what is checked on the wire).
    std::function<bool(Scene&)> prepare;
    std::function<void(Scene&)> command;
    Wire wire;
    std::function<Expected(Scene&)> expected;
};

std::string nameOf(const json& preset)
{
    return kvex::sevo::model::SignalChainModel(preset, 2).presetInfo().displayName();
}

double factoryGain(std::size_t index)
{
    return Scene::gainOf(kvex::sevo::model::SignalChainModel(factoryPreset(index), 2));
}

json pastedPreset()
{
    auto preset = factoryPreset(4);
    preset["info"]["displayName"] = "PASTED  PRESET  ";
    return preset;
}

std::vector<CommandCase> commandCases()
{
    using C = CorvaneMessageQZ;
    return {
        {"Undo",
         [](Scene& s) { return s.turnGain(); },
         [](Scene& s) { s.device().undo(); },
         {C::kCurrentPresetSet},
         [](Scene&)
         {
             return Expected{0, true, nameOf(factoryPreset(0)), factoryGain(0)};
         }},
        {"Redo",
         [](Scene& s)
         {
             if (!s.turnGain())
                 return false;
             s.device().undo();
             return s.rig.settleModel();
         },
         [](Scene& s) { s.device().redo(); },
         {C::kCurrentPresetSet},
         [](Scene&)
         {
             return Expected{0, true, nameOf(factoryPreset(0)), turned};
         }},
        // Cancel in the chooser, on an edited preset: the marked chain goes back whole.
        {"RestoreMarkerOfAnEditedPreset",
         [](Scene& s)
         {
             if (!s.turnGain())
                 return false;
             s.device().captureMarker("Effect changed");
             return s.swapModulation();
         },
         [](Scene& s) { s.device().restoreMarker(); },
         {C::kCurrentPresetSet},
         [](Scene&)
         {
             return Expected{0, true, nameOf(factoryPreset(0)), turned};
         }},
        // Cancel in the chooser, on a preset as stored: the slot is loaded again.
        {"RestoreMarkerOfAStoredPreset",
         [](Scene& s)
         {
             s.device().captureMarker("Effect changed");
             return s.swapModulation();
         },
         [](Scene& s) { s.device().restoreMarker(); },
         {C::kLoadPreset},
         [](Scene&)
         {
             return Expected{0, false, nameOf(factoryPreset(0)), factoryGain(0)};
         }},
        {"PasteIntoTheLoadedSlot",
         [](Scene& s) { return s.turnGain(); },
         [](Scene& s) {
             s.device().savePresets({{0, pastedPreset().dump()}});
         },
         {C::kModalStatusMessage, C::kSavePresetAs, C::kModalStatusMessage},
         [](Scene&)
         {
             return Expected{0, false, nameOf(pastedPreset()), factoryGain(4)};
         }},
        {"NewPresetInTheLoadedSlot",
         [](Scene& s) { return s.turnGain(); },
         [](Scene& s) { s.device().createPresetAt(0, "BRAND   NEW     "); },
         {C::kSavePresetAs},
         [](Scene& s)
         {
             const auto created = json::parse(s.rig.amp->preset(1));
             EXPECT_NE(nameOf(created), nameOf(factoryPreset(0)));
             return Expected{0, false, nameOf(created),
                             Scene::gainOf(kvex::sevo::model::SignalChainModel(created, 2))};
         }},
        {"MoveTheLoadedPreset",
         [](Scene&) { return true; },
         [](Scene& s) { s.device().movePresets({0}, 3); },
         {C::kModalStatusMessage, C::kShiftPreset, C::kModalStatusMessage},
         [](Scene&)
         {
             return Expected{2, false, nameOf(factoryPreset(0)), factoryGain(0)};
         }},
        {"MoveAPresetPastTheLoadedOne",
         [](Scene&) { return true; },
         [](Scene& s) { s.device().movePresets({2}, 0); },
         {C::kModalStatusMessage, C::kShiftPreset, C::kModalStatusMessage},
         [](Scene&)
         {
             return Expected{1, false, nameOf(factoryPreset(0)), factoryGain(0)};
         }},
    };
}

struct ModeCase
{
    CommandCase command;
    Mode mode;
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << c.command.name;
}

class AmplifierState : public testing::TestWithParam<ModeCase>
{
protected:
    AmplifierState()
    {
        for (int slot = 1; slot <= 5; ++slot)
            rig.amp->setPreset(slot, factoryPreset(static_cast<std::size_t>(slot - 1)).dump());
        rig.amp->setCurrent(1, false);
        rig.amp->setReplyMode(GetParam().mode);
    }

    void SetUp() override { ASSERT_TRUE(rig.connect()); }

    ChainRig rig;
};

Wire commandsSince(const SimAmplifier& amp, std::size_t mark)
{
    Wire wire;
    for (const auto& message : chaintest::sentSince(amp, mark))
        // The settling requests of the test are not the command's.
        if (!message.has_connectionstatusrequest())
            wire.push_back(message.type_case());
    return wire;
}

TEST_P(AmplifierState, TheChainHoldsWhatTheAmplifierPlays)
{
    const auto& c = GetParam().command;
    Scene scene(rig);
    ASSERT_TRUE(c.prepare(scene));
    const auto mark = rig.amp->receivedCount();
    c.command(scene);
    ASSERT_TRUE(rig.settleModel());
    ASSERT_TRUE(rig.settleModel()) << "what the answers posted has arrived";

    EXPECT_EQ(commandsSince(*rig.amp, mark), c.wire);
    const auto expected = c.expected(scene);
    auto& model = rig.latestModel().model();
    EXPECT_EQ(model.currentPresetIndex(), static_cast<std::uint64_t>(expected.slot));
    EXPECT_EQ(model.presetEdited(), expected.edited);
    EXPECT_EQ(rig.amp->currentSlot() - 1, expected.slot) << "the amplifier itself";
    EXPECT_EQ(rig.amp->currentEdited(), expected.edited) << "the amplifier itself";

    const auto& chain = *rig.chain;
    EXPECT_EQ(chain.activeIndex.value, expected.slot);
    EXPECT_EQ(chain.presetEdited.value, expected.edited);
    EXPECT_EQ(chain.presetName.value->displayName(), expected.presetName);
    EXPECT_EQ(chain.active.value.signalChainModel.presetInfo().displayName(), expected.presetName);
    EXPECT_NEAR(scene.shownGain(), expected.gain, 1e-4);
    // The workers are idle once settled: the model's own chain may be read.
    EXPECT_NEAR(Scene::gainOf(model.currentSignalChain()), expected.gain, 1e-4);
    // What the chain shows is the preset the amplifier plays.
    EXPECT_EQ(chain.active.value.signalChainModel.nodeModelChainer().nodeModelForId("mod").corvaneId(),
              rig.amp->nodeUnit("mod"));
}

std::vector<ModeCase> modeCases()
{
    std::vector<ModeCase> cases;
    for (const auto mode : {Mode::reportsBack, Mode::acknowledgesOnly})
        for (const auto& command : commandCases())
            cases.push_back({command, mode});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Commands, AmplifierState, testing::ValuesIn(modeCases()),
                         [](const auto& test)
                         {
                             return test.param.command.name + (test.param.mode == Mode::reportsBack
                                                                   ? "_ReportsBack"
                                                                   : "_AcknowledgesOnly");
                         });

} // namespace
