// Pictures of the image catalog decoded ahead on its workers: handed over to the first draw or,
// when nobody draws them, to the cache through the message loop; waited for when the catalog goes.
#include "support/FakeResources.h"

#include "application/assets/AssetCatalog.h"
#include "application/assets/DecodedImageCache.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using kvex::sevo::ui::AssetCatalog;
using testsupport::FakeResources;
using testsupport::pngBytes;
using testsupport::resourcesOf;

class AssetCatalogTest : public ::testing::Test
{
protected:
    // Runs the message loop until the condition holds; false when the safety limit passes first.
    static bool pumpUntil(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
            {
                return false;
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        }
        return true;
    }

    static juce::Colour centreOf(const juce::Image& picture)
    {
        juce::Image canvas(juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);
        juce::Graphics g(canvas);
        g.drawImageAt(picture, 0, 0);
        return canvas.getPixelAt(picture.getWidth() / 2, picture.getHeight() / 2);
    }

    juce::ScopedJuceInitialiser_GUI juce;
};

// A picture decoded ahead on a worker: its first draw takes the worker's pixels, so the bytes are
// decoded once, whether the draw comes before the worker is done or after.
TEST_F(AssetCatalogTest, APictureDecodedAheadIsDecodedOnceAndDrawnFromTheWorkersPixels)
{
    const auto resources = resourcesOf({{"one_png", pngBytes(300, 200, juce::Colours::red)},
                                        {"two_png", pngBytes(300, 200, juce::Colours::blue)}});
    AssetCatalog catalog(resources);
    juce::Image one, two;
    ASSERT_TRUE(catalog.image("one", one));
    ASSERT_TRUE(catalog.image("two", two));
    kvex::sevo::ui::DecodedImageCache::prefetch(one);
    kvex::sevo::ui::DecodedImageCache::prefetch(two);
    kvex::sevo::ui::DecodedImageCache::prefetch(one); // on its way already
    EXPECT_EQ(catalog.cache().decodeCount(), 2u);

    EXPECT_EQ(centreOf(one), juce::Colours::red) << "drawn at once: waits for the worker";
    EXPECT_EQ(one.getWidth(), 300);
    // The other one nobody draws: the message loop takes it into the cache once it is done.
    ASSERT_TRUE(pumpUntil([&] { return catalog.cache().pendingCount() == 0; }));
    EXPECT_EQ(catalog.cache().entries(), 2u);
    EXPECT_EQ(catalog.cache().bytes(), 2u * 300u * 200u * 4u);
    EXPECT_EQ(centreOf(two), juce::Colours::blue);
    EXPECT_EQ(centreOf(one), juce::Colours::red);
    EXPECT_EQ(catalog.cache().decodeCount(), 2u);
}

// Nothing is decoded ahead for a picture that has its pixels: decoded already, drawn into (its own
// copy), or no picture of the catalog at all.
TEST_F(AssetCatalogTest, DecodingAheadSkipsPicturesThatHaveTheirPixels)
{
    const auto resources = resourcesOf(
        {{"one_png", pngBytes(8, 8, juce::Colours::red)}, {"two_png", pngBytes(8, 8, juce::Colours::green)}});
    AssetCatalog catalog(resources);
    juce::Image one, two;
    ASSERT_TRUE(catalog.image("one", one));
    ASSERT_TRUE(catalog.image("two", two));
    EXPECT_EQ(centreOf(one), juce::Colours::red);
    kvex::sevo::ui::DecodedImageCache::prefetch(one);
    {
        juce::Graphics g(two);
        g.fillAll(juce::Colours::white);
    }
    kvex::sevo::ui::DecodedImageCache::prefetch(two);
    kvex::sevo::ui::DecodedImageCache::prefetch(juce::Image(juce::Image::ARGB, 8, 8, true));
    kvex::sevo::ui::DecodedImageCache::prefetch(juce::Image());
    EXPECT_EQ(catalog.cache().pendingCount(), 0u);
    EXPECT_EQ(catalog.cache().decodeCount(), 2u) << "one drawn, two decoded for its own copy";
}

// A catalog that goes while its workers decode waits for them; the pictures it handed out still draw.
TEST_F(AssetCatalogTest, ACatalogGoneWhileDecodingAheadWaitsForItsWorkers)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 6; ++i)
    {
        entries.emplace_back("picture" + std::to_string(i) + "_png",
                             pngBytes(400, 400, juce::Colours::green));
    }
    const auto resources = resourcesOf(entries);
    std::vector<juce::Image> kept(entries.size());
    {
        AssetCatalog catalog(resources);
        for (std::size_t i = 0; i < kept.size(); ++i)
        {
            ASSERT_TRUE(catalog.image("picture" + std::to_string(i), kept[i]));
            kvex::sevo::ui::DecodedImageCache::prefetch(kept[i]);
        }
    }
    // The posted hand-overs find the cache gone and do nothing.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    for (const auto& picture : kept)
    {
        EXPECT_EQ(centreOf(picture), juce::Colour(juce::Colours::green));
    }
}

} // namespace
