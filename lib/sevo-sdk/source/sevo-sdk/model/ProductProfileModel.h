#pragma once

#include "sevo-sdk/model/DSPUnitItemModel.h"
#include "sevo-sdk/model/EffectCategoryModel.h"
#include "sevo-sdk/util/ISerializable.h"

#include <vector>

namespace kvex::sevo::model
{

/// The units a QZ family offers: the amplifier list and the effect categories, each in menu
/// order. Built whole from its built-in text and read-only afterwards.
class ProductProfileModel : public kvex::ISerializable
{
public:
    /// Parses a zero-terminated JSON text (a leading UTF-8 byte-order mark is skipped).
    explicit ProductProfileModel(const char* text);
    explicit ProductProfileModel(const nlohmann::json& json);
    ProductProfileModel(const ProductProfileModel&) = default;
    ProductProfileModel& operator=(const ProductProfileModel&) = default;
    ~ProductProfileModel() override = default;

    const std::vector<EffectCategoryModel>& effectCategories() const { return categories; }
    const std::vector<DSPUnitItemModel>& ampDspUnits() const { return ampUnits; }

    void serialize(nlohmann::json& json) const override;
    void deserialize(const nlohmann::json& json) override;

private:
    std::vector<EffectCategoryModel> categories;
    std::vector<DSPUnitItemModel> ampUnits;
};

} // namespace kvex::sevo::model
