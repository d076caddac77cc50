/*
 * Checks the numeric type ids that let events be recognised without RTTI, along with event flags,
 * constructor fields and slot number conversion. An id uses one byte per level, the root class in
 * the lowest byte, so an event belongs to a class when its id agrees with the class's id in the
 * bytes up to that class's level. A hand-written catalogue feeds the tests of layout and
 * uniqueness. Tables of factories and type tests then try isA on real events across levels,
 * siblings and unrelated roots. The last tests pin argument order, ownership inside a compound
 * event, and the limits of slot conversion.
 */
#include "sevo-sdk/events/AllEvents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace kvex::sevo::events;

// One entry per event class: its id, level and parent id as the class reports them.
struct ClassInfo
{
    std::string name;
    std::uint32_t id;
    std::uint32_t level;
    std::uint32_t parentId;
};

// Reads what the class itself reports through its static members, so no event has to be
// constructed. The name is passed by hand and serves only to label failures.
template <class T>
ClassInfo info(const char* name)
{
    return ClassInfo{name, T::typeId(), T::level, T::Parent::typeId()};
}

// Kept by hand: a new event class needs a row here and a higher count for its level in the
// catalogue test, or the layout and uniqueness checks pass it by.
std::vector<ClassInfo> allClasses()
{
    return {
        info<ParamEvent>("ParamEvent"),
        info<CommandEvent>("CommandEvent"),
        info<QueryEvent>("QueryEvent"),
        info<ModelEvent>("ModelEvent"),
        info<CompoundEvents>("CompoundEvents"),
        info<ParamTypeEvent<int32_t>>("ParamTypeEvent<int>"),
        info<ParamTypeEvent<float>>("ParamTypeEvent<float>"),
        info<ParamTypeEvent<bool>>("ParamTypeEvent<bool>"),
        info<ParamTypeEvent<std::string>>("ParamTypeEvent<string>"),
        info<SlotIndexEvent>("SlotIndexEvent"),
        info<TwoSlotIndexEvent>("TwoSlotIndexEvent"),
        info<AuditionPresetEvent>("AuditionPresetEvent"),
        info<ExitAuditioningEvent>("ExitAuditioningEvent"),
        info<CurrentPresetSetEvent>("CurrentPresetSetEvent"),
        info<ModalStatusEvent>("ModalStatusEvent"),
        info<UsbGainEvent>("UsbGainEvent"),
        info<QASlotsEvent>("QASlotsEvent"),
        info<DisconnectionEvent>("DisconnectionEvent"),
        info<UnsupportedEvent>("UnsupportedEvent"),
        info<LoopbackEvent>("LoopbackEvent"),
        info<NodeEvent>("NodeEvent"),
        info<RequestPresetEvent>("RequestPresetEvent"),
        info<RequestCurrentPresetEvent>("RequestCurrentPresetEvent"),
        info<RequestAuditionStatusEvent>("RequestAuditionStatusEvent"),
        info<RequestConnectionStatusEvent>("RequestConnectionStatusEvent"),
        info<RequestFirmwareVersionEvent>("RequestFirmwareVersionEvent"),
        info<RequestUsbGainEvent>("RequestUsbGainEvent"),
        info<RequestQASlotsEvent>("RequestQASlotsEvent"),
        info<PresetRequestedEvent>("PresetRequestedEvent"),
        info<CurrentPresetRequestedEvent>("CurrentPresetRequestedEvent"),
        info<PresetEditedStatusEvent>("PresetEditedStatusEvent"),
        info<QASlotsRequestedEvent>("QASlotsRequestedEvent"),
        info<RequestValueEvent<std::string>>("RequestValueEvent<string>"),
        info<RequestValueEvent<float>>("RequestValueEvent<float>"),
        info<RequestValueEvent<bool>>("RequestValueEvent<bool>"),
        info<UndoEvent>("UndoEvent"),
        info<RedoEvent>("RedoEvent"),
        info<CaptureMarkerEvent>("CaptureMarkerEvent"),
        info<RestoreMarkerEvent>("RestoreMarkerEvent"),
        info<UserActionCompleteEvent>("UserActionCompleteEvent"),
        info<StartBackup>("StartBackup"),
        info<LoadPresetEvent>("LoadPresetEvent"),
        info<SaveCurrentPresetEvent>("SaveCurrentPresetEvent"),
        info<SaveCurrentPresetToEvent>("SaveCurrentPresetToEvent"),
        info<RenamePresetAtEvent>("RenamePresetAtEvent"),
        info<SavePresetAsEvent>("SavePresetAsEvent"),
        info<ClearPresetEvent>("ClearPresetEvent"),
        info<CurrentLoadedPresetBypassEvent>("CurrentLoadedPresetBypassEvent"),
        info<CurrentDisplayedPresetEvent>("CurrentDisplayedPresetEvent"),
        info<ShiftPresetEvent>("ShiftPresetEvent"),
        info<SwapPresetEvent>("SwapPresetEvent"),
        info<ReplaceNodeEvent>("ReplaceNodeEvent"),
        info<DeleteNodeEvent>("DeleteNodeEvent"),
        info<InsertBeforeNodeEvent>("InsertBeforeNodeEvent"),
        info<InsertAfterNodeEvent>("InsertAfterNodeEvent"),
        info<NodeReplacedEvent>("NodeReplacedEvent"),
        info<NodeInsertedBeforeEvent>("NodeInsertedBeforeEvent"),
        info<NodeInsertedAfterEvent>("NodeInsertedAfterEvent"),
        info<MoveNodeEvent>("MoveNodeEvent"),
        info<ProductIdentificationRequestedEvent>("ProductIdentificationRequestedEvent"),
        info<FirmwareVersionRequestedEvent>("FirmwareVersionRequestedEvent"),
        info<UsbGainRequestedEvent>("UsbGainRequestedEvent"),
        info<ConnectionStatusRequestedEvent>("ConnectionStatusRequestedEvent"),
        info<AuditionStatusRequestedEvent>("AuditionStatusRequestedEvent"),
    };
}

