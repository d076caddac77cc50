/*
 * Checks how the factory turns a JSON definition into a list of parameter models, and how it
 * copies and merges such lists. The helpers entry and definition build the JSON, and ids reduces a
 * result to its controlIds so that order can be compared. Tables of cases cover the standard
 * parameters, first values, failures and copies; single tests cover the details of bypass and tap
 * tempo, taper sharing and merging. The models are mostly examined through the common base class,
 * with serialized values as the measure of equality.
 */
#include "sevo-sdk/model/ParameterModelContinuous.h"
#include "sevo-sdk/model/ParameterModelDiscrete.h"
#include "sevo-sdk/model/ParameterModelFactory.h"
#include "sevo-sdk/model/ParameterModelList.h"
#include "sevo-sdk/model/ParameterModelListBool.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace kvex::sevo::model;
using nlohmann::json;

// Builds one parameter entry with the keys common to the control types used here; the id doubles
// as the display name.
json entry(const std::string& kind, const std::string& id, json extra = json::object())
{
    json e = {{"controlType", kind},
              {"controlId", id},
              {"displayType", "knob"},
              {"displayName", id},
              {"paramGuiObjectNameMaximized", "k"},
              {"paramGuiObjectNameMinimized", "k"}};
    // Keys in extra win over the common ones above, since update overwrites what is already there.
    e.update(extra);
    return e;
}

// Wraps entries into a whole unit definition. The ui argument holds only the flags, such as
// hasBypass, and may be null.
json definition(json ui, json entries, json defaults = json::object())
{
    // Indexing a null JSON value with a key turns it into an object, so callers can pass {} for
    // ui.
    ui["uiParameters"] = std::move(entries);
    return {
        {"CorvaneId", "unit"}, {"nodeType", "dspUnit"}, {"defaultDspUnitParameters", defaults}, {"ui", ui}};
}

// Lists the controlIds in list order, so one comparison checks both which parameters exist and
// where they stand.
std::vector<std::string> ids(const ParameterModels& parameters)
{
    std::vector<std::string> result;
    for (const auto& p : parameters)
    {
        result.push_back(p->controlId());
    }
    return result;
}

// These two entries serve several tests; their different ids make the order of a result visible.
const json gain = entry("continuous", "gain", {{"min", 0}, {"max", 10}});
const json presence = entry("continuous", "presence", {{"min", 0}, {"max", 10}});

struct StandardCase
{
    const char* name;
    // The flags only; the test adds the entries gain and presence through definition.
    json ui;
    std::vector<std::string> expected;
};

class StandardParametersTest : public testing::TestWithParam<StandardCase>
{
};

// Standard parameters are not listed among the entries: the flags in "ui" create them, bypass
// first, then tap tempo, ahead of the definition's own entries.
TEST_P(StandardParametersTest, ComeFirstWhenAskedFor)
{
    const auto parameters =
        ParameterModelFactory().makeParameters(definition(GetParam().ui, json::array({gain, presence})));
    EXPECT_EQ(ids(parameters), GetParam().expected);
}

// A flag set to false acts like an absent one. In "Both", naming gain as the tapParameter neither
// moves nor removes it.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardParametersTest,
    testing::Values(StandardCase{"Both",
                                 {{"hasBypass", true}, {"hasTap", true}, {"tapParameter", "gain"}},
                                 {"bypass", "tapTimeBPM", "gain", "presence"}},
                    StandardCase{"Neither", json::object(), {"gain", "presence"}},
                    StandardCase{
                        "BothFalse", {{"hasBypass", false}, {"hasTap", false}}, {"gain", "presence"}},
                    StandardCase{"TapOnly", {{"hasTap", true}}, {"tapTimeBPM", "gain", "presence"}},
                    StandardCase{"BypassOnly", {{"hasBypass", true}}, {"bypass", "gain", "presence"}}),
    [](const testing::TestParamInfo<StandardCase>& info) { return info.param.name; });

