// The built-in pictures and looks: every amplifier and effect of both QZ tables has a look for its
// family, every listed picture decodes to its size, and the knob frames and the empty pedal show
// what the views rely on.
#include "support/Processes.h"

#include "application/assets/AssetCatalog.h"
#include "application/assets/DIRIExtensionManager.h"
#include "common/LogRecords.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
namespace fs = std::filesystem;
using kvex::sevo::ui::AssetCatalog;
using kvex::sevo::ui::DIRIExtensionManager;

// Holds the built-in assets against the files of the source tree they have to match, which are
// read at run time from this root. One catalog is shared by the whole suite, and most tests lay a
// look manager of their own over it, with a function that tells it the current family. The unit
// definitions and the picture list drive the broad tests, which walk over what they find there.
// The others check fixed sizes, or read single pixels at computed places to see that knobs,
// legends and the empty pedal are drawn as expected.
const fs::path source = SEVO_SOURCE_DIR;

class BuiltInAssets : public ::testing::Test
{
protected:
    // Runs once for the suite. JUCE has to be up before the catalog is built, and the teardown
    // goes the other way round.
    static void SetUpTestSuite()
    {
        juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        catalog_ = std::make_unique<AssetCatalog>();
    }
    static void TearDownTestSuite()
    {
        // Released here and not left to static destruction, which would run after main has
        // returned.
        catalog_.reset();
        juce_.reset();
    }

    static std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
    static std::unique_ptr<AssetCatalog> catalog_;
};

std::unique_ptr<juce::ScopedJuceInitialiser_GUI> BuiltInAssets::juce_;
std::unique_ptr<AssetCatalog> BuiltInAssets::catalog_;

struct Unit
{
    std::string id;
    std::size_t parameters;
};

// The amplifiers and effects of a QZ table, with their DSP parameter counts.
std::vector<Unit> unitsOf(const std::string& family)
{
    std::vector<Unit> units;
    // Each entry of the folder is parsed as JSON, so a stray file there makes the parse throw. The
    // order of the entries is unspecified and must not matter to a caller.
    for (const auto& entry : fs::directory_iterator(source / "resources/catalog/dsp-units" / family))
    {
        const auto definition = nlohmann::json::parse(testsupport::readFile(entry.path()));
        // at() throws when a key is missing, so an incomplete definition fails the test and is not
        // passed over. Utility units are left out because they are not expected to have a look.
        if (definition.at("info").at("category") == "utility")
        {
            continue;
        }
        units.push_back(
            {definition.at("CorvaneId").get<std::string>(), definition.at("ui").at("uiParameters").size()});
    }
    return units;
}

