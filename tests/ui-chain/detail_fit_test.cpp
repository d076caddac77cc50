// Every look of both families fits the detail view at the window's minimum and default sizes: the
// picture below the captions and inside the page, its knobs, lamp and pad on it, an effect's cables
// inside the page.
#include "support/ChainFixtures.h"
#include "support/ChainHarness.h"

#include "application/root/RootLevelComponent.h"
#include "application/ui/chain/EffectDetailContainer.h"
#include "application/ui/shell/WindowGeometry.h"
#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/model/NodeModelFactory.h"
#include "ui-support/GuiTest.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace kvex::sevo::ui;
using namespace kvex::test::chain;

// The family number goes to the node factory and to the look manager alike, so both have to be
// given the same one.
constexpr int bass = 3;
// Pictures may start at this height but not above it.
constexpr int captionsBottom = 150;

// The unit's id chooses the look, the node's id its place in the chain. For an effect the latter
// is the name of its category in the profile.
struct Unit
{
    std::string unitId;
    std::string nodeId;
};

// Every amplifier and effect the family's profile offers (the empty slot has no look), the
// amplifiers first.
std::vector<Unit> unitsOf(int family)
{
    const auto& table = family == guitar ? kvex::sevo::model::builtInProfileGuitarQZ
                                         : kvex::sevo::model::builtInProfileBassQZ;
    // at() throws when a key is missing, so a profile of another shape ends the test with an error
    // instead of giving a shorter list.
    const auto profile = nlohmann::json::parse(table.text(0));
    std::vector<Unit> units;
    // The amplifiers have to come first because the fit test takes the front of this list as the
    // partner for every effect.
    for (const auto& amp : profile.at("amp").at("dspUnits"))
    {
        units.push_back({amp.at("CorvaneId").get<std::string>(), "amp"});
    }
    for (const auto& category : profile.at("effectCategories"))
    {
        for (const auto& effect : category.at("dspUnits"))
        {
            const auto id = effect.at("CorvaneId").get<std::string>();
            if (id != "DIRI_Passthru")
            {
                units.push_back({id, category.at("categoryName").get<std::string>()});
            }
        }
    }
    return units;
}

const DIRIExtensionManager& looksOf(int family)
{
    if (family == guitar)
    {
        return builtInLooks();
    }
    // Built on the first call for the bass and reused after that. The reference stays in use for
    // the rest of the run, so the manager is handed to keepLooks and not owned here.
    static const DIRIExtensionManager& bassLooks =
        keepLooks(std::make_unique<DIRIExtensionManager>(assets(), [] { return bass; }));
    return bassLooks;
}

kvex::sevo::model::NodeModel nodeOf(const Unit& unit, int family)
{
    return kvex::sevo::model::NodeModelFactory::instance().createNodeModel(unit.unitId, family, unit.nodeId);
}

// A hidden child is passed over, since not every look shows every part. The child's bounds are
// relative to its parent, so this holds only for direct children of the picture; knobs are
// converted separately.
void expectOn(const juce::Component& child, const juce::Component& picture, const std::string& what)
{
    if (child.isVisible())
    {
        EXPECT_TRUE(picture.getLocalBounds().contains(child.getBounds()))
            << what << " " << child.getBounds().toString() << " off a picture of "
            << picture.getLocalBounds().toString();
    }
}

class DetailFit : public testing::TestWithParam<int>
{
protected:
    ChainHarness harness;
};

