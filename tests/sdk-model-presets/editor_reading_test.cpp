// A preset read the way the editor's chain and knob views read it: nodes in order, the amplifier
// node, parameters by index with their knob positions and display texts, names that keep their
// line's rules when the preset is copied, and clones that can be edited without touching the source.
#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace kvex::sevo::model;

constexpr int32_t guitarFamily = 2;

// Factory preset 1: stomp, mod, amp, delay, reverb in chain order; delay mix at 0.1.
SignalChainModel firstFactoryPreset()
{
    return SignalChainModel(nlohmann::json::parse(builtInFactoryPresetsGuitarQZ.text(0)), guitarFamily);
}

// Returns a shared handle to the preset's own parameter, not a copy. Setting a value through it
// changes the preset, even though the preset is passed as const.
ParameterModelPtr parameterOf(const SignalChainModel& preset, const std::string& nodeId,
                              const std::string& id)
{
    return preset.nodeModelChainer().nodeModelForId(nodeId).parameterOwner().parameterForId(id).lock();
}

TEST(EditorReading, AmplifierNodeAndParametersByIndex)
{
    const SignalChainModel preset = firstFactoryPreset();
    std::vector<std::string> order;
    std::vector<bool> amps;
    for (const NodeModel& node : preset.nodeModelChainer())
    {
        order.push_back(node.nodeId());
        amps.push_back(node.isAmp());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"stomp", "mod", "amp", "delay", "reverb"}));
    EXPECT_EQ(amps, (std::vector<bool>{false, false, true, false, false}));

    const ParameterOwner& delay = preset.nodeModelChainer().nodeModelForId("delay").parameterOwner();
    // The entries are weak references, valid while the preset that owns the parameters lives;
    // parameterAt locks the one at an index.
    const ParameterModelRefs dsp = delay.dspParameters();
    ASSERT_EQ(dsp.size(), delay.dspParameterCount());
    for (std::size_t i = 0; i < dsp.size(); ++i)
    {
        const auto parameter = parameterAt(dsp, i);
        ASSERT_TRUE(parameter) << i;
        EXPECT_EQ(parameter, dsp[i].lock());
        EXPECT_EQ(parameter->nodeId(), "delay");
    }
    // An index equal to the size is the first one out of range. It must give an empty pointer, not
    // throw, and the same holds for an empty parameter list below.
    EXPECT_FALSE(parameterAt(dsp, dsp.size()));
    EXPECT_FALSE(parameterAt(ParameterModels{}, 0));
}

// With "%3.0f" a mix of 0 becomes "  0", padded to three characters, and the units follow after a
// space: "  0 %". Without units no space is added, as in "10.0".
TEST(EditorReading, KnobPositionAndDisplayText)
{
    const SignalChainModel preset = firstFactoryPreset();
    struct Case
    {
        const char* node;
        const char* parameter;
        double position;
        const char* text; // empty: not checked
    };
    // Remapped 0 to 100 with "%3.0f" and units "%"; 0 to 10 with "%2.1f" and no units; a list.
    for (const Case& c : {Case{"delay", "mix", 1.0, "100 %"}, Case{"delay", "mix", 0.0, "  0 %"},
                          Case{"delay", "feedback", 1.0, "10.0"}, Case{"delay", "mix", 0.25, ""},
                          Case{"amp", "cabsimType", 0.0, ""}})
    {
        const auto parameter = parameterOf(preset, c.node, c.parameter);
        ASSERT_TRUE(parameter) << c.parameter;
        // The rows share one preset, and "mix" occurs three times, so each row sets its position
        // before anything is read.
        parameter->setNormalized(c.position);
        EXPECT_NEAR(parameter->normalizedValue(), c.position, 1e-6) << c.parameter;
        if (*c.text != '\0')
        {
            EXPECT_EQ(parameter->displayText(), c.text) << c.parameter << " at " << c.position;
        }
    }
    const auto cabinet = parameterOf(preset, "amp", "cabsimType");
    EXPECT_EQ(cabinet->displayText(), cabinet->remappedValueText()) << "a list item shows without units";
    EXPECT_FALSE(cabinet->displayText().empty());
}

TEST(EditorReading, CopiesKeepTheQZNameRules)
{
    const SignalChainModel preset = firstFactoryPreset();
    ASSERT_EQ(preset.presetInfo().presetName().lineCount(), 2);

    const PresetInfo copied(preset.presetInfo());
    // Built empty first, so that assignment has to replace name rules already in place, which copy
    // construction never has to do.
    PresetInfo assigned;
    assigned = preset.presetInfo();
    const SignalChainModel chainCopy(preset);
    // The vector type is spelled out because the addresses differ in constness, and a plain braced
    // list would not deduce a common type.
    for (const PresetInfo* info : std::vector<const PresetInfo*>{&copied, &assigned, &chainCopy.presetInfo()})
    {
        EXPECT_EQ(info->presetName().lineCount(), 2);
        EXPECT_EQ(info->presetName().charactersPerLine(), 8);
        EXPECT_EQ(info->presetName().deviceNameLines(), preset.presetInfo().presetName().deviceNameLines());
    }
}

TEST(EditorReading, CloneIsAnEditableCopySharingNothing)
{
    const SignalChainModel preset = firstFactoryPreset();
    const auto sourceMix = parameterOf(preset, "delay", "mix");
    const double before = sourceMix->normalizedValue();

    MutableSignalChainModel clone = preset.clone();
    clone.nodeModelChainer().bypassNode("stomp", true);
    const auto clonedMix = parameterOf(clone, "delay", "mix");
    ASSERT_TRUE(clonedMix);
    EXPECT_NE(clonedMix, sourceMix);
    // Goes to the far end, so the value moves by at least half the range wherever it started: from
    // 0.1 it goes to 1.0, from 0.9 to 0.0.
    clonedMix->setNormalized(before > 0.5 ? 0.0 : 1.0);

    // Compared exactly, without a tolerance, since the source must not have been written at all.
    EXPECT_EQ(sourceMix->normalizedValue(), before);
    EXPECT_FALSE(preset.nodeModelChainer().nodeModelForId("stomp").isBypassed());
    EXPECT_TRUE(clone.nodeModelChainer().nodeModelForId("stomp").isBypassed());
    EXPECT_EQ(clone.presetInfo().presetName().lineCount(), 2);
}

} // namespace
