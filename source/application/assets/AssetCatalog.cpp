/*
 * Sorts the resource names into three indexes at construction and then serves pictures from them.
 * Each name is split at underscores, and its first token sends it to the knob frames, the legends
 * or the plain assets. The indexes hold only resource numbers; the data is fetched from the
 * resource list on request, PNG pictures come out of the shared decoded cache, and other drawables
 * are kept as prototypes and copied. A malformed knob name or a duplicate plain name throws, so
 * the catalog is then not constructed at all.
 */
#include "application/assets/AssetCatalog.h"

#include "application/assets/EmbeddedResources.h"

#include <stdexcept>

namespace kvex::sevo::ui
{

AssetCatalog::AssetCatalog(std::size_t cacheBudgetBytes)
    : AssetCatalog(std::make_shared<EmbeddedResources>(), cacheBudgetBytes)
{
}

AssetCatalog::AssetCatalog(std::shared_ptr<const ResourceList> resources, std::size_t cacheBudgetBytes)
    : resources_(std::move(resources))
    , cache_(std::make_shared<DecodedImageCache>(cacheBudgetBytes))
{
    const int count = resources_->count();
    for (int i = 0; i < count; ++i)
    {
        addResource(static_cast<unsigned int>(i));
    }
}

void AssetCatalog::addResource(unsigned int index)
{
    const std::string name = resources_->nameAt(static_cast<int>(index));
    const auto tokens = splitTokens(name);
    if (!tokens.empty() && tokens.front() == "knob")
    {
        const auto frame = parse_knob_tokens(tokens);
        // Frames are appended in resource list order, not sorted by their parsed number, so the
        // list must already hold a strip's frames in sequence.
        knobFrames_.entry(frame.style, frame.sizeClass, frame.density).push_back(index);
        return;
    }
    if (!tokens.empty() && tokens.front() == "legend")
    {
        // Four tokens, as in "legend_mute_s_png", mean density 1; five, as in
        // "legend_mute_s_2_png", carry the density before the suffix. Names with another token
        // count are skipped.
        if (tokens.size() == 4)
        {
            legends_.entry(tokens[1], parseSizeClass(tokens[2]), 1) = index;
        }
        else if (tokens.size() == 5)
        {
            const int density = parseDensity(tokens[3]);
            legends_.entry(tokens[1], parseSizeClass(tokens[2]), density) = index;
        }
        return;
    }
    const auto plain = plainAssetName(name, tokens);
    // Suffixes are gone by now, so "gear_png" and "gear_svg" both claim "gear" and the second one
    // throws.
    if (!plainAssets_.emplace(plain, index).second)
    {
        throw std::runtime_error("duplicate resource name! " + plain);
    }
}

std::unique_ptr<juce::Drawable> AssetCatalog::drawable(const std::string& name) const
{
    const auto found = plainAssets_.find(name);
    if (found == plainAssets_.end())
    {
        return nullptr;
    }
    const auto resource = resourceAt(found->second);
    if (resource.data == nullptr || resource.size <= 0)
    {
        return nullptr;
    }
    if (DecodedImageCache::readPngHeader(resource))
    {
        auto picture = std::make_unique<juce::DrawableImage>();
        picture->setImage(cache_->imageFor(resource));
        return picture;
    }
    // The first request inserts a null entry that is filled below; if parsing fails it stays null
    // and the next request tries again. Callers get copies because the prototype must stay
    // unchanged for later ones.
    auto& prototype = drawables_[found->second];
    if (prototype == nullptr)
    {
        prototype =
            juce::Drawable::createFromImageData(resource.data, static_cast<std::size_t>(resource.size));
    }
    return prototype != nullptr ? prototype->createCopy() : nullptr;
}

bool AssetCatalog::image(const std::string& name, juce::Image& image) const
{
    const auto found = plainAssets_.find(name);
    return found != plainAssets_.end() && imageAt(found->second, image);
}

bool AssetCatalog::imageAt(unsigned int index, juce::Image& image) const
{
    const auto resource = resourceAt(index);
    if (resource.data == nullptr || resource.size <= 0)
    {
        return false;
    }
    image = cache_->imageFor(resource);
    return true;
}

ResourceView AssetCatalog::findAsset(const std::string& name) const
{
    const auto found = plainAssets_.find(name);
    return found != plainAssets_.end() ? resourceAt(found->second) : ResourceView{};
}

ResourceView AssetCatalog::resourceAt(unsigned int index) const
{
    const char* name = resources_->nameAt(static_cast<int>(index));
    // The index leads to a name and the name to the data; an index without a name gives an empty
    // view.
    return name != nullptr ? resources_->find(name) : ResourceView{};
}

std::vector<std::string> AssetCatalog::splitTokens(const std::string& name)
{
    std::vector<std::string> tokens;
    std::string::size_type start = 0;
    // Empty tokens are left out, so "a__b_" gives "a" and "b". With <= the loop also enters once
    // more after a trailing underscore, where find returns npos and ends it.
    while (start <= name.size())
    {
        const auto end = name.find('_', start);
        const auto stop = end == std::string::npos ? name.size() : end;
        if (stop > start)
        {
            tokens.push_back(name.substr(start, stop - start));
        }
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return tokens;
}

std::string AssetCatalog::joinTokens(std::vector<std::string>::const_iterator begin,
                                     std::vector<std::string>::const_iterator end)
{
    std::string joined;
    for (auto token = begin; token != end; ++token)
    {
        if (token != begin)
        {
            joined += '_';
        }
        joined += *token;
    }
    return joined;
}

std::string AssetCatalog::plainAssetName(const std::string& name, const std::vector<std::string>& tokens)
{
    // Requiring two tokens keeps a resource named just "png" from ending up with an empty name.
    if (tokens.size() >= 2 && (tokens.back() == "png" || tokens.back() == "svg"))
    {
        return joinTokens(tokens.begin(), tokens.end() - 1);
    }
    return name;
}

// Reads the fields from the end because a style may itself contain underscores:
// "knob_old_dark_m_12_2_png" gives density 2, frame 12, size class 1 and style "old_dark". The
// minimum of six tokens is the prefix, one style token, size, frame, density and suffix.
KnobFrameName AssetCatalog::parse_knob_tokens(const std::vector<std::string>& tokens)
{
    const auto n = tokens.size();
    if (n < 6)
    {
        throw std::runtime_error("parse_knob_tokens: minimum token count not met, can't parse");
    }
    KnobFrameName frame;
    frame.density = parseDensity(tokens[n - 2]);
    frame.frame = parseInteger(tokens[n - 3]);
    frame.sizeClass = parseSizeClass(tokens[n - 4]);
    frame.style = joinTokens(tokens.begin() + 1, tokens.end() - 4);
    return frame;
}

int AssetCatalog::parseSizeClass(const std::string& token)
{
    if (token == "l")
    {
        return 2;
    }
    if (token == "m")
    {
        return 1;
    }
    if (token == "s")
    {
        return 0;
    }
    throw std::runtime_error("failed to parse size class from token: " + token);
}

int AssetCatalog::parseDensity(const std::string& token)
{
    // std::stoi stops at the first non-digit after the number, so "2x" reads as 2; text without a
    // number throws from parseInteger before the zero check.
    const int density = parseInteger(token);
    if (density == 0)
    {
        throw std::runtime_error("failed to parse pixel density from token: " + token);
    }
    return density;
}

// libstdc++'s std::stoi says only "stoi"; callers and logs get the full texts.
int AssetCatalog::parseInteger(const std::string& token)
{
    // The exception types stay those of std::stoi, so a handler for either type works unchanged;
    // only the message differs.
    try
    {
        return std::stoi(token);
    }
    catch (const std::invalid_argument&)
    {
        throw std::invalid_argument("invalid stoi argument");
    }
    catch (const std::out_of_range&)
    {
        throw std::out_of_range("stoi argument out of range");
    }
}

} // namespace kvex::sevo::ui