TEST_F(BuiltInAssets, EveryAmplifierAndEffectHasALookForItsFamily)
{
    testsupport::LogCapture log;
    int family = 2;
    // The family is captured by reference: assigning to it below switches the table the same
    // manager answers from.
    const DIRIExtensionManager looks(*catalog_, [&] { return family; });
    EXPECT_EQ(log.count(spdlog::level::warn), 0u);
    for (const auto& [key, number] : {std::pair<std::string, int>{"kestrin-qz", 2}, {"dovra-qz", 3}})
    {
        family = number;
        const auto units = unitsOf(key);
        // Guards against a wrong or nearly empty folder, with which the loop below would pass
        // without checking much.
        ASSERT_GT(units.size(), 30u);
        for (const auto& unit : units)
        {
            SCOPED_TRACE(key + " " + unit.id);
            const auto* look = looks.skeuoLayoutFor(unit.id);
            ASSERT_NE(look, nullptr);
            EXPECT_GT(look->detailImage.getWidth(), 0);
            EXPECT_GT(look->signalChainImage.getWidth(), 0);
            EXPECT_TRUE(look->thumbnailImage.isValid());
            ASSERT_NE(look->knobFilmStrip, nullptr);
            EXPECT_EQ(look->knobFilmStrip->frameCount(), 91);
            // A strip of another size class would mean that the manager had fallen back to a
            // substitute.
            EXPECT_EQ(look->knobFilmStrip->sizeClass(), static_cast<int>(look->knobs.size));
            // The warnings are counted before and after the choice of a layout. A rise means that
            // none of the look's layouts took this number of parameters.
            const auto warnings = log.count(spdlog::level::warn);
            const auto chosen = looks.skeuoLayoutFor(unit.id)->layoutForKnobCount(unit.parameters);
            EXPECT_EQ(log.count(spdlog::level::warn), warnings) << "one-row fallback";
            // The chosen layout must be one of those the look itself lists, compared by identity
            // or value as the list holds them.
            EXPECT_NE(std::find(look->knobLayouts.begin(), look->knobLayouts.end(), chosen),
                      look->knobLayouts.end());
            // Indicator and stomp are optional. An indicator that is named needs both its
            // pictures, a stomp just the one for off.
            if (look->indicator.type.size() > 0)
            {
                EXPECT_TRUE(look->indicatorOffImage.isValid());
                EXPECT_TRUE(look->indicatorOnImage.isValid());
            }
            if (!look->stomp.type.empty())
            {
                EXPECT_TRUE(look->stompOffImage.isValid());
            }
        }
    }
    // Family 4 is neither of the two tables above, yet the placeholders have a look there. Family
    // 0 has none at all, not even for a unit that family 2 knows.
    family = 4;
    EXPECT_NE(looks.skeuoLayoutFor("DIRI_PlaceholderAmp"), nullptr);
    EXPECT_NE(looks.skeuoLayoutFor("DIRI_PlaceholderEffect"), nullptr);
    EXPECT_EQ(looks.skeuoLayoutFor("DIRI_Passthru"), nullptr);
    family = 0;
    EXPECT_EQ(looks.skeuoLayoutFor("DIRI_StudioClean"), nullptr);
}

struct Picture
{
    std::string plain;
    int width;
    int height;
    bool svg;
};

// Reads one picture a line as file name, width and height, separated by blanks; empty lines and
// those starting with # are skipped. A missing number leaves a 0 behind, which no decoded bitmap
// will match.
std::vector<Picture> listedPictures()
{
    std::vector<Picture> pictures;
    std::istringstream lines(testsupport::readFile(source / "resources/looks/pictures.txt"));
    std::string line;
    while (std::getline(lines, line))
    {
        // The test for empty comes first because front() on an empty string is undefined.
        if (line.empty() || line.front() == '#')
        {
            continue;
        }
        std::istringstream fields(line);
        std::string file;
        Picture picture{};
        fields >> file;
        if (file == "strip" || file.rfind("legend_", 0) == 0)
        {
            continue; // reached through the knob and legend tables
        }
        fields >> picture.width >> picture.height;
        // Without the length check a name shorter than four characters would make the start wrap
        // round to a huge number, and substr would throw.
        picture.svg = file.size() > 4 && file.substr(file.size() - 4) == ".svg";
        // Cuts at the last dot, which gives the plain name the catalog is asked for.
        picture.plain = file.substr(0, file.rfind('.'));
        pictures.push_back(picture);
    }
    return pictures;
}

TEST_F(BuiltInAssets, EveryListedPictureDecodes)
{
    const auto pictures = listedPictures();
    // Keeps an empty or unread list from passing as a success.
    ASSERT_GE(pictures.size(), 50u);
    for (const auto& picture : pictures)
    {
        SCOPED_TRACE(picture.plain);
        // An SVG has no bitmap to measure, so it is taken as a drawable and its listed size is not
        // compared; it must merely cover some area.
        if (picture.svg)
        {
            const auto drawable = catalog_->drawable(picture.plain);
            ASSERT_NE(drawable, nullptr);
            EXPECT_FALSE(drawable->getDrawableBounds().isEmpty());
            continue;
        }
        juce::Image image;
        ASSERT_TRUE(catalog_->image(picture.plain, image));
        EXPECT_EQ(image.getWidth(), picture.width);
        EXPECT_EQ(image.getHeight(), picture.height);
        juce::Image decoded = image.createCopy(); // decodes for real
        EXPECT_EQ(decoded.getWidth(), picture.width);
    }
}