// Extracts the byte a class adds to its parent's id. For id 0x0502 on level 2 the shift is 8 and
// the result 0x05; on level 1 the shift is 0. The level must be at least 1.
std::uint32_t ownNumber(const ClassInfo& c)
{
    return (c.id >> (8 * (c.level - 1))) & 0xffu;
}

TEST(EventTypeIds, CatalogueHasSixtyFourClassesOnThreeLevels)
{
    std::map<std::uint32_t, int> perLevel;
    for (const auto& c : allClasses())
    {
        ++perLevel[c.level];
    }
    // 5 + 36 + 23 gives the 64 classes. Comparing whole maps also fails when a class turns up on
    // an unexpected level.
    EXPECT_EQ(perLevel, (std::map<std::uint32_t, int>{{1, 5}, {2, 36}, {3, 23}}));
}

TEST(EventTypeIds, EveryIdFollowsTheLayout)
{
    for (const auto& c : allClasses())
    {
        SCOPED_TRACE(c.name);
        EXPECT_NE(ownNumber(c), 0u) << "level number 0 would make the level ambiguous";
        // With id 0x050302 on level 3, the mask for level 2 leaves 0x0302, which must be the
        // parent's id, and nothing may remain above the lowest 24 bits.
        EXPECT_EQ(c.id & levelMask(c.level - 1), c.parentId) << "parent id sits in the bits below";
        EXPECT_EQ(c.id & ~levelMask(c.level), 0u) << "no bits above the class's own level";
    }
}

TEST(EventTypeIds, IdsAreDistinctAndLevelNumbersStartAtOne)
{
    std::set<std::uint32_t> ids;
    std::map<std::uint32_t, std::set<std::uint32_t>> numbersPerLevel;
    for (const auto& c : allClasses())
    {
        // insert reports false in second when the value was already there, so a duplicate is named
        // at the class that repeats it.
        EXPECT_TRUE(ids.insert(c.id).second) << c.name << " shares an id";
        // The counters are per level, not per parent: no two classes of one level share a number.
        EXPECT_TRUE(numbersPerLevel[c.level].insert(ownNumber(c)).second)
            << c.name << " shares its level number";
    }
    for (const auto& [level, numbers] : numbersPerLevel)
    {
        // A set is sorted, so its first element is the smallest number. Gaps further up are not
        // checked.
        EXPECT_EQ(*numbers.begin(), 1u) << "level " << level;
    }
}

TEST(EventTypeIds, TypeIdIsStableAndConstructorsStoreTheMostDerivedId)
{
    EXPECT_EQ(LoadPresetEvent::typeId(), LoadPresetEvent::typeId());
    // Constructing this event also runs the constructors of its base classes; the stored id must
    // be that of LoadPresetEvent, not of a base.
    const LoadPresetEvent load(3);
    EXPECT_EQ(load.eventTypeId, LoadPresetEvent::typeId());
    const ParamTypeEvent<float> param(false, "n", "p", 1.0F);
    EXPECT_EQ(param.eventTypeId, ParamTypeEvent<float>::typeId());
}

