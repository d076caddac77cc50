// The look catalog over a modules JSON and pictures of the test's own: merging onto the defaults,
// overrides that share the guitar family's objects, bad overrides, the byte-order mark, knob
// layout names, strip fallbacks and looks that cannot be drawn.
#include "support/FakeResources.h"

#include "application/assets/AssetCatalog.h"
#include "application/assets/DIRIExtensionManager.h"
#include "common/LogRecords.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
using kvex::sevo::ui::AssetCatalog;
using kvex::sevo::ui::DIRIExtensionManager;
using kvex::sevo::ui::KnobSize;
using testsupport::pngBytes;

// Builds look managers from JSON text and a handful of tiny pictures, then checks which looks come
// out and what was logged on the way. This text holds the defaults, the guitar family's units and
// a list of overrides, with broken entries mixed in on purpose. The names in it lead to the
// pictures of the function below, whose differing sizes tell a test which one was taken. One
// fixture builds the manager before the test body runs, and its tests just query it; the plainer
// one leaves the building to tests that need other documents.
const char* const modules = R"({
  "defaultKnobLayouts": {"oneRow": {"rows": 1}, "twoAndTwo": {"rows": 2, "max": 2}},
  "defaults": {"background": "face", "knobs": {"type": "pointer", "size": "small", "layouts": ["oneRow"]}},
  "modules": {
    "family": "kestrin-qz",
    "DIRI_Amp": {"knobs": {"type": "fluted", "size": "medium"}},
    "DIRI_Empty": {},
    "DIRI_Null": null,
    "DIRI_NoStyle": {"knobs": {"type": ""}},
    "DIRI_Case": {"background": "case_box", "knobs": {"layouts": ["twoAndTwo", "nothere"]},
                  "indicator": {"type": "jewel"}, "stomp": {"type": "pad"}},
    "DIRI_Thumb": {"thumbnail": "thumbs"},
    "DIRI_Vector": {"background": "vector"},
    "DIRI_Nowhere": {"background": "nowhere"},
    "DIRI_Legend": {"knobs": {"legend": "dots"}}
  },
  "modules_override": [
    {"DIRI_Amp": {}},
    {"family": "dovra-qz", "DIRI_Case": {"background": "face"}, "DIRI_Extra": {}},
    {"family": "nonsense"}
  ]
})";

// With strips there are three small "pointer" frames and two medium "fluted" ones, so the frame
// count alone tells the two apart. Without them no knob frame exists at all.
std::shared_ptr<testsupport::FakeResources> pictures(bool withStrips = true)
{
    auto resources = std::make_shared<testsupport::FakeResources>();
    if (withStrips)
    {
        for (const char* name :
             {"knob_pointer_s_00_2x_png", "knob_pointer_s_01_2x_png", "knob_pointer_s_02_2x_png",
              "knob_fluted_m_00_2x_png", "knob_fluted_m_01_2x_png"})
        {
            resources->add(name, pngBytes(4, 4));
        }
    }
    resources->add("amp_face_detail_png", pngBytes(20, 10));
    resources->add("amp_face_signal_chain_png", pngBytes(10, 5));
    resources->add("amp_face_thumbnail_png", pngBytes(8, 8));
    // This case has no chain picture, which makes its look fall back to the detail picture in the
    // chain.
    resources->add("case_box_detail_png", pngBytes(10, 20));
    resources->add("case_box_thumbnail_png", pngBytes(5, 9));
    resources->add("thumbs_thumbnail_png", pngBytes(7, 7));
    // The detail picture is there but is no bitmap, so it must count as missing for a look.
    resources->add("vector_detail_svg", testsupport::svgBytes());
    resources->add("indicator_jewel_off_png", pngBytes(3, 3));
    resources->add("indicator_jewel_on_png", pngBytes(3, 3));
    resources->add("stomp_pad_off_png", pngBytes(6, 6));
    resources->add("legend_dots_s_2x_png", pngBytes(4, 4));
    return resources;
}

