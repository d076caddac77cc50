#pragma once

#include "application/assets/AssetCatalog.h"
#include "application/assets/KnobFilmStrip.h"
#include "application/assets/module_layout/SkeuoLayout.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kvex::sevo::ui
{

/// The look catalog: for every DSP unit id and amplifier family the unit's SkeuoLayout, read once
/// from the built-in modules JSON with its pictures resolved through the image catalog, and the
/// knob film strips of every style and size class. Read-only after construction; message thread.
class DIRIExtensionManager
{
public:
    /// The device family of the connected amplifier (0 to 4, 4 "unknown"); the model root wires
    /// it to the connection state.
    using FamilySource = std::function<int()>;

    struct FamilyLayouts
    {
        int family = 4;
        std::map<std::string, std::shared_ptr<SkeuoLayout>> layouts;
    };

    /// The thirteen knob styles, in registration order.
    static const std::vector<std::string>& knobStyleNames();

    /// Reads the built-in modules JSON. Throws on a malformed text.
    DIRIExtensionManager(const AssetCatalog& catalog, FamilySource family);
    /// Reads the given modules JSON instead (tests).
    DIRIExtensionManager(const AssetCatalog& catalog, FamilySource family, std::string_view modulesJson);

    DIRIExtensionManager(const DIRIExtensionManager&) = delete;
    DIRIExtensionManager& operator=(const DIRIExtensionManager&) = delete;

    /// The unit's look for the connected amplifier's family (the modules' own family while none
    /// is identified); null when the family or the unit has none. Valid for the manager's life.
    const SkeuoLayout* skeuoLayoutFor(const std::string& dspUnitId) const;

    /// The strip of a style and size class; another style or size class with a warning when
    /// missing, and a strip without frames when there are no strips at all. Never null.
    const KnobFilmStrip* knobSequenceLoader(const std::string& style, int sizeClass) const;

    int defaultFamily() const { return defaultFamily_; }
    const std::map<int, std::map<std::string, std::shared_ptr<SkeuoLayout>>>& families() const
    {
        return families_;
    }
    const std::map<std::string, std::shared_ptr<ItemLayout>>& knobLayoutTable() const
    {
        return knobLayoutTable_;
    }

private:
    void build(std::string_view modulesJson);
    void registerKnobStyles();
    void loadKnobLayouts(const nlohmann::json& value);
    std::shared_ptr<SkeuoLayout> makeSkeuoLayout(const nlohmann::json& value, const SkeuoLayout* base) const;
    FamilyLayouts deserializeFamily(const nlohmann::json& value, const SkeuoLayout* defaults) const;
    void resolveKnobLayouts(const nlohmann::json& value, SkeuoLayout& layout) const;
    void resolveAssets(SkeuoLayout& layout) const;
    void readOverrides(const nlohmann::json& value, const SkeuoLayout* defaults);

    const AssetCatalog& catalog_;
    FamilySource family_;
    int defaultFamily_ = 4;
    std::map<int, std::map<std::string, std::shared_ptr<SkeuoLayout>>> families_;
    std::map<std::string, std::shared_ptr<ItemLayout>> knobLayoutTable_;
    std::unordered_map<std::string, std::unordered_map<int, std::unordered_map<int, KnobFilmStrip>>>
        knobSequenceLoaders_;
    KnobFilmStrip emptyStrip_;
};

} // namespace kvex::sevo::ui