TEST_P(DetailFit, EveryLookLiesInsideTheDetailPageAtTheWindowsSizes)
{
    const int family = GetParam();
    EffectDetailContainer page(*harness.chain, looksOf(family), assets());
    const auto units = unitsOf(family);
    // Guards the loops below, which would pass without checking anything if the list were empty.
    ASSERT_GT(units.size(), 20u);
    const struct
    {
        const char* name;
        int width;
        int height;
    } windows[] = {{"minimum", WindowGeometry::minimumWidth, WindowGeometry::minimumHeight},
                   {"default", WindowGeometry::largestInitialWidth, WindowGeometry::largestInitialHeight}};
    for (const auto& window : windows)
    {
        // Beside the side panel, below the menu bar and the header bar.
        page.setSize(window.width - RootLevelComponent::browserWidth,
                     window.height - RootLevelComponent::menuBarHeight - RootLevelComponent::headerHeight);
        // The part of the page a picture may use: its full width, from the bottom of the captions
        // to the bottom of the page.
        const juce::Rectangle<int> room(0, captionsBottom, page.getWidth(),
                                        page.getHeight() - captionsBottom);
        for (const auto& unit : units)
        {
            const std::string where = std::string(window.name) + " window, " + unit.unitId;
            // The chain holds an amplifier beside an effect.
            std::vector<kvex::sevo::model::NodeModel> nodes{nodeOf(unit, family)};
            if (unit.nodeId != "amp")
            {
                nodes.push_back(nodeOf(units.front(), family));
            }
            // The node under test is also the focus, because the detail page shows the focused
            // node.
            harness.show(chainOf(nodes), unit.nodeId);
            auto& picture = page.picture();
            // Checked before any measuring, so that a page still showing the unit before this one
            // cannot pass for it. A failed ASSERT leaves the test body, so the family's remaining
            // units are then not measured.
            ASSERT_EQ(picture.dspUnitId(), unit.unitId) << where;
            // A picture without width could lie inside the room and still show nothing.
            ASSERT_GT(picture.getWidth(), 0) << where;
            EXPECT_TRUE(room.contains(picture.getBounds()))
                << where << ": picture " << picture.getBounds().toString() << " in a page of "
                << page.getLocalBounds().toString();
            ASSERT_FALSE(picture.knobs().empty()) << where;
            expectOn(picture.knobAreaComponent(), picture, where + ": knob area");
            for (const auto& knob : picture.knobs())
            {
                // Knobs are children of the knob area, so their bounds are converted to the
                // picture's coordinates before the comparison.
                EXPECT_TRUE(picture.getLocalBounds().contains(
                    picture.getLocalArea(&picture.knobAreaComponent(), knob->getBounds())))
                    << where << ": knob " << knob->getParameterName();
            }
            expectOn(picture.stompButton(), picture, where + ": pad");
            expectOn(picture.indicatorComponent(), picture, where + ": lamp");
            // Cables are held against the whole page, not the room below the captions. A hidden
            // cable is not checked.
            for (const auto* cable : {&page.leftCableImage(), &page.rightCableImage()})
            {
                if (cable->isVisible())
                {
                    EXPECT_TRUE(page.getLocalBounds().contains(cable->getBounds())) << where << ": cable";
                }
            }
        }
    }
}

// The last argument names the cases Guitar and Bass, where GoogleTest would otherwise number them.
// Such names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothFamilies, DetailFit, testing::Values(guitar, bass),
                         [](const testing::TestParamInfo<int>& param)
                         { return param.param == guitar ? std::string("Guitar") : std::string("Bass"); });

TEST(DetailFitPicture, BassBigCabinetAtTheMinimumWindow)
{
    ChainHarness harness;
    EffectDetailContainer page(*harness.chain, looksOf(bass), assets());
    page.setSize(WindowGeometry::minimumWidth - RootLevelComponent::browserWidth,
                 WindowGeometry::minimumHeight - RootLevelComponent::menuBarHeight -
                     RootLevelComponent::headerHeight);
    harness.show(chainOf({nodeOf({"DIRI_BassBigCab", "amp"}, bass)}), "amp");
    // The positions below hold only for this alignment, so the test stops here if the look has
    // another one.
    ASSERT_EQ(page.picture().detailAlignment(), 1) << "the face runs to the right edge";
    // The picture fills the page from 100 to its right edge and begins exactly where the captions
    // end, while its bottom only has to stay within the page.
    EXPECT_EQ(page.picture().getX(), 100);
    EXPECT_EQ(page.picture().getRight(), page.getWidth()) << "to the right edge";
    EXPECT_EQ(page.picture().getY(), captionsBottom);
    EXPECT_LE(page.picture().getBottom(), page.getHeight());
    keepPicture(kvex::sevo::test::paintToImage(page), "detail-big-cabinet");
}
} // namespace