TEST(ParameterModelFactoryTest, BypassParameter)
{
    // With no entries, the list holds just what the flag created.
    const auto parameters =
        ParameterModelFactory().makeParameters(definition({{"hasBypass", true}}, json::array()));
    ASSERT_EQ(parameters.size(), 1u);
    const auto& bypass = parameters[0];
    EXPECT_EQ(bypass->typeCode(), 3);
    EXPECT_EQ(bypass->controlType(), "listBool");
    EXPECT_EQ(bypass->displayName(), "???");
    // The texts run opposite to the boolean: false means not bypassed and reads "ON", true reads
    // "OFF". Swapping the two items would turn the display around without changing the saved
    // value.
    EXPECT_EQ(bypass->valueText(), "ON");
    EXPECT_FALSE(bypass->boolValue());
    // The two flags are separate: a standard parameter is marked as such and does not count as one
    // of the unit's own.
    EXPECT_FALSE(bypass->isDspUnitParameter());
    EXPECT_TRUE(bypass->isStandardParameter());
    json values = json::object();
    bypass->serializeValue(values);
    EXPECT_EQ(values.dump(), R"({"bypass":false})");
    bypass->setBoolValue(true);
    EXPECT_EQ(bypass->valueText(), "OFF");
    EXPECT_EQ(bypass->remappedValueText(), "OFF");
    // Writes into the object that already holds "bypass":false, so the old entry must be replaced.
    bypass->serializeValue(values);
    EXPECT_EQ(values.dump(), R"({"bypass":true})");
}

TEST(ParameterModelFactoryTest, TapTimeParameter)
{
    const auto parameters =
        ParameterModelFactory().makeParameters(definition({{"hasTap", true}}, json::array()));
    // Stops here if the list is empty, because the next line takes its first element.
    ASSERT_EQ(parameters.size(), 1u);
    const auto& tap = parameters[0];
    EXPECT_EQ(tap->typeCode(), 0);
    EXPECT_EQ(tap->controlType(), "continuous");
    EXPECT_FLOAT_EQ(tap->floatValue(), 120.0f);
    // The text has one decimal, so the tap tempo brings its own format and not the six decimals of
    // a plain %f.
    EXPECT_EQ(tap->remappedValueText(), "120.0");
    // The tick count does not follow from the span, which is 2000 - 30 = 1970.
    EXPECT_EQ(tap->numTicks(), 1001);
    // Positions 0 and 1 must land on the ends of the range, 30 and 2000.
    EXPECT_FLOAT_EQ(tap->floatForNormalized(0.0), 30.0f);
    EXPECT_FLOAT_EQ(tap->floatForNormalized(1.0), 2000.0f);
    EXPECT_FALSE(tap->isDspUnitParameter());
    EXPECT_TRUE(tap->isStandardParameter());
}

// First values from "defaultDspUnitParameters", through the clamping setters.
struct DefaultCase
{
    const char* name;
    json entry;
    // First values keyed by controlId, in the form of a definition's "defaultDspUnitParameters".
    json defaults;
    // Gets the model as const, so a check can read the first value but not alter it.
    std::function<void(const ParameterModelBase&)> check;
};

class FirstValueTest : public testing::TestWithParam<DefaultCase>
{
};

TEST_P(FirstValueTest, ComesFromDefaults)
{
    // The defaults come first and the entry second. Both are JSON, so the compiler would not
    // notice if they were swapped.
    const auto model = ParameterModelFactory().makeShared(GetParam().defaults, GetParam().entry);
    // Models made from an entry count as the unit's own, unlike bypass and tap tempo.
    EXPECT_TRUE(model->isDspUnitParameter());
    GetParam().check(*model);
}

// Zero is the top of this range, so the fallback value 0 is valid and stays.
const json dB = entry("continuous", "level", {{"min", -60}, {"max", 0}});
// Zero lies below this range, so a missing default ends up at the minimum, 20.
const json highRange = entry("continuous", "level", {{"min", 20}, {"max", 100}});
const json mode = entry("list", "mode", {{"listItems", {"a", "b"}}});
const json toggle = entry("listBool", "sw");
// Zero is out of range here too: a missing default is raised to 1.
const json steps = entry("discrete", "steps", {{"min", 1}, {"max", 10}, {"inc", 1}});

