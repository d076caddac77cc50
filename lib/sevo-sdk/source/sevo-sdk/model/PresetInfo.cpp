/*
 * Converts a preset's descriptive data to and from the "info" JSON object. The name is held as an
 * owned polymorphic object, built from the device text and product id and cloned whenever the info
 * is copied. Until a name is set, the accessors fall back to a shared empty name.
 */
#include "sevo-sdk/model/PresetInfo.h"

#include "sevo-sdk/model/PresetNameQZ.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace kvex::sevo::model
{

namespace
{
std::unique_ptr<interface::PresetName> cloneOf(const std::unique_ptr<interface::PresetName>& name)
{
    return name ? name->clone() : nullptr;
}

// An integer as it is, a number with a fraction cut toward zero; any other JSON type (a bool
// included) fails with the library's type error.
int64_t readWholeNumber(const nlohmann::json& value)
{
    if (value.is_number_integer())
    {
        return value.get<int64_t>();
    }
    if (value.is_number_float())
    {
        const double number = std::trunc(value.get<double>());
        // NaN is handled first because it fails both range comparisons below and would reach the
        // cast.
        if (std::isnan(number))
        {
            return 0;
        }
        // Casting a double outside the int64_t range is undefined behaviour, so such values,
        // infinities included, become the nearest limit. Within range, -2.7 gives -2.
        if (number >= 9.2233720368547758e18)
        {
            return std::numeric_limits<int64_t>::max();
        }
        if (number <= -9.2233720368547758e18)
        {
            return std::numeric_limits<int64_t>::min();
        }
        return static_cast<int64_t>(number);
    }
    throw nlohmann::json::type_error::create(
        302, std::string("type must be number, but is ") + value.type_name(), &value);
}

bool isQZProduct(const std::string& productId)
{
    return productId == "kestrin-qz" || productId == "dovra-qz";
}
} // namespace

PresetInfo::PresetInfo() = default;

// Written out because the unique_ptr member cannot be copied by default; a new field must be added
// to this list or copies will lose it.
PresetInfo::PresetInfo(const PresetInfo& other)
    : presetName_(cloneOf(other.presetName_))
    , productId_(other.productId_)
    , author_(other.author_)
    , timestamp_(other.timestamp_)
    , createdAt_(other.createdAt_)
    , bpm_(other.bpm_)
    , presetId_(other.presetId_)
    , sourceId_(other.sourceId_)
    , isFactoryDefault_(other.isFactoryDefault_)
{
}

PresetInfo& PresetInfo::operator=(const PresetInfo& other)
{
    if (this != &other)
    {
        // Cloning happens in the temporary, so if it throws this object is unchanged; the move
        // that follows is noexcept.
        PresetInfo copy(other);
        *this = std::move(copy);
    }
    return *this;
}

PresetInfo::PresetInfo(PresetInfo&& other) noexcept = default;

PresetInfo& PresetInfo::operator=(PresetInfo&& other) noexcept = default;

PresetInfo::~PresetInfo() = default;

void PresetInfo::serialize(nlohmann::json& json) const
{
    // "displayName" carries the device form of the name, the same form deserialize hands to
    // setDisplayName.
    json["info"] = {
        {"displayName", deviceName()}, {"product_id", productId_}, {"author", author_},
        {"timestamp", timestamp_},     {"created_at", createdAt_}, {"bpm", bpm_},
        {"preset_id", presetId_},      {"source_id", sourceId_},   {"is_factory_default", isFactoryDefault_}};
}

void PresetInfo::deserialize(const nlohmann::json& json)
{
    const nlohmann::json& info = json.at("info");
    const std::string deviceText = info.at("displayName").get<std::string>();
    productId_ = info.at("product_id").get<std::string>();
    // Throws for an unsupported product id, by which point productId_ already holds the new value.
    setDisplayName(deviceText, productId_);
    author_ = info.at("author").get<std::string>();
    timestamp_ = readWholeNumber(info.at("timestamp"));
    createdAt_ = readWholeNumber(info.at("created_at"));
    // "bpm" is optional and keeps its current value when absent; the other keys are read with
    // at(), which throws if one is missing.
    if (info.contains("bpm"))
    {
        bpm_ = readWholeNumber(info.at("bpm"));
    }
    presetId_ = info.at("preset_id").get<std::string>();
    sourceId_ = info.at("source_id").get<std::string>();
    isFactoryDefault_ = info.at("is_factory_default").get<bool>();
}

const interface::PresetName& PresetInfo::presetName() const
{
    // A reference into presetName_ ends when setDisplayName or an assignment replaces the name, so
    // callers should not hold on to it.
    return presetName_ ? *presetName_ : interface::PresetName::emptyName();
}

const std::string& PresetInfo::displayName() const
{
    return presetName().displayName();
}

const std::string& PresetInfo::deviceName() const
{
    return presetName().deviceName();
}

void PresetInfo::setDisplayName(const std::string& deviceName, const std::string& productId)
{
    // The check comes before presetName_ is touched, so a rejected product leaves the previous
    // name in place.
    if (!isQZProduct(productId))
    {
        throw std::runtime_error("No support for non QZ preset names!");
    }
    presetName_ = interface::PresetNameQZ::fromDeviceName(deviceName, true);
}

} // namespace kvex::sevo::model
