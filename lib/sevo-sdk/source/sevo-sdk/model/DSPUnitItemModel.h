#pragma once

#include "sevo-sdk/util/ISerializable.h"

#include <string>
#include <vector>

namespace kvex::sevo::model
{

/// One unit the unit-selection menu offers: its DSP unit id and menu label.
class DSPUnitItemModel : public kvex::ISerializable
{
public:
    /// Reads a unit item ("CorvaneId", "menuName18Max"); the item starts enabled.
    explicit DSPUnitItemModel(const nlohmann::json& json);
    DSPUnitItemModel(const DSPUnitItemModel&) = default;
    DSPUnitItemModel& operator=(const DSPUnitItemModel&) = default;
    ~DSPUnitItemModel() override = default;

    const std::string& corvaneId() const { return unitId; }
    /// The label is kept as read, even beyond the 18 characters its key promises.
    const std::string& menuName18Max() const { return label; }
    bool isEnabled() const { return enabled; }

    void serialize(nlohmann::json& json) const override;
    void deserialize(const nlohmann::json& json) override;

    /// Appends the items of an array of unit items in order; null holds no items.
    static void appendItems(const nlohmann::json& items, std::vector<DSPUnitItemModel>& target);
    /// The items as an array ([] when there are none).
    static nlohmann::json itemsJson(const std::vector<DSPUnitItemModel>& items);

private:
    std::string unitId;
    std::string label;
    bool enabled = true;
};

} // namespace kvex::sevo::model
