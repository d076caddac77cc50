/*
 * Turns one modules JSON text into looks per amplifier family and unit id, then answers lookups
 * from those tables. The constructor does the whole load through build: knob strips and knob
 * layouts come first because the looks refer to both, then the defaults, the modules and the
 * overrides. Looks are held by shared pointers, so a family that overrides a few units shares the
 * rest with the default family. Lookups hand out plain pointers into tables that stay unchanged
 * after construction.
 */
#include "application/assets/DIRIExtensionManager.h"

#include "resources/ResourceTable.h"
#include "sevo-sdk/model/Device.h"
#include "sevo-sdk/util/Logging.h"

#include <cstring>
#include <stdexcept>

namespace kvex::sevo::ui
{
namespace
{

constexpr const char* constructorName = "kvex::sevo::ui::DIRIExtensionManager::DIRIExtensionManager";
constexpr const char* loaderName = "kvex::sevo::ui::DIRIExtensionManager::knobSequenceLoader";
constexpr const char* resolveName = "kvex::sevo::ui::DIRIExtensionManager::resolveKnobLayouts";
constexpr int knobDensity = 2;

std::string_view builtInModules()
{
    // strlen must not be given null. The empty view returned instead is no JSON text, so build
    // throws on it.
    if (resources::DIRI_extender_json == nullptr)
    {
        return {};
    }
    // Its length is given by the zero byte that follows every resource.
    return {resources::DIRI_extender_json, std::strlen(resources::DIRI_extender_json)};
}

// Null, {} and [] count as no look; an empty string or a number does not and goes on to
// deserialize.
bool isEmptyLook(const nlohmann::json& value)
{
    return value.is_null() || ((value.is_object() || value.is_array()) && value.empty());
}

// Tries each name in order; the first the catalog knows fills the image.
bool firstImage(const AssetCatalog& catalog, std::initializer_list<std::string> names, juce::Image& image)
{
    for (const auto& name : names)
    {
        if (catalog.image(name, image))
        {
            return true;
        }
    }
    return false;
}

} // namespace

const std::vector<std::string>& DIRIExtensionManager::knobStyleNames()
{
    static const std::vector<std::string> names{
        "barrel",  "british_gold",  "british_silver",    "chickenhead",    "chickenhead_ivory",
        "fluted",  "pointer",       "radio_angle_ivory", "radio_top_dark", "radio_top_ivory",
        "skirted", "skirted_front", "TapeEcho"};
    return names;
}

DIRIExtensionManager::DIRIExtensionManager(const AssetCatalog& catalog, FamilySource family)
    : DIRIExtensionManager(catalog, std::move(family), builtInModules())
{
}

DIRIExtensionManager::DIRIExtensionManager(const AssetCatalog& catalog, FamilySource family,
                                           std::string_view modulesJson)
    : catalog_(catalog)
    , family_(std::move(family))
{
    // The text is needed during this call only, as the parsed document replaces it. An exception
    // from build leaves the constructor, so no half-loaded manager exists.
    build(modulesJson);
}

void DIRIExtensionManager::build(std::string_view text)
{
    // resolveAssets stores pointers to these strips, so they must exist before the first look is
    // read.
    registerKnobStyles();
    if (text.size() > 2 && text.substr(0, 3) == "\xEF\xBB\xBF")
    {
        text.remove_prefix(3);
    }
    const auto document = nlohmann::json::parse(text.begin(), text.end());
    if (document.contains("defaultKnobLayouts"))
    {
        // Must run before any look is made: resolveKnobLayouts searches this table by name and
        // drops the names it does not find.
        loadKnobLayouts(document.at("defaultKnobLayouts"));
    }
    std::shared_ptr<SkeuoLayout> defaults;
    if (document.contains("defaults"))
    {
        // With no base, the defaults start from a plain SkeuoLayout. Their pictures are not
        // resolved here; deserializeFamily does that on each unit's own copy.
        defaults = makeSkeuoLayout(document.at("defaults"), nullptr);
    }
    if (document.contains("modules"))
    {
        auto modules = deserializeFamily(document.at("modules"), defaults.get());
        // Set before readOverrides, which copies this family's looks as the base of each override.
        defaultFamily_ = modules.family;
        families_[modules.family] = std::move(modules.layouts);
    }
    else
    {
        SEVO_LOG(spdlog::level::err, constructorName, "no modules key found in modules file!");
    }
    if (document.contains("modules_override"))
    {
        readOverrides(document.at("modules_override"), defaults.get());
    }
}

void DIRIExtensionManager::registerKnobStyles()
{
    for (const auto& style : knobStyleNames())
    {
        for (int sizeClass = 0; sizeClass <= 2; ++sizeClass)
        {
            // Tested first because operator[] would otherwise add an empty style or size entry,
            // which knobSequenceLoader would then find. At most 13 styles x 3 size classes = 39
            // strips result.
            if (catalog_.knobFrames().asset(style, sizeClass, knobDensity) != nullptr)
            {
                knobSequenceLoaders_[style][sizeClass].try_emplace(knobDensity, catalog_, style, sizeClass,
                                                                   knobDensity);
            }
        }
    }
}

void DIRIExtensionManager::loadKnobLayouts(const nlohmann::json& value)
{
    knobLayoutTable_.clear();
    // A value other than an object is the JSON library's type error.
    for (const auto& [name, member] : value.get_ref<const nlohmann::json::object_t&>())
    {
        auto layout = std::make_shared<ItemLayout>(-1, -1);
        layout->deserialize(member);
        knobLayoutTable_[name] = std::move(layout);
    }
}

std::shared_ptr<SkeuoLayout> DIRIExtensionManager::makeSkeuoLayout(const nlohmann::json& value,
                                                                   const SkeuoLayout* base) const
{
    // A unit given as {} becomes null here and is skipped by deserializeFamily, rather than stored
    // with the plain defaults.
    if (isEmptyLook(value))
    {
        return nullptr;
    }
    auto layout = std::make_shared<SkeuoLayout>();
    // Copying the base first lets the look keep the default for whatever deserialize leaves
    // untouched.
    if (base != nullptr)
    {
        *layout = *base;
    }
    layout->deserialize(value);
    resolveKnobLayouts(value, *layout);
    return layout;
}

void DIRIExtensionManager::resolveKnobLayouts(const nlohmann::json& value, SkeuoLayout& layout) const
{
    // Checked level by level, as at() throws on a missing key. Without a knobs.layouts list, the
    // one copied from the defaults stays.
    if (!value.is_object() || !value.contains("knobs") || !value.at("knobs").is_object() ||
        !value.at("knobs").contains("layouts"))
    {
        return;
    }
    // The look's list replaces the inherited one instead of extending it: two default layouts and
    // one named here give one.
    layout.knobLayouts.clear();
    for (const auto& entry : value.at("knobs").at("layouts").get_ref<const nlohmann::json::array_t&>())
    {
        const auto name = entry.get<std::string>();
        const auto found = knobLayoutTable_.find(name);
        if (found == knobLayoutTable_.end())
        {
            SEVO_LOG(spdlog::level::err, resolveName, "unknown knob layout \"{}\" referenced!", name);
            // Skipping closes the gap: with x unknown, ["a", "x", "b"] gives a at position 0 and b
            // at position 1.
            continue;
        }
        layout.knobLayouts.push_back(found->second);
    }
}

DIRIExtensionManager::FamilyLayouts DIRIExtensionManager::deserializeFamily(const nlohmann::json& value,
                                                                            const SkeuoLayout* defaults) const
{
    if (!value.is_object() || !value.contains("family"))
    {
        throw std::runtime_error(
            "DIRIExtensionManager::deserializeFamily family key must be specified in modules object");
    }
    FamilyLayouts result;
    result.family = interface::conversions::string_to_family(value.at("family").get<std::string>());
    if (result.family == interface::Unknown)
    {
        throw std::runtime_error("DIRIExtensionManager::deserializeFamily unknown family");
    }
    for (const auto& [unit, member] : value.items())
    {
        if (unit == "family")
        {
            continue;
        }
        auto layout = makeSkeuoLayout(member, defaults);
        if (layout == nullptr || layout->knobs.type.empty())
        {
            continue;
        }
        // Must precede the test below, which reads the detail image filled in here.
        resolveAssets(*layout);
        // A look without a picture to fit would make the views divide by zero: they draw the
        // placeholder instead.
        if (!layout->detailImage.isValid() || layout->detailImage.getWidth() <= 0 ||
            layout->detailImage.getHeight() <= 0)
        {
            SEVO_LOG(spdlog::level::err, constructorName,
                     "look of \"{}\" has no detail image \"{}\", not stored", unit, layout->background);
            continue;
        }
        result.layouts[unit] = std::move(layout);
    }
    return result;
}

void DIRIExtensionManager::readOverrides(const nlohmann::json& value, const SkeuoLayout* defaults)
{
    // An array's elements, an object's member values, or one non-null value.
    std::vector<const nlohmann::json*> elements;
    // An object's keys are ignored: each member value must itself be an object with a "family"
    // key, or it is logged and skipped.
    if (value.is_array() || value.is_object())
    {
        for (const auto& element : value)
        {
            elements.push_back(&element);
        }
    }
    else if (!value.is_null())
    {
        elements.push_back(&value);
    }
    for (const auto* element : elements)
    {
        try
        {
            auto family = deserializeFamily(*element, defaults);
            // Copies the map but shares the looks. With A and B in the default family, an override
            // of B for another family yields the shared A and the new B, while the default family
            // keeps its own B.
            auto merged = families_[defaultFamily_];
            for (auto& [unit, layout] : family.layouts)
            {
                merged[unit] = std::move(layout);
            }
            // Replaces the family's whole map, so a second element for the same non-default family
            // starts from the default looks again, not from the first element's result.
            families_[family.family] = std::move(merged);
        }
        catch (const std::exception& error)
        {
            SEVO_LOG(spdlog::level::err, constructorName, "failed to deserialize modules_override family {}",
                     error.what());
        }
    }
}

void DIRIExtensionManager::resolveAssets(SkeuoLayout& layout) const
{
    const int sizeClass = static_cast<int>(layout.knobs.size);
    if (const auto* legend = catalog_.legends().asset(layout.knobs.legend, sizeClass, knobDensity))
    {
        catalog_.imageAt(*legend, layout.legendImage);
    }
    // A missing picture is no error here: the result is ignored, and deserializeFamily later
    // insists on the detail image alone.
    catalog_.image(layout.banner.type, layout.bannerImage);
    const auto& background = layout.background;
    firstImage(catalog_, {"amp_" + background + "_detail", background + "_detail"}, layout.detailImage);
    const auto& thumbnail = layout.thumbnail.empty() ? background : layout.thumbnail;
    firstImage(catalog_, {"amp_" + thumbnail + "_thumbnail", thumbnail + "_thumbnail"},
               layout.thumbnailImage);
    // Falls back on the detail image, so that one has to be resolved above.
    if (!firstImage(catalog_, {"amp_" + background + "_signal_chain", background + "_signal_chain"},
                    layout.signalChainImage))
    {
        layout.signalChainImage = layout.detailImage;
    }
    catalog_.image("indicator_" + layout.indicator.type + "_off", layout.indicatorOffImage);
    catalog_.image("indicator_" + layout.indicator.type + "_on", layout.indicatorOnImage);
    catalog_.image("stomp_" + layout.stomp.type + "_off", layout.stompOffImage);
    catalog_.image("stomp_" + layout.stomp.type + "_on", layout.stompOnImage);
    // Points into this manager's strip table or at its empty strip; the table does not change
    // after registerKnobStyles, so the pointer holds.
    layout.knobFilmStrip = knobSequenceLoader(layout.knobs.type, sizeClass);
}

const SkeuoLayout* DIRIExtensionManager::skeuoLayoutFor(const std::string& dspUnitId) const
{
    // Asked anew at each lookup, so a changed family counts from the next call. An empty function
    // would throw when called and is taken as unknown.
    int family = family_ ? family_() : interface::Unknown;
    if (family == interface::Unknown)
    {
        family = defaultFamily_;
    }
    const auto byFamily = families_.find(family);
    // No fallback at this point: only an unknown family uses the default one. With modules for
    // family 0 and no override for family 2, lookups for 2 give null.
    if (byFamily == families_.end())
    {
        return nullptr;
    }
    const auto byUnit = byFamily->second.find(dspUnitId);
    return byUnit != byFamily->second.end() ? byUnit->second.get() : nullptr;
}

const KnobFilmStrip* DIRIExtensionManager::knobSequenceLoader(const std::string& style, int sizeClass) const
{
    auto byStyle = knobSequenceLoaders_.find(style);
    if (byStyle == knobSequenceLoaders_.end())
    {
        SEVO_LOG(spdlog::level::warn, loaderName, "no KnobSequenceLoader for \"{}\" found!", style);
        // The first entry of an unordered map is some registered style in no defined order, but
        // the same one as long as the table stays unchanged.
        byStyle = knobSequenceLoaders_.begin();
        if (byStyle == knobSequenceLoaders_.end())
        {
            return &emptyStrip_; // no strips at all
        }
    }
    auto bySize = byStyle->second.find(sizeClass);
    if (bySize == byStyle->second.end())
    {
        SEVO_LOG(spdlog::level::warn, loaderName, "no KnobSequenceLoader for \"{}\" {} found!", style,
                 sizeClass);
        bySize = byStyle->second.begin();
        if (bySize == byStyle->second.end())
        {
            return &emptyStrip_;
        }
    }
    if (bySize->second.empty())
    {
        return &emptyStrip_;
    }
    return &bySize->second.begin()->second;
}

} // namespace kvex::sevo::ui