TEST(EventTypeIds, LevelMaskCoversTheLevelAndEverythingBelow)
{
    EXPECT_EQ(levelMask(1), 0xffu);
    EXPECT_EQ(levelMask(2), 0xffffu);
    EXPECT_EQ(levelMask(3), 0xffffffu);
    // Level 4 fills all 32 bits. This is the edge case for a mask built by shifting, since
    // shifting a 32-bit value by 32 is undefined in C++.
    EXPECT_EQ(levelMask(4), 0xffffffffu);
}

// isA across the levels: each row builds one event and tests it against one class.
struct IsACase
{
    const char* name;
    // A factory and not a finished event: gtest copies the parameters, and a unique_ptr cannot be
    // copied.
    std::function<std::unique_ptr<EventBase>()> make;
    std::function<bool(const EventBase&)> test;
    bool expected;
};

// Wraps the template argument in a callable, so that the class to test against can be a value in
// the table.
template <class T>
std::function<bool(const EventBase&)> is()
{
    return [](const EventBase& e)
    {
        return isA<T>(e);
    };
}

// The level-3 sample: a LoadPresetEvent under SlotIndexEvent under CommandEvent.
std::unique_ptr<EventBase> makeLoad()
{
    return std::make_unique<LoadPresetEvent>(0);
}
std::unique_ptr<EventBase> makeIntParam()
{
    return std::make_unique<ParamTypeEvent<int32_t>>(false, "n", "p", 1);
}
// The sample whose level-2 parent is a template instance, RequestValueEvent<float>, under
// QueryEvent.
std::unique_ptr<EventBase> makeUsbGain()
{
    return std::make_unique<UsbGainRequestedEvent>(1.5F);
}
std::unique_ptr<EventBase> makeNodeReplaced()
{
    return std::make_unique<NodeReplacedEvent>("a", "unit", "b");
}
// An empty compound is enough, as only its type id is looked at.
std::unique_ptr<EventBase> makeCompound()
{
    return std::make_unique<CompoundEvents>(std::vector<std::unique_ptr<EventBase>>{});
}
std::unique_ptr<EventBase> makeUndo()
{
    return std::make_unique<UndoEvent>();
}

class IsATest : public testing::TestWithParam<IsACase>
{
};

TEST_P(IsATest, MaskedCompareGivesExpectedAnswer)
{
    const auto event = GetParam().make();
    EXPECT_EQ(GetParam().test(*event), GetParam().expected);
}