INSTANTIATE_TEST_SUITE_P(Cases, FirstValueTest,
                         testing::Values(DefaultCase{"ContinuousMissingIsZero", dB, json::object(),
                                                     [](const ParameterModelBase& m)
                                                     {
                                                         EXPECT_FLOAT_EQ(m.floatValue(), 0.0f);
                                                     }},
                                         DefaultCase{"ContinuousMissingClamped", highRange, json::object(),
                                                     [](const ParameterModelBase& m)
                                                     {
                                                         EXPECT_FLOAT_EQ(m.floatValue(), 20.0f);
                                                     }},
                                         DefaultCase{"ContinuousGiven",
                                                     dB,
                                                     {{"level", -14.4}},
                                                     [](const ParameterModelBase& m)
                                                     {
                                                         // Compared exactly: the given number may be narrowed
                                                         // to float but must not pick up any further rounding
                                                         // on its way into the model.
                                                         EXPECT_EQ(m.floatValue(), -14.4f);
                                                     }},
                                         DefaultCase{"ListMissing",
                                                     mode,
                                                     {{"other", "b"}},
                                                     [](const ParameterModelBase& m)
                                                     {
                                                         // A missing list value does not select the first
                                                         // item: the text stays empty instead of "a", even
                                                         // though intValue reads 0. The defaults do contain
                                                         // "b", but under another key, which must not be
                                                         // picked up.
                                                         EXPECT_EQ(m.valueText(), "");
                                                         EXPECT_EQ(m.intValue(), 0);
                                                     }},
                                         DefaultCase{"ListGiven",
                                                     mode,
                                                     {{"mode", "b"}},
                                                     [](const ParameterModelBase& m)
                                                     {
                                                         EXPECT_EQ(m.valueText(), "b");
                                                     }},
                                         DefaultCase{"ListBoolMissing", toggle, json::object(),
                                                     [](const ParameterModelBase& m)
                                                     {
                                                         EXPECT_FALSE(m.boolValue());
                                                     }},
                                         DefaultCase{"ListBoolGiven",
                                                     toggle,
                                                     {{"sw", true}},
                                                     [](const ParameterModelBase& m)
                                                     {
                                                         EXPECT_TRUE(m.boolValue());
                                                     }},
                                         DefaultCase{"DiscreteMissingClamped", steps, json::object(),
                                                     [](const ParameterModelBase& m)
                                                     {
                                                         EXPECT_EQ(m.intValue(), 1);
                                                     }},
                                         DefaultCase{"DiscreteGiven",
                                                     steps,
                                                     {{"steps", 7}},
                                                     [](const ParameterModelBase& m)
                                                     {
                                                         EXPECT_EQ(m.intValue(), 7);
                                                     }}),
                         [](const testing::TestParamInfo<DefaultCase>& info) { return info.param.name; });

// One call that must fail. The text decides which kind of exception is expected: the factory's own
// runtime_error with this exact message, or one from the JSON library.
struct FactoryFault
{
    const char* name;
    std::function<void()> run;
    std::string runtimeText; // empty: the JSON library's exception
};

class FactoryFaultTest : public testing::TestWithParam<FactoryFault>
{
};

TEST_P(FactoryFaultTest, Throws)
{
    const FactoryFault& c = GetParam();
    if (c.runtimeText.empty())
    {
        // json::exception is the base of the library's errors, so a missing key and a wrong type
        // both pass here.
        EXPECT_THROW(c.run(), json::exception);
        return;
    }
    try
    {
        c.run();
        // Without this, a call that returns normally would skip the handler and the test would
        // pass.
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        // The JSON library's exceptions do not derive from std::runtime_error, so one of them
        // would not be caught here and would fail the test instead of being compared.
        EXPECT_STREQ(e.what(), c.runtimeText.c_str());
    }
}

// Shared by the remaining tests. At namespace scope it can be used in the lambdas below without a
// capture, which keeps them convertible to plain functions.
const ParameterModelFactory factory;