class LookCatalog : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    int family = 2;
    // Reads the member at each call through the captured this, so a test changes family by
    // assigning to it, without a new manager.
    DIRIExtensionManager::FamilySource source = [this]
    {
        return family;
    };
};

class BuiltFromFixture : public LookCatalog
{
protected:
    // The order of these members matters. The log must be capturing before the manager is built,
    // since most messages come from its construction, and the catalog must exist before the
    // manager that takes it and outlive it.
    testsupport::LogCapture log;
    AssetCatalog catalog{pictures()};
    DIRIExtensionManager looks{catalog, source, modules};
};

TEST_F(BuiltFromFixture, EntriesMergeOntoTheDefaults)
{
    const auto* amp = looks.skeuoLayoutFor("DIRI_Amp");
    ASSERT_NE(amp, nullptr);
    // The entry names type and size, so these replace "pointer" and "small"; the background and
    // the layouts come from the defaults.
    EXPECT_EQ(amp->knobs.type, "fluted");
    EXPECT_EQ(amp->knobs.size, KnobSize::medium);
    EXPECT_EQ(amp->background, "face");
    ASSERT_EQ(amp->knobLayouts.size(), 1u);
    EXPECT_EQ(amp->knobLayouts.front(), looks.knobLayoutTable().at("oneRow")); // shared, not copied
    // Background "face" leads to the pictures whose names start with "amp_face", known here by
    // their sizes.
    EXPECT_EQ(amp->detailImage.getBounds(), juce::Rectangle<int>(0, 0, 20, 10));
    EXPECT_EQ(amp->signalChainImage.getBounds(), juce::Rectangle<int>(0, 0, 10, 5));
    EXPECT_EQ(amp->thumbnailImage.getWidth(), 8);
    ASSERT_NE(amp->knobFilmStrip, nullptr);
    EXPECT_EQ(amp->knobFilmStrip->frameCount(), 2);
    EXPECT_FALSE(amp->legendImage.isValid());
    EXPECT_FALSE(amp->bannerImage.isValid());
}

TEST_F(BuiltFromFixture, EmptyAndStylelessEntriesHaveNoLook)
{
    // An empty object is not filled up from the defaults but means no look, as do null and an
    // empty knob type. A unit that is not listed gets the same null.
    for (const char* unit : {"DIRI_Empty", "DIRI_Null", "DIRI_NoStyle", "DIRI_NotListed"})
    {
        EXPECT_EQ(looks.skeuoLayoutFor(unit), nullptr) << unit;
    }
}

// A look whose detail picture is missing or no bitmap would make the views divide by zero.
TEST_F(BuiltFromFixture, LooksWithoutADetailPictureAreNotStored)
{
    EXPECT_EQ(looks.skeuoLayoutFor("DIRI_Vector"), nullptr);
    EXPECT_EQ(looks.skeuoLayoutFor("DIRI_Nowhere"), nullptr);
    // The message comes once, from building; the lookups above find nothing stored and add none.
    EXPECT_EQ(log.count("look of \"DIRI_Vector\" has no detail image \"vector\", not stored"), 1u);
    EXPECT_EQ(log.count("look of \"DIRI_Nowhere\" has no detail image \"nowhere\", not stored"), 1u);
}

TEST_F(BuiltFromFixture, CasesFallBackToTheirOwnNamesAndTheDetailInTheChain)
{
    const auto* box = looks.skeuoLayoutFor("DIRI_Case");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->detailImage.getBounds(), juce::Rectangle<int>(0, 0, 10, 20));
    // Equal pixel addresses show that the chain shares the detail picture's pixels and holds no
    // second copy.
    EXPECT_EQ(box->signalChainImage.getPixelData(), box->detailImage.getPixelData());
    EXPECT_EQ(box->thumbnailImage.getBounds(), juce::Rectangle<int>(0, 0, 5, 9));
    EXPECT_TRUE(box->indicatorOffImage.isValid());
    EXPECT_TRUE(box->indicatorOnImage.isValid());
    EXPECT_TRUE(box->stompOffImage.isValid());
    // A stomp without an "on" picture is allowed and leaves that image invalid, so a view has to
    // check it.
    EXPECT_FALSE(box->stompOnImage.isValid());
}