// The name in each row becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores. The load rows show the comparison at work: against CommandEvent only the
// lowest byte counts, against SlotIndexEvent the lowest two, and ClearPresetEvent differs from
// LoadPresetEvent only in the third.
INSTANTIATE_TEST_SUITE_P(
    Levels, IsATest,
    testing::Values(
        // A level-3 event is itself, its level-2 parent and its root, and nothing else.
        IsACase{"loadIsLoad", makeLoad, is<LoadPresetEvent>(), true},
        IsACase{"loadIsSlotIndex", makeLoad, is<SlotIndexEvent>(), true},
        IsACase{"loadIsCommand", makeLoad, is<CommandEvent>(), true},
        IsACase{"loadIsNotQuery", makeLoad, is<QueryEvent>(), false},
        IsACase{"loadIsNotSiblingClear", makeLoad, is<ClearPresetEvent>(), false},
        IsACase{"loadIsNotCurrentDisplayed", makeLoad, is<CurrentDisplayedPresetEvent>(), false},
        IsACase{"loadIsNotTwoSlotIndex", makeLoad, is<TwoSlotIndexEvent>(), false},
        IsACase{"loadIsNotShift", makeLoad, is<ShiftPresetEvent>(), false},
        IsACase{"loadIsNotNodeEvent", makeLoad, is<NodeEvent>(), false},
        // Level-2 template instances are distinct classes.
        IsACase{"intParamIsIntParam", makeIntParam, is<ParamTypeEvent<int32_t>>(), true},
        IsACase{"intParamIsParam", makeIntParam, is<ParamEvent>(), true},
        IsACase{"intParamIsNotFloatParam", makeIntParam, is<ParamTypeEvent<float>>(), false},
        IsACase{"intParamIsNotBoolParam", makeIntParam, is<ParamTypeEvent<bool>>(), false},
        IsACase{"intParamIsNotCommand", makeIntParam, is<CommandEvent>(), false},
        // Under a template base.
        IsACase{"usbGainIsUsbGain", makeUsbGain, is<UsbGainRequestedEvent>(), true},
        IsACase{"usbGainIsFloatValue", makeUsbGain, is<RequestValueEvent<float>>(), true},
        IsACase{"usbGainIsNotBoolValue", makeUsbGain, is<RequestValueEvent<bool>>(), false},
        IsACase{"usbGainIsNotFirmwareVersion", makeUsbGain, is<FirmwareVersionRequestedEvent>(), false},
        IsACase{"usbGainIsQuery", makeUsbGain, is<QueryEvent>(), true},
        IsACase{"usbGainIsNotUsbGainCommand", makeUsbGain, is<UsbGainEvent>(), false},
        // Node events: the confirmation is not the request.
        IsACase{"replacedIsReplaced", makeNodeReplaced, is<NodeReplacedEvent>(), true},
        IsACase{"replacedIsNodeEvent", makeNodeReplaced, is<NodeEvent>(), true},
        IsACase{"replacedIsNotReplaceRequest", makeNodeReplaced, is<ReplaceNodeEvent>(), false},
        IsACase{"replacedIsNotInsertedAfter", makeNodeReplaced, is<NodeInsertedAfterEvent>(), false},
        // Level-1 roots.
        IsACase{"compoundIsCompound", makeCompound, is<CompoundEvents>(), true},
        IsACase{"compoundIsNotModel", makeCompound, is<ModelEvent>(), false},
        IsACase{"undoIsModel", makeUndo, is<ModelEvent>(), true},
        IsACase{"undoIsNotRedo", makeUndo, is<RedoEvent>(), false},
        IsACase{"undoIsNotCompound", makeUndo, is<CompoundEvents>(), false}),
    [](const testing::TestParamInfo<IsACase>& info) { return std::string(info.param.name); });

// The pointer form of isA must answer false for null and not read through it.
TEST(IsA, NullPointerIsNothing)
{
    const EventBase* none = nullptr;
    EXPECT_FALSE(isA<CommandEvent>(none));
}

TEST(IsA, LevelOneTestIgnoresEverythingAboveItsBits)
{
    // Every class under CommandEvent passes, whatever its upper bits hold.
    const std::vector<std::unique_ptr<EventBase>> commands = []
    {
        // Filled by push_back because an initializer list could only copy its elements, and
        // unique_ptr allows no copies. Building it in a lambda keeps the finished vector const.
        std::vector<std::unique_ptr<EventBase>> v;
        v.push_back(std::make_unique<LoadPresetEvent>(1));
        v.push_back(std::make_unique<SwapPresetEvent>(1, 2));
        v.push_back(std::make_unique<ModalStatusEvent>(true, 0));
        v.push_back(std::make_unique<DeleteNodeEvent>("n", ""));
        v.push_back(std::make_unique<LoopbackEvent>("x"));
        return v;
    }();
    for (const auto& e : commands)
    {
        EXPECT_TRUE(isA<CommandEvent>(*e));
        // The roots have different lowest bytes, so no command may pass as a model event.
        EXPECT_FALSE(isA<ModelEvent>(*e));
    }
}

// Flags: all false at construction except the two the catalogue names.
struct FlagCase
{
    const char* name;
    std::function<std::unique_ptr<EventBase>()> make;
    // The expected values of the two flags that differ between rows; isUnsolicited has no column
    // because a fresh event must have it false in every row.
    bool presetEditedStatus;
    bool audition;
};

class FlagTest : public testing::TestWithParam<FlagCase>
{
};

TEST_P(FlagTest, FreshEventHasOnlyItsOwnFlag)
{
    const auto event = GetParam().make();
    EXPECT_EQ(event->isPresetEditedStatus, GetParam().presetEditedStatus);
    EXPECT_EQ(event->isAudition, GetParam().audition);
    EXPECT_FALSE(event->isUnsolicited);
}

