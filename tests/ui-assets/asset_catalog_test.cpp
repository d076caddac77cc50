// The image catalog over resource lists of the test's own: the name grammar and its errors, plain
// names, legends, knob frames, film strips and the lazily decoding, byte-budgeted cache.
#include "support/FakeResources.h"

#include "application/assets/AssetCatalog.h"
#include "application/assets/KnobFilmStrip.h"
#include "common/LogRecords.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <stdexcept>

namespace
{
using kvex::sevo::ui::AssetCatalog;
using kvex::sevo::ui::KnobFilmStrip;
using testsupport::FakeResources;
using testsupport::pngBytes;
using testsupport::resourcesOf;

// Builds image catalogs from small lists of resource names and bytes, then checks what can be
// looked up in them. Names are split and parsed while the catalog is built, so a broken or
// clashing name shows as an exception from the constructor. Lookups then go by plain name for
// pictures and drawables, or by style, size class and density for legends and knob frames, which
// answer with positions in the resource list. A film strip is built from the frames of one such
// key. Pictures are followed from lookup to first draw, where their pixels are decoded into a
// cache with a byte limit.
class AssetCatalogTest : public ::testing::Test
{
protected:
    // As a fixture member it is set up before the test body and torn down after it, so pictures
    // and drawables made in a test are gone before JUCE shuts down.
    juce::ScopedJuceInitialiser_GUI juce;
};

// A broken resource name with the exact text its exception must carry.
struct GrammarCase
{
    const char* name;
    const char* error;
};

class NameGrammar : public AssetCatalogTest, public ::testing::WithParamInterface<GrammarCase>
{
};

TEST_P(NameGrammar, ABrokenNameStopsConstructionWithItsText)
{
    // The content is no picture, which does not matter here: the expected texts are all about the
    // name.
    const auto resources = resourcesOf({{GetParam().name, "x"}});
    try
    {
        AssetCatalog catalog(resources);
        FAIL() << "no error for " << GetParam().name;
    }
    catch (const std::exception& error)
    {
        // The whole text is compared, so the wording is part of the contract. The stoi texts must
        // come out as written even where the standard library words them differently; libstdc++,
        // for one, says just "stoi".
        EXPECT_STREQ(error.what(), GetParam().error);
    }
}

// The fixed tokens of a knob name are size class, frame, density and suffix, after "knob" and a
// style. The first case has five tokens where six are the minimum. "0x" converts to 0, which is
// refused as a density, while "xx" and "ab" do not start with a digit, so the number conversion
// itself throws.
INSTANTIATE_TEST_SUITE_P(
    Errors, NameGrammar,
    ::testing::Values(
        GrammarCase{"knob_barrel_00_2x_png", "parse_knob_tokens: minimum token count not met, can't parse"},
        GrammarCase{"knob_barrel_x_00_2x_png", "failed to parse size class from token: x"},
        GrammarCase{"knob_barrel_ss_00_2x_png", "failed to parse size class from token: ss"},
        GrammarCase{"knob_barrel_s_00_0x_png", "failed to parse pixel density from token: 0x"},
        GrammarCase{"knob_barrel_s_00_xx_png", "invalid stoi argument"},
        GrammarCase{"knob_barrel_s_ab_2x_png", "invalid stoi argument"},
        GrammarCase{"knob_barrel_s_00_99999999999x_png", "stoi argument out of range"},
        GrammarCase{"legend_numbers_q_png", "failed to parse size class from token: q"},
        GrammarCase{"legend_numbers_m_0x_png", "failed to parse pixel density from token: 0x"}));

TEST_F(AssetCatalogTest, TheStandardConversionsKeepTheirTypes)
{
    EXPECT_THROW(AssetCatalog::parseDensity("x"), std::invalid_argument);
    EXPECT_THROW(AssetCatalog::parseDensity("99999999999"), std::out_of_range);
    // std::stoi skips leading blanks, takes the sign and stops at the first character that is no
    // digit, so " +3x" gives 3.
    EXPECT_EQ(AssetCatalog::parseDensity(" +3x"), 3);
}

TEST_F(AssetCatalogTest, DuplicatePlainNamesStopConstruction)
{
    // Both pairs come down to the plain name "iconx". The second shows that a name without a
    // suffix clashes with one whose suffix was cut off.
    const std::vector<std::vector<std::pair<std::string, std::string>>> lists{
        {{"iconx_png", "a"}, {"iconx_svg", "b"}}, // the png/svg clash
        {{"iconx_svg", "a"}, {"iconx", "b"}},
    };
    for (const auto& list : lists)
    {
        try
        {
            AssetCatalog catalog(resourcesOf(list));
            FAIL() << "no error for " << list.back().first;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "duplicate resource name! iconx");
        }
    }
}