TEST_F(BuiltInAssets, FacesCasesAndStripsHaveTheirSizes)
{
    const DIRIExtensionManager looks(*catalog_, [] { return 2; });
    const auto* face = looks.skeuoLayoutFor("DIRI_StudioClean");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->detailImage.getBounds(), juce::Rectangle<int>(0, 0, 1272, 1064));
    // The chain picture is half the detail picture each way: 1272 x 1064 becomes 636 x 532, and
    // the wide face's 1272 x 800 becomes 636 x 400.
    EXPECT_EQ(face->signalChainImage.getBounds(), juce::Rectangle<int>(0, 0, 636, 532));
    EXPECT_EQ(face->thumbnailImage.getBounds(), juce::Rectangle<int>(0, 0, 88, 88));
    // A right-aligned face runs to the detail page's right edge: drawn lower, it leaves room below.
    const auto* wide = looks.skeuoLayoutFor("DIRI_HighGain");
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->detailAlignment, kvex::sevo::ui::DetailAlignment::right);
    EXPECT_EQ(wide->detailImage.getBounds(), juce::Rectangle<int>(0, 0, 1272, 800));
    EXPECT_EQ(wide->signalChainImage.getBounds(), juce::Rectangle<int>(0, 0, 636, 400));
    const auto* effect = looks.skeuoLayoutFor("DIRI_TapeEcho");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->detailImage.getBounds(), juce::Rectangle<int>(0, 0, 640, 1040));
    EXPECT_EQ(effect->knobs.type, "TapeEcho");
    const std::vector<std::pair<int, int>> sizes{{0, 144}, {1, 192}, {2, 260}};
    for (const auto& [sizeClass, pixels] : sizes)
    {
        // Class 0 is measured on "barrel", classes 1 and 2 on "fluted". In the first round the
        // "fluted" request just stands in with class 1 and its strip is not looked at.
        const auto* strip = looks.knobSequenceLoader("fluted", sizeClass == 0 ? 1 : sizeClass);
        const auto* small = looks.knobSequenceLoader("barrel", 0);
        const auto& probe = sizeClass == 0 ? *small : *strip;
        EXPECT_EQ(probe.largestBounds().getWidth(), pixels);
    }
}

// A legend's figures stand where the knob points for the values they print: 0 to 10 over the
// eleven positions of the knob's sweep, the 5 straight up; nothing between two of them.
TEST_F(BuiltInAssets, LegendFiguresStandWhereTheKnobPointsForTheirValues)
{
    const DIRIExtensionManager looks(*catalog_, [] { return 2; });
    for (const char* kind : {"numbers", "zeroten"})
    {
        SCOPED_TRACE(kind);
        const auto* index = catalog_->legends().asset(kind, 1, 2);
        ASSERT_NE(index, nullptr);
        juce::Image legend;
        ASSERT_TRUE(catalog_->imageAt(*index, legend));
        ASSERT_EQ(legend.getWidth(), 192);
        // Counts the mostly opaque pixels in a 7 x 7 square around a point on the ring. Angles run
        // clockwise from straight up, hence sine for x and minus cosine for y. The radius is 82.56
        // pixels, so -135 degrees lands on (38, 154).
        const auto inkNear = [&](float degrees)
        {
            const float radius = 192.0f * 0.43f;
            const auto radians = juce::degreesToRadians(degrees);
            const auto centre = juce::Point<int>(juce::roundToInt(96.0f + radius * std::sin(radians)),
                                                 juce::roundToInt(96.0f - radius * std::cos(radians)));
            int ink = 0;
            for (int y = centre.y - 3; y <= centre.y + 3; ++y)
                for (int x = centre.x - 3; x <= centre.x + 3; ++x)
                    ink += legend.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
            return ink;
        };
        for (int value = 0; value <= 10; ++value)
        {
            // Eleven values over 270 degrees are 27 degrees apart: 0 stands at -135, 5 at 0 and 10
            // at +135.
            EXPECT_GT(inkNear(-135.0f + 27.0f * static_cast<float>(value)), 0) << "value " << value;
        }
        // Halfway between the figures at -27 and 0 degrees. Without these two checks a closed ring
        // of ink would pass too.
        EXPECT_EQ(inkNear(-13.5f), 0) << "between 4 and 5";
        EXPECT_EQ(inkNear(13.5f), 0) << "between 5 and 6";
    }
}

