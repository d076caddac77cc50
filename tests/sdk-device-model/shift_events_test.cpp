#include "sevo-sdk/events/ShiftPresetEvent.h"
#include "sevo-sdk/model/SevoDeviceModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace
{
using kvex::sevo::events::AmpIndex;
using kvex::sevo::model::SevoDeviceModel;
using Moves = std::vector<std::pair<AmpIndex, AmpIndex>>;

Moves plan(const std::vector<AmpIndex>& slots, AmpIndex target)
{
    Moves moves;
    for (const auto& shift : SevoDeviceModel::makeShiftEvents(slots, target))
    {
        moves.emplace_back(shift->firstIndex, shift->secondIndex);
    }
    return moves;
}

struct ShiftCase
{
    std::vector<AmpIndex> slots;
    AmpIndex target;
    Moves expected;
};

class ShiftPlanTest : public testing::TestWithParam<ShiftCase>
{
};

TEST_P(ShiftPlanTest, PlansTheseMoves)
{
    EXPECT_EQ(plan(GetParam().slots, GetParam().target), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Plans, ShiftPlanTest,
                         testing::Values(ShiftCase{{1, 5}, 3, {{5, 3}, {1, 3}}}, ShiftCase{{2, 3}, 3, {}},
                                         ShiftCase{{0, 1}, 5, {{1, 5}, {0, 4}}},
                                         ShiftCase{{5, 1}, 3, {{5, 3}, {1, 3}}}, ShiftCase{{}, 4, {}},
                                         ShiftCase{{7}, 7, {}}, ShiftCase{{6}, 7, {}},
                                         ShiftCase{{9}, 2, {{9, 2}}}, ShiftCase{{0}, 0, {}},
                                         ShiftCase{{3, 4, 5}, 0, {{3, 0}, {4, 1}, {5, 2}}}));

// The move rule of the preset list: the preset leaves `from` and is inserted at `to`, or at
// to - 1 when from is below to.
void applyMove(std::vector<int>& list, AmpIndex from, AmpIndex to)
{
    const int moved = list[from];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    const AmpIndex at = to > from ? to - 1 : to;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), moved);
}

// Applying the plan gathers the chosen presets next to each other in their old order: the ones
// from above the target starting at the target's new place, the lower ones just before them.
TEST(ShiftPlanProperty, ApplyingThePlanGathersTheSelectionInOrder)
{
    std::mt19937 random(20261221);
    for (int round = 0; round < 2000; ++round)
    {
        const std::size_t size = 1 + random() % 60;
        std::vector<int> list(size);
        for (std::size_t i = 0; i < size; ++i)
        {
            list[i] = static_cast<int>(i);
        }
        std::vector<AmpIndex> selection;
        for (std::size_t i = 0; i < size; ++i)
        {
            if (random() % 4 == 0)
            {
                selection.push_back(i);
            }
        }
        const AmpIndex target = random() % (size + 1);
        std::vector<AmpIndex> shuffled = selection;
        std::shuffle(shuffled.begin(), shuffled.end(), random);

        for (const auto& [from, to] : plan(shuffled, target))
        {
            ASSERT_NE(from, to) << "a move that leaves the slot where it is is never planned";
            applyMove(list, from, to);
        }

        // Expected: the unselected presets in order, with the selection inserted as one block
        // where the target was among the unselected ones below it.
        std::vector<int> expected;
        std::vector<int> block(selection.begin(), selection.end());
        std::size_t unselectedBelowTarget = 0;
        for (std::size_t i = 0; i < size && i < target; ++i)
        {
            if (!std::binary_search(selection.begin(), selection.end(), i))
            {
                ++unselectedBelowTarget;
            }
        }
        std::size_t seen = 0;
        for (std::size_t i = 0; i < size; ++i)
        {
            if (std::binary_search(selection.begin(), selection.end(), i))
            {
                continue;
            }
            if (seen == unselectedBelowTarget)
            {
                expected.insert(expected.end(), block.begin(), block.end());
            }
            expected.push_back(static_cast<int>(i));
            ++seen;
        }
        if (seen == unselectedBelowTarget)
        {
            expected.insert(expected.end(), block.begin(), block.end());
        }
        ASSERT_EQ(list, expected) << "round " << round << " target " << target;
    }
}

} // namespace