TEST_F(AssetCatalogTest, TokensAndPlainNames)
{
    // Empty tokens are dropped: the underscores at both ends and the doubled one leave no trace.
    EXPECT_EQ(AssetCatalog::splitTokens("_knob__barrel_s_00_2x_png_"),
              (std::vector<std::string>{"knob", "barrel", "s", "00", "2x", "png"}));
    const auto plain = [](const std::string& name)
    {
        return AssetCatalog::plainAssetName(name, AssetCatalog::splitTokens(name));
    };
    // A png or svg suffix is cut off, but "_json" stays part of the name. A name that is just
    // "png" is kept, since cutting it would leave nothing.
    EXPECT_EQ(plain("HeaderTexture_png"), "HeaderTexture");
    EXPECT_EQ(plain("iconx_svg"), "iconx");
    EXPECT_EQ(plain("DIRI_extender_json"), "DIRI_extender_json");
    EXPECT_EQ(plain("png"), "png");
    // A style may hold underscores itself. Taking png, 2x, 07 and l off the end and "knob" off the
    // front leaves "radio_top_dark"; l is size class 2, after s as 0 and m as 1.
    const auto frame =
        AssetCatalog::parse_knob_tokens(AssetCatalog::splitTokens("knob_radio_top_dark_l_07_2x_png"));
    EXPECT_EQ(frame.style, "radio_top_dark");
    EXPECT_EQ(frame.sizeClass, 2);
    EXPECT_EQ(frame.frame, 7);
    EXPECT_EQ(frame.density, 2);
}

TEST_F(AssetCatalogTest, PlainNamesGiveImagesAndDrawables)
{
    const auto resources = resourcesOf({{"HeaderTexture_png", pngBytes(12, 6)},
                                        {"iconx_svg", testsupport::svgBytes()},
                                        {"empty_png", ""},
                                        {"legend_dotwhite_s_2x_png", pngBytes(4, 4)}});
    AssetCatalog catalog(resources);

    juce::Image image;
    // Lookups take the plain name; the full resource name is not found.
    EXPECT_FALSE(catalog.image("HeaderTexture_png", image));
    ASSERT_TRUE(catalog.image("HeaderTexture", image));
    EXPECT_EQ(image.getWidth(), 12);
    EXPECT_EQ(image.getHeight(), 6);
    EXPECT_EQ(image.getPixelAt(3, 3), juce::Colours::red);

    EXPECT_NE(catalog.drawable("iconx"), nullptr);
    // Both results are alive while they are compared, so equal addresses would mean one shared
    // object.
    EXPECT_NE(catalog.drawable("iconx"), catalog.drawable("iconx")); // copies of their own
    // An SVG is found but has no bitmap, so the call returns true and hands back an invalid image.
    // Starting from a valid 1 x 1 image makes that overwrite visible: callers need isValid() as
    // well as the result.
    juce::Image svg(juce::Image::ARGB, 1, 1, true);
    EXPECT_TRUE(catalog.image("iconx", svg));
    EXPECT_FALSE(svg.isValid());

    // A failed lookup must leave the caller's image as it was; the 3 x 3 size is checked after the
    // three failures. A legend is not reachable by plain name, and a resource without bytes counts
    // as not found.
    juce::Image untouched(juce::Image::ARGB, 3, 3, true);
    EXPECT_FALSE(catalog.image("legend_dotwhite_s_2x", untouched));
    EXPECT_FALSE(catalog.image("empty", untouched));
    EXPECT_FALSE(catalog.image("unknown", untouched));
    EXPECT_EQ(untouched.getWidth(), 3);
    EXPECT_EQ(catalog.drawable("empty"), nullptr);
    EXPECT_EQ(catalog.drawable("unknown"), nullptr);
    // Bitmaps can be had as drawables too, not just SVGs.
    EXPECT_NE(catalog.drawable("HeaderTexture"), nullptr);
}