// The cases fall into three groups: control types that cannot be resolved, copies of something
// that has no concrete type, and definitions with a part absent or of the wrong kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, FactoryFaultTest,
    testing::Values(
        FactoryFault{
            "CapitalControlType",
            [] {
                // Control types are case-sensitive. The range is valid, so only the capital letter
                // can cause the failure.
                factory.makeShared(json::object(), entry("Continuous", "g", {{"min", 0}, {"max", 1}}));
            },
            "ParameterModelFactory::makeShared failed to create parameter"},
        FactoryFault{"UnknownControlType", [] { factory.makeShared(json::object(), entry("slider", "g")); },
                     "ParameterModelFactory::makeShared failed to create parameter"},
        FactoryFault{"NoControlType",
                     [] {
                         // Written by hand because entry always supplies a controlType. An absent
                         // type is a JSON error, while an unknown one gets the factory's own
                         // message.
                         factory.makeShared(json::object(), json{{"controlId", "g"}});
                     },
                     ""},
        FactoryFault{"NumericControlType",
                     [] {
                         // A number is not accepted as a type, although typeCode gives numeric
                         // codes: 0 is what the tap tempo's continuous model reports.
                         factory.makeShared(json::object(), json{{"controlType", 0}});
                     },
                     ""},
        FactoryFault{"CopyOfBase", [] { factory.makeCopy(std::make_shared<ParameterModelBase>()); },
                     "ParameterModelFactory::makeCopy failed to find type"},
        FactoryFault{"CopyOfNothing", [] { factory.makeCopy(nullptr); },
                     "ParameterModelFactory::makeCopy failed to find type"},
        FactoryFault{"NoDefaults",
                     []
                     {
                         // Starts from a complete definition and removes a single key, so nothing
                         // else can be the reason for the exception.
                         json d = definition(json::object(), json::array({gain}));
                         d.erase("defaultDspUnitParameters");
                         factory.makeParameters(d);
                     },
                     ""},
        FactoryFault{"NoUi",
                     []
                     {
                         json d = definition(json::object(), json::array({gain}));
                         d.erase("ui");
                         factory.makeParameters(d);
                     },
                     ""},
        FactoryFault{"NoUiParameters",
                     [] {
                         // Here "ui" is present but has no "uiParameters", which separates this
                         // case from the one before.
                         factory.makeParameters({{"defaultDspUnitParameters", {}}, {"ui", {}}});
                     },
                     ""},
        FactoryFault{"BypassFlagNotBool",
                     [] {
                         // A flag must be a JSON boolean; text is not read as true.
                         factory.makeParameters(definition({{"hasBypass", "yes"}}, json::array()));
                     },
                     ""},
        FactoryFault{"DefaultOfWrongType",
                     [] {
                         // A default of the wrong type fails the whole definition instead of
                         // falling back to zero as a missing one does.
                         factory.makeParameters(definition({}, json::array({gain}), {{"gain", "loud"}}));
                     },
                     ""},
        FactoryFault{"ListDefaultNumber",
                     [] {
                         // List defaults are item texts, so a number is refused and not taken as
                         // an index.
                         factory.makeParameters(definition({}, json::array({mode}), {{"mode", 1}}));
                     },
                     ""},
        FactoryFault{"DefaultsNotObject",
                     [] { factory.makeParameters(definition({}, json::array({gain}), 5)); }, ""}),
    [](const testing::TestParamInfo<FactoryFault>& info) { return info.param.name; });

TEST(ParameterModelFactoryTest, EntriesAsObjectAreVisitedInKeyOrder)
{
    // The JSON library keeps object keys sorted, so "a" comes before "z" although it was written
    // second. The outer keys only set the order; the ids still come from each entry's controlId.
    const auto parameters = factory.makeParameters(definition({}, {{"z", gain}, {"a", presence}}));
    EXPECT_EQ(ids(parameters), (std::vector<std::string>{"presence", "gain"}));
}

// A deep copy has every field and value of its source and shares nothing that changes.
struct CopyCase
{
    const char* name;
    json entry;
    // Must move the model away from its first value, because the test ends by requiring a
    // different serialized result.
    std::function<void(ParameterModelBase&)> change;
};

class MakeCopyTest : public testing::TestWithParam<CopyCase>
{
};