TEST_F(BuiltFromFixture, UnknownKnobLayoutNamesAreLoggedAndSkipped)
{
    const auto* box = looks.skeuoLayoutFor("DIRI_Case");
    ASSERT_NE(box, nullptr);
    // The entry's list replaces the default one as a whole: "oneRow" is gone, "twoAndTwo" stays
    // and the unknown name is dropped.
    ASSERT_EQ(box->knobLayouts.size(), 1u);
    EXPECT_EQ(box->knobLayouts.front(), looks.knobLayoutTable().at("twoAndTwo"));
    EXPECT_EQ(log.count("unknown knob layout \"nothere\" referenced!"), 1u);
}

TEST_F(BuiltFromFixture, AThumbnailTextNamesTheThumbnail)
{
    const auto* thumb = looks.skeuoLayoutFor("DIRI_Thumb");
    ASSERT_NE(thumb, nullptr);
    // 7 pixels wide is the picture named by the entry, where the background's own thumbnail would
    // be 8. The detail still follows the background.
    EXPECT_EQ(thumb->thumbnailImage.getWidth(), 7);
    EXPECT_EQ(thumb->detailImage.getWidth(), 20);
    const auto* legend = looks.skeuoLayoutFor("DIRI_Legend");
    ASSERT_NE(legend, nullptr);
    // The size comes from the defaults, so "dots" at small finds the one legend picture of the
    // list.
    EXPECT_EQ(legend->legendImage.getWidth(), 4);
}

TEST_F(BuiltFromFixture, OverridesShareTheUnitsTheyDoNotName)
{
    family = 2;
    const auto* guitarAmp = looks.skeuoLayoutFor("DIRI_Amp");
    const auto* guitarCase = looks.skeuoLayoutFor("DIRI_Case");
    family = 3;
    // The override for family 3 does not name this unit, so the very same object is handed out.
    // Pointers compared across families therefore do not tell the families apart.
    EXPECT_EQ(looks.skeuoLayoutFor("DIRI_Amp"), guitarAmp);
    const auto* bassCase = looks.skeuoLayoutFor("DIRI_Case");
    ASSERT_NE(bassCase, nullptr);
    // A unit the override does name gets an object of its own, and the guitar family's stays as it
    // was.
    EXPECT_NE(bassCase, guitarCase);
    EXPECT_EQ(bassCase->background, "face");
    // An empty entry gives no look in an override either.
    EXPECT_EQ(looks.skeuoLayoutFor("DIRI_Extra"), nullptr);
    // Family 4 has no table here and is answered from the default family, 2, while family 0 gets
    // nothing.
    family = 4;
    EXPECT_EQ(looks.skeuoLayoutFor("DIRI_Case"), guitarCase);
    EXPECT_EQ(looks.defaultFamily(), 2);
    family = 0;
    EXPECT_EQ(looks.skeuoLayoutFor("DIRI_Amp"), nullptr);
}

TEST_F(BuiltFromFixture, BadOverridesAreLoggedAndSkipped)
{
    // The first override has no family key and the last an unknown one. Each costs a log entry and
    // itself, not the whole document; in the main modules object a missing family throws.
    EXPECT_EQ(
        log.count("failed to deserialize modules_override family DIRIExtensionManager::deserializeFamily "
                  "family key must be specified in modules object"),
        1u);
    EXPECT_EQ(
        log.count("failed to deserialize modules_override family DIRIExtensionManager::deserializeFamily "
                  "unknown family"),
        1u);
    // What remains is the guitar family and the one good override.
    EXPECT_EQ(looks.families().size(), 2u);
}

