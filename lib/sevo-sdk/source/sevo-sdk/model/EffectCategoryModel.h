#pragma once

#include "sevo-sdk/model/DSPUnitItemModel.h"
#include "sevo-sdk/util/ISerializable.h"

#include <string>
#include <vector>

namespace kvex::sevo::model
{

/// One effect category of a product profile: the units that may fill a slot of that category,
/// in menu order.
class EffectCategoryModel : public kvex::ISerializable
{
public:
    explicit EffectCategoryModel(const nlohmann::json& json);
    EffectCategoryModel(const EffectCategoryModel&) = default;
    EffectCategoryModel& operator=(const EffectCategoryModel&) = default;
    ~EffectCategoryModel() override = default;

    const std::string& categoryName() const { return name; }
    const std::string& menuName18Max() const { return label; }
    const std::vector<DSPUnitItemModel>& dspUnits() const { return units; }

    void serialize(nlohmann::json& json) const override;
    void deserialize(const nlohmann::json& json) override;

private:
    std::string name;
    std::string label;
    std::vector<DSPUnitItemModel> units;
};

} // namespace kvex::sevo::model