// The row for CurrentPresetRequestedEvent passes true to its constructor and still expects both
// flags to be false: that argument must not leak into them.
INSTANTIATE_TEST_SUITE_P(
    Flags, FlagTest,
    testing::Values(
        FlagCase{"presetEditedStatus", [] { return std::make_unique<PresetEditedStatusEvent>(true); }, true,
                 false},
        FlagCase{"audition", [] { return std::make_unique<AuditionPresetEvent>("{}"); }, false, true},
        FlagCase{"currentPresetSet", [] { return std::make_unique<CurrentPresetSetEvent>("{}"); }, false,
                 false},
        FlagCase{"currentPresetRequested",
                 [] { return std::make_unique<CurrentPresetRequestedEvent>(noAmpIndex, true, "{}"); }, false,
                 false},
        FlagCase{"load", makeLoad, false, false}, FlagCase{"intParam", makeIntParam, false, false},
        FlagCase{"compound", makeCompound, false, false}),
    [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

TEST(EventFields, ConstructorsTakeParentFieldsFirst)
{
    const SavePresetAsEvent save(7, "{\"x\":1}", true);
    EXPECT_EQ(save.slotIndex, 7u);
    EXPECT_EQ(save.presetJson, "{\"x\":1}");
    EXPECT_TRUE(save.isLoadPreset);

    // All three arguments are strings, so a swapped order would compile without complaint; only
    // these checks pin which one lands in which field.
    const NodeInsertedAfterEvent inserted("node", "unit", "newNode");
    EXPECT_EQ(inserted.nodeId, "node");
    EXPECT_EQ(inserted.dspUnitId, "unit");
    EXPECT_EQ(inserted.newNodeId, "newNode");

    const ParamTypeEvent<std::string> text(true, "node", "param", "value");
    EXPECT_TRUE(text.isDeviceReport);
    EXPECT_EQ(text.parameterId, "param");
    EXPECT_EQ(text.value, "value");
}

TEST(EventFields, CompoundOwnsItsMembersInOrder)
{
    std::vector<std::unique_ptr<EventBase>> members;
    members.push_back(std::make_unique<LoadPresetEvent>(1));
    members.push_back(std::make_unique<UndoEvent>());
    // The vector has to be moved in because its elements cannot be copied; from here on the
    // compound owns both events.
    const CompoundEvents compound(std::move(members));
    ASSERT_EQ(compound.events.size(), 2u);
    EXPECT_TRUE(isA<LoadPresetEvent>(*compound.events[0]));
    EXPECT_TRUE(isA<UndoEvent>(*compound.events[1]));
}

// Slot numbers on the wire count from 1 in 32 bits; no value may wrap into a real slot.
struct WireCase
{
    // Held in 64 bits, wider than the wire's own 32, so the table can state both limits exactly.
    std::int64_t wire;
    AmpIndex slot;
};

class FromWireTest : public testing::TestWithParam<WireCase>
{
};

TEST_P(FromWireTest, SubtractsOneWithoutWrapping)
{
    EXPECT_EQ(fromWireSlot(GetParam().wire), GetParam().slot);
}

// Wire 1 is slot 0 and wire 60 is slot 59. Zero and negative numbers name no slot and give
// noAmpIndex. INT32_MIN is the critical one, since subtracting 1 from it does not fit in 32 bits;
// INT32_MAX must simply become one less.
INSTANTIATE_TEST_SUITE_P(Slots, FromWireTest,
                         testing::Values(WireCase{1, 0}, WireCase{60, 59}, WireCase{0, noAmpIndex},
                                         WireCase{-1, noAmpIndex}, WireCase{INT32_MIN, noAmpIndex},
                                         WireCase{INT32_MAX, static_cast<AmpIndex>(INT32_MAX) - 1}));

TEST(ToWireSlot, AddsOneOrRefuses)
{
    EXPECT_EQ(toWireSlot(0), 1);
    EXPECT_EQ(toWireSlot(59), 60);
    // The largest slot that still fits: adding one gives exactly INT32_MAX.
    EXPECT_EQ(toWireSlot(static_cast<AmpIndex>(INT32_MAX) - 1), INT32_MAX);
    // One slot further, the sum would leave the 32-bit range, so the result is an empty optional
    // and not a wrapped number.
    EXPECT_EQ(toWireSlot(static_cast<AmpIndex>(INT32_MAX)), std::nullopt);
    EXPECT_EQ(toWireSlot(noAmpIndex), std::nullopt);
    // The low 32 bits of this value are all zero. Cut down to 32 bits before the addition, it
    // would come out as wire slot 1, which is a real slot, so the range has to be checked at full
    // width.
    EXPECT_EQ(toWireSlot(static_cast<AmpIndex>(1) << 40), std::nullopt);
}

} // namespace