TEST_F(AssetCatalogTest, LegendsOfFourAndFiveTokensAndDensitySubstitution)
{
    const auto resources = resourcesOf({{"legend_numbers_m_png", pngBytes(96, 96)},
                                        {"legend_numbers_m_2x_png", pngBytes(192, 192)},
                                        {"legend_dotwhite_m_2x_png", pngBytes(192, 192)},
                                        {"legend_odd_m_2x_extra_png", "skipped"}});
    AssetCatalog catalog(resources);
    // Capturing starts after the catalog is built, so the counts below hold what the lookups log
    // and nothing from construction.
    testsupport::LogCapture log;
    const auto* two = catalog.legends().asset("numbers", 1, 2);
    const auto* one = catalog.legends().asset("numbers", 1, 1);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(one, nullptr);
    // The answer is the position in the resource list: the 2x legend is entry 1, and the
    // four-token name, which has no density and counts as 1x, is entry 0.
    EXPECT_EQ(*two, 1u);
    EXPECT_EQ(*one, 0u);
    EXPECT_EQ(log.count(spdlog::level::warn), 0u);

    // "dotwhite" exists at 2x alone. Asking for 3x gives that entry, number 2, with one warning
    // instead of a null.
    const auto* substituted = catalog.legends().asset("dotwhite", 1, 3);
    ASSERT_NE(substituted, nullptr);
    EXPECT_EQ(*substituted, 2u);
    EXPECT_EQ(log.count("don't have requested pixel density dotwhite 1 @3x, substituing"), 1u);
    // Six tokens are neither of the two legend forms, so the entry is left out without an error
    // and its key finds nothing.
    EXPECT_EQ(catalog.legends().asset("odd", 1, 2), nullptr);
}

// Frame 02 has no bytes and frame 04 differs in size and colour, so a test can see which frames
// were skipped and how the rest moved up.
class FilmStripTest : public AssetCatalogTest
{
protected:
    // Frames 00 to 04 of "pointer" small; the last one larger.
    std::shared_ptr<FakeResources> resources = resourcesOf({
        {"knob_pointer_s_00_2x_png", pngBytes(10, 10)},
        {"knob_pointer_s_01_2x_png", pngBytes(10, 10)},
        {"knob_pointer_s_02_2x_png", ""},
        {"knob_pointer_s_03_2x_png", pngBytes(10, 10)},
        {"knob_pointer_s_04_2x_png", pngBytes(12, 11, juce::Colours::blue)},
    });
};

TEST_F(FilmStripTest, FramesInListOrderSkippingEmptyOnes)
{
    AssetCatalog catalog(resources);
    const auto* indexes = catalog.knobFrames().asset("pointer", 0, 2);
    ASSERT_NE(indexes, nullptr);
    // The catalog lists the empty frame as well; it is the strip that leaves it out.
    EXPECT_EQ(*indexes, (std::vector<unsigned int>{0, 1, 2, 3, 4}));

    const KnobFilmStrip strip(catalog, "pointer", 0, 2);
    // Five entries less the empty one. The blue picture, listed fifth, therefore becomes frame 3,
    // and its 12 x 11 sets the largest bounds.
    EXPECT_EQ(strip.frameCount(), 4);
    EXPECT_EQ(strip.sizeClass(), 0);
    EXPECT_EQ(strip.largestBounds(), juce::Rectangle<int>(0, 0, 12, 11));
    EXPECT_EQ(strip.frame(3).getPixelAt(5, 5), juce::Colours::blue);
    // -1 is the index an empty strip gives for a value, so it yields an invalid image; -2 and an
    // index equal to the frame count throw.
    EXPECT_FALSE(strip.frame(-1).isValid());
    try
    {
        strip.frame(4);
        FAIL();
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
    }
    EXPECT_THROW(strip.frame(-2), std::out_of_range);
}

TEST_F(FilmStripTest, MissingSizeClassLogsAndGivesAnEmptyStrip)
{
    AssetCatalog catalog(resources);
    testsupport::LogCapture log;
    EXPECT_EQ(catalog.knobFrames().asset("pointer", 1, 2), nullptr);
    // Unlike a density, a missing size class is not substituted. The count is read before a strip
    // is built for the same key, so it covers just the lookup above.
    EXPECT_EQ(log.count("no assets for requested key pointer 1 @2x"), 1u);
    const KnobFilmStrip strip(catalog, "pointer", 1, 2);
    EXPECT_EQ(strip.frameCount(), 0);
    // The -1 can be passed straight on to frame(), so a caller needs no check of its own for an
    // empty strip.
    EXPECT_EQ(strip.frameIndexForValue(0.5f), -1);
    EXPECT_FALSE(strip.frame(-1).isValid());
    EXPECT_TRUE(strip.largestBounds().isEmpty());
}

TEST(KnobFilmStripValues, FrameIndexRoundsHalvesAwayFromZero)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::pair<std::string, std::string>> frames;
    const auto png = pngBytes(2, 2);
    for (int i = 0; i < 91; ++i)
    {
        // Two digits keep the names in the usual form: 0 becomes "00" and 90 stays "90".
        frames.emplace_back("knob_fluted_m_" + juce::String(i).paddedLeft('0', 2).toStdString() + "_2x_png",
                            png);
    }
    AssetCatalog catalog(std::make_shared<FakeResources>(frames));
    const KnobFilmStrip strip(catalog, "fluted", 1, 2);
    ASSERT_EQ(strip.frameCount(), 91);
    // The index is the value times 90, rounded. 0.25 gives 22.5 and so 23, where rounding to even
    // would give 22; 0.0055 gives 0.495 and so 0; 0.0056 gives 0.504 and so 1.
    const std::vector<std::pair<float, int>> cases{{0.0f, 0},   {1.0f, 90},   {0.5f, 45},
                                                   {0.25f, 23}, {0.0055f, 0}, {0.0056f, 1}};
    for (const auto& [value, frame] : cases)
    {
        EXPECT_EQ(strip.frameIndexForValue(value), frame) << value;
    }
}