TEST_F(BuiltFromFixture, MissingStripsFallBackWithAWarning)
{
    const auto* other = looks.knobSequenceLoader("barrel", 0);
    // A caller gets some strip even for an unknown type, so the result can be used without a null
    // check.
    ASSERT_NE(other, nullptr);
    EXPECT_GT(other->frameCount(), 0);
    EXPECT_EQ(log.count("no KnobSequenceLoader for \"barrel\" found!"), 1u);
    const auto* small = looks.knobSequenceLoader("pointer", 1);
    ASSERT_NE(small, nullptr);
    // With the type known but the size missing, the same type in another size is taken: the three
    // "pointer" frames, not the two medium "fluted" ones.
    EXPECT_EQ(small, looks.knobSequenceLoader("pointer", 0));
    EXPECT_EQ(small->frameCount(), 3);
    EXPECT_EQ(log.count("no KnobSequenceLoader for \"pointer\" 1 found!"), 1u);
}

TEST_F(LookCatalog, AByteOrderMarkIsSkipped)
{
    AssetCatalog catalog(pictures());
    const DIRIExtensionManager plain(catalog, source, modules);
    // The mark is the three bytes EF BB BF in front of the text. Cut short after two, as in the
    // last check, it is no valid JSON and the parse fails.
    const DIRIExtensionManager marked(catalog, source, std::string("\xEF\xBB\xBF") + modules);
    EXPECT_EQ(marked.families().size(), plain.families().size());
    EXPECT_EQ(marked.families().at(2).size(), plain.families().at(2).size());
    EXPECT_THROW(DIRIExtensionManager(catalog, source, "\xEF\xBB"), nlohmann::json::parse_error);
}

// Without any knob frames every look still holds a strip, one without frames.
TEST_F(LookCatalog, NoStripsAtAllGiveAnEmptyStrip)
{
    AssetCatalog catalog(pictures(false));
    // With no defaults in the document the entry has to name its background and knob type itself,
    // and with no layout table its list of layouts stays empty.
    const DIRIExtensionManager looks(
        catalog, source,
        R"({"modules": {"family": "kestrin-qz", "DIRI_X": {"background": "face", "knobs": {"type": "pointer"}}}})");
    const auto* strip = looks.knobSequenceLoader("pointer", 0);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->frameCount(), 0);
    const auto* look = looks.skeuoLayoutFor("DIRI_X");
    ASSERT_NE(look, nullptr);
    // The look points to the same empty strip the manager hands out, so a view can ask it for its
    // frame count without a null check.
    EXPECT_EQ(look->knobFilmStrip, strip);
    EXPECT_TRUE(look->knobLayouts.empty());
}

TEST_F(LookCatalog, DocumentErrors)
{
    AssetCatalog catalog(pictures());
    {
        testsupport::LogCapture log;
        // A document without modules is logged and accepted: the manager works, has 4 as its
        // default family and knows no unit.
        const DIRIExtensionManager looks(catalog, source, "{}");
        EXPECT_EQ(log.count("no modules key found in modules file!"), 1u);
        EXPECT_EQ(looks.defaultFamily(), 4);
        EXPECT_EQ(looks.skeuoLayoutFor("DIRI_Amp"), nullptr);
    }
    // Modules that are there but name no family stop construction.
    EXPECT_THROW(DIRIExtensionManager(catalog, source, R"({"modules": {"DIRI_A": {}}})"), std::runtime_error);
    // One closing brace is missing, so this fails in the parser, before any key is looked at.
    EXPECT_THROW(DIRIExtensionManager(catalog, source, R"({"modules": {"family": "dovra"})"),
                 nlohmann::json::parse_error);
    // The remaining three are valid JSON with a value of the wrong kind: an array for the layout
    // table, a string for a list of layouts and a number for a background. The type error reaches
    // the caller instead of being logged.
    EXPECT_THROW(DIRIExtensionManager(catalog, source, R"({"defaultKnobLayouts": [1]})"),
                 nlohmann::json::type_error);
    EXPECT_THROW(DIRIExtensionManager(
                     catalog, source,
                     R"({"defaults": {"knobs": {"layouts": "oneRow"}}, "modules": {"family": "dovra"}})"),
                 nlohmann::json::type_error);
    EXPECT_THROW(DIRIExtensionManager(catalog, source,
                                      R"({"modules": {"family": "dovra", "DIRI_A": {"background": 1}}})"),
                 nlohmann::json::type_error);
}

} // namespace