// Compares fields and serialized value first, then changes the copy and looks at the source again.
// The order matters: once changed, the copy can no longer be compared with its source.
TEST_P(MakeCopyTest, IsAnIndependentEqual)
{
    const auto source = factory.makeShared(json::object(), GetParam().entry);
    // Set after construction, so the copy can have it only by taking it from the source and not by
    // being rebuilt from the entry.
    source->setNodeId("amp");
    const auto copy = factory.makeCopy(source);
    // If both pointers named one object, the comparisons below would hold trivially, so the test
    // stops here.
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->typeCode(), source->typeCode());
    EXPECT_EQ(copy->nodeId(), "amp");
    EXPECT_EQ(copy->controlType(), source->controlType());
    EXPECT_EQ(copy->isDspUnitParameter(), source->isDspUnitParameter());
    EXPECT_EQ(copy->numTicks(), source->numTicks());
    json before = json::object();
    source->serializeValue(before);
    json copied = json::object();
    copy->serializeValue(copied);
    EXPECT_EQ(copied, before);

    GetParam().change(*copy);
    // A fresh object, so that the comparison sees only what the source writes now.
    json after = json::object();
    source->serializeValue(after);
    EXPECT_EQ(after, before);
    json changed = json::object();
    copy->serializeValue(changed);
    // Shows that the change really took effect; otherwise an unchanged source would prove nothing.
    EXPECT_NE(changed, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, MakeCopyTest,
                         testing::Values(CopyCase{"Continuous", dB,
                                                  [](ParameterModelBase& m)
                                                  {
                                                      // The level starts at 0, the top of its range, so a
                                                      // position of 0.3 lowers it.
                                                      m.setNormalized(0.3);
                                                  }},
                                         CopyCase{"Discrete", steps,
                                                  [](ParameterModelBase& m)
                                                  {
                                                      m.setIntValue(5);
                                                  }},
                                         CopyCase{"List", mode,
                                                  [](ParameterModelBase& m)
                                                  {
                                                      // The list starts with an empty text, so choosing
                                                      // "b" is a visible change.
                                                      m.setTextValue("b");
                                                  }},
                                         CopyCase{"ListBool", toggle,
                                                  [](ParameterModelBase& m)
                                                  {
                                                      m.setBoolValue(true);
                                                  }}),
                         [](const testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

TEST(ParameterModelFactoryTest, ContinuousCopySharesTapers)
{
    // Both scales are needed: the value range names a taper and the remap has its own range, and
    // the test compares a taper for each.
    const json tapered =
        entry("continuous", "level",
              {{"min", -60}, {"max", 0}, {"taper", "t20r"}, {"remap", {{"min", 0}, {"max", 10}}}});
    const auto source = factory.makeShared(json::object(), tapered);
    // The cast yields null if the copy has another type, which the next line checks before the
    // copy is used.
    const auto copy = std::dynamic_pointer_cast<ParameterModelContinuous>(factory.makeCopy(source));
    ASSERT_NE(copy, nullptr);
    const auto& original = dynamic_cast<const ParameterModelContinuous&>(*source);
    EXPECT_EQ(copy->taper(), original.taper());
    EXPECT_EQ(copy->remapTaper(), original.remapTaper());
    // Besides comparing equal, the tapers must also give the same value halfway along the range.
    EXPECT_FLOAT_EQ(copy->floatForNormalized(0.5), original.floatForNormalized(0.5));
}

TEST(ParameterModelFactoryTest, MakeCopiesKeepsOrder)
{
    // Mixes a standard parameter with entries of two different types, so the copies cannot all
    // come from one branch.
    const auto parameters =
        factory.makeParameters(definition({{"hasBypass", true}}, json::array({gain, mode})));
    const auto copies = factory.makeCopies(parameters);
    EXPECT_EQ(ids(copies), ids(parameters));
    for (size_t i = 0; i < copies.size(); ++i)
    {
        EXPECT_NE(copies[i], parameters[i]);
    }
}

// The older list is tapTimeBPM, gain, presence and the definition yields bypass, gain. The result
// starts with the definition's parameters; the older ones it lacks follow in their former order,
// and the older gain gives way to the new one.
TEST(ParameterModelFactoryTest, MergeAppendsWhatTheDefinitionLacks)
{
    ParameterModels older =
        factory.makeParameters(definition({{"hasTap", true}}, json::array({gain, presence})));
    // Keeps hold of the object itself, so that the merged list can be checked for the same
    // instance and not merely the same id.
    const auto olderPresence = older[2];
    factory.mergeParameters(older, definition({{"hasBypass", true}}, json::array({gain})));
    EXPECT_EQ(ids(older), (std::vector<std::string>{"bypass", "gain", "tapTimeBPM", "presence"}));
    EXPECT_TRUE(older[1]->isDspUnitParameter()); // the definition's own
    EXPECT_EQ(older[3], olderPresence);
    // The kept parameter is no longer one of the unit's own. Since it is the same object as before
    // the merge, other holders of it see the changed flag as well.
    EXPECT_FALSE(older[3]->isDspUnitParameter());
    EXPECT_FALSE(older[3]->isStandardParameter());
    EXPECT_TRUE(older[2]->isStandardParameter()); // a merged tap tempo stays standard
}

TEST(ParameterModelFactoryTest, FailedMergeLeavesTheList)
{
    ParameterModels older = factory.makeParameters(definition({}, json::array({gain})));
    json broken = definition({}, json::array({gain}));
    // The older list is filled and the definition lacks "ui", so the exception has to come before
    // the list is touched; the ids afterwards must be the old ones.
    broken.erase("ui");
    EXPECT_THROW(factory.mergeParameters(older, broken), json::exception);
    EXPECT_EQ(ids(older), std::vector<std::string>{"gain"});
}

} // namespace