// Pictures decode on their first draw, within the byte budget, least recently used out first.
TEST_F(AssetCatalogTest, DecodesLazilyWithinTheByteBudget)
{
    // Four bytes a pixel make 40000 bytes for a picture, so the budget below has room for two of
    // the three.
    const std::size_t pictureBytes = 100 * 100 * 4;
    const auto resources = resourcesOf({{"one_png", pngBytes(100, 100, juce::Colours::red)},
                                        {"two_png", pngBytes(100, 100, juce::Colours::green)},
                                        {"three_png", pngBytes(100, 100, juce::Colours::blue)}});
    AssetCatalog catalog(resources, 2 * pictureBytes);
    juce::Image one, two, three;
    ASSERT_TRUE(catalog.image("one", one));
    ASSERT_TRUE(catalog.image("two", two));
    ASSERT_TRUE(catalog.image("three", three));
    EXPECT_EQ(one.getWidth(), 100);
    // The size is known without decoding, so three lookups and a width cost no decode.
    EXPECT_EQ(catalog.cache().decodeCount(), 0u);

    juce::Image canvas(juce::Image::ARGB, 100, 100, true);
    // Drawing is what makes a picture decode. Each picture covers the whole canvas, so the pixel
    // read back owes nothing to the one before.
    auto draw = [&](const juce::Image& picture)
    {
        juce::Graphics g(canvas);
        g.drawImageAt(picture, 0, 0);
        return canvas.getPixelAt(50, 50);
    };
    EXPECT_EQ(draw(one), juce::Colours::red);
    EXPECT_EQ(draw(two), juce::Colour(juce::Colours::green));
    EXPECT_EQ(catalog.cache().decodeCount(), 2u);
    EXPECT_EQ(draw(one), juce::Colours::red); // cached: "two" is now the oldest
    EXPECT_EQ(catalog.cache().decodeCount(), 2u);
    // Three pictures would take 120000 bytes against a budget of 80000, so the oldest, "two", has
    // to go. That is why "one" draws next without a decode.
    EXPECT_EQ(draw(three), juce::Colours::blue);
    EXPECT_EQ(catalog.cache().decodeCount(), 3u);
    EXPECT_LE(catalog.cache().bytes(), 2 * pictureBytes);
    EXPECT_EQ(draw(one), juce::Colours::red);
    EXPECT_EQ(catalog.cache().decodeCount(), 3u);
    EXPECT_EQ(draw(two), juce::Colour(juce::Colours::green)); // evicted, decoded again
    EXPECT_EQ(catalog.cache().decodeCount(), 4u);
}

// A caller that draws into a catalog picture changes its own copy, never what others are given.
TEST_F(AssetCatalogTest, DrawingIntoAPictureLeavesTheSharedOneAlone)
{
    const auto resources = resourcesOf({{"one_png", pngBytes(8, 8, juce::Colours::red)}});
    AssetCatalog catalog(resources);
    juce::Image mine, theirs;
    ASSERT_TRUE(catalog.image("one", mine));
    {
        // The block ends the Graphics, and with it the drawing, before any pixel is read. The
        // second lookup comes after it, so it would show the white if the catalog's own picture
        // had been painted.
        juce::Graphics g(mine);
        g.fillAll(juce::Colours::white);
    }
    ASSERT_TRUE(catalog.image("one", theirs));
    EXPECT_EQ(mine.getPixelAt(1, 1), juce::Colours::white);
    EXPECT_EQ(theirs.getPixelAt(1, 1), juce::Colours::red);
}

// A picture outlives the catalog that handed it out: the bytes are constant data.
TEST_F(AssetCatalogTest, PicturesStayDrawableAfterTheCatalogIsGone)
{
    // The list is held outside the inner block, so the bytes outlive the catalog. The picture is
    // not read until the catalog is gone, which puts its decode after that point.
    const auto resources = resourcesOf({{"one_png", pngBytes(8, 8, juce::Colours::red)}});
    juce::Image kept;
    {
        AssetCatalog catalog(resources);
        ASSERT_TRUE(catalog.image("one", kept));
    }
    EXPECT_EQ(kept.getPixelAt(2, 2), juce::Colours::red);
}

} // namespace