// The pointer of frame 00 points to -135 degrees, 45 to straight up, 90 to +135 degrees.
TEST_F(BuiltInAssets, KnobFramesPointWhereTheirValueSays)
{
    const DIRIExtensionManager looks(*catalog_, [] { return 2; });
    const auto* strip = looks.knobSequenceLoader("barrel", 0);
    ASSERT_EQ(strip->frameCount(), 91);
    const juce::Colour pointer(0xfff4f4f4);
    // The place where the pointer must show, about 31 pixels from the centre (72, 72) of the 144
    // pixel frame. Straight up is (72, 41).
    const auto at = [](float degrees)
    {
        const float radius = 144.0f * 0.31f * 0.7f;
        const auto radians = juce::degreesToRadians(degrees);
        return juce::Point<int>(juce::roundToInt(72.0f + radius * std::sin(radians)),
                                juce::roundToInt(72.0f - radius * std::cos(radians)));
    };
    const std::vector<std::pair<int, float>> frames{{0, -135.0f}, {45, 0.0f}, {90, 135.0f}};
    for (const auto& [frame, degrees] : frames)
    {
        SCOPED_TRACE(frame);
        // Goes through the value, as a view would: 45 / 90 is 0.5, which comes back as frame 45.
        const auto image = strip->frame(strip->frameIndexForValue(static_cast<float>(frame) / 90.0f));
        // Each frame is probed at all three places, so the pointer must be at its own and absent
        // from the other two.
        for (const auto& [other, otherDegrees] : frames)
        {
            const auto p = at(otherDegrees);
            const auto colour = image.getPixelAt(p.x, p.y);
            if (other == frame)
            {
                EXPECT_EQ(colour, pointer);
            }
            else
            {
                EXPECT_NE(colour, pointer);
            }
        }
    }
}

// Under the mouse the empty pedal's greys turn light, the chain view's hover swap.
TEST_F(BuiltInAssets, EmptyPedalGreysSwapOnHover)
{
    auto pedal = catalog_->drawable("pedal_empty");
    ASSERT_NE(pedal, nullptr);
    const auto bounds = pedal->getDrawableBounds();
    // Checks the 44 to 71 proportion by cross multiplying. Because it holds, stretching to fit the
    // canvas below does not distort the picture.
    EXPECT_FLOAT_EQ(bounds.getWidth() * 71.0f, bounds.getHeight() * 44.0f);

    const auto paint = [](juce::Drawable& drawable)
    {
        // Four times the nominal size, so the point (22, 34) is read at (88, 136), well inside the
        // mark and clear of its smoothed edge.
        juce::Image image(juce::Image::ARGB, 44 * 4, 71 * 4, true);
        juce::Graphics g(image);
        drawable.drawWithin(g, image.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
        return image;
    };
    // The centre of the round grey mark at (22, 34) of the 44 x 71 picture.
    const auto before = paint(*pedal).getPixelAt(22 * 4, 34 * 4);
    EXPECT_EQ(before, juce::Colour(0xff353535));
    // True means that at least one fill had the old colour. The change stays in this drawable, as
    // the catalog hands out copies.
    EXPECT_TRUE(pedal->replaceColour(juce::Colour(0xff353535), juce::Colour(0xffcccccc)));
    EXPECT_EQ(paint(*pedal).getPixelAt(22 * 4, 34 * 4), juce::Colour(0xffcccccc));
    // The way back recolours whatever has the light grey by then, so it undoes the swap exactly as
    // long as the picture has no such grey of its own.
    EXPECT_TRUE(pedal->replaceColour(juce::Colour(0xffcccccc), juce::Colour(0xff353535)));
    EXPECT_EQ(paint(*pedal).getPixelAt(22 * 4, 34 * 4), juce::Colour(0xff353535));
}

} // namespace
