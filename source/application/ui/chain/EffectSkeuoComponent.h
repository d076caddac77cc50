#pragma once

#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/ContextMenuGesture.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/EmptyPedal.h"
#include "application/ui/toolkit/ImageToggle.h"
#include "application/ui/toolkit/Knob.h"
#include "application/ui/toolkit/KnobLayout.h"
#include "application/ui/toolkit/ScaleableLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::model
{
class NodeModel;
}

namespace kvex::sevo::ui
{
class AssetCatalog;
class DIRIExtensionManager;
class NodeObject;
class SkeuoLayout;

// One node of the shown chain as a picture: the amplifier face or effect case with its knobs, lamp,
// foot switch and name banner, or the empty pedal of an empty slot. The look comes from the look
// catalog by the node's DSP unit id. Small in the chain views, large (the detail flag) in the
// detail view, where only the knobs and the foot switch take the mouse. Each knob shares its value
// with the parameter's entry in the node tree; its changes go to the value handler the owner sets.
class EffectSkeuoComponent : public CorvaneComponent
{
public:
    // (DSP unit id, node id, parameter id, normalised value).
    using ValueHandler =
        std::function<void(const std::string&, const std::string&, const std::string&, double)>;
    using KnobList = std::vector<std::shared_ptr<Knob>>;

    static constexpr const char* passthruUnitId = "DIRI_Passthru";
    static constexpr const char* placeholderAmpId = "DIRI_PlaceholderAmp";
    static constexpr const char* placeholderEffectId = "DIRI_PlaceholderEffect";
    static const juce::Colour shadeColour;

    EffectSkeuoComponent(const DIRIExtensionManager& lookCatalog, const AssetCatalog& assetCatalog);
    EffectSkeuoComponent(const DIRIExtensionManager& lookCatalog, const AssetCatalog& assetCatalog,
                         const model::NodeModel& node, bool isDetail, bool withTooltip,
                         NodeObject& nodeObject);
    ~EffectSkeuoComponent() override;

    // Sets the picture up for the node; throws what the node object's lookups throw, with the
    // knobs made so far kept.
    void setNode(const model::NodeModel& node, bool isDetail, bool withTooltip, NodeObject& nodeObject);
    void setValueHandler(ValueHandler handler);
    void applyValueHandlerToKnobs();

    void resized() override;

    const std::string& nodeId() const { return nodeId_; }
    const std::string& dspUnitId() const { return dspUnitId_; }
    const std::string& displayName() const { return displayName_; }
    bool isAmp() const { return isAmp_; }
    bool isDetail() const { return isDetail_; }
    bool isEmptySlot() const { return dspUnitId_ == passthruUnitId; }
    float scale() const { return scale_; }
    juce::Point<float> imageSize() const;
    juce::Point<float> scaledImageSize() const { return imageSize() * scale_; }
    int detailAlignment() const;
    const SkeuoLayout* layout() const { return layout_; }

    juce::ImageButton& stompButton() { return stompPad; }
    ContextMenuGesture& contextMenuGesture() { return menuGesture; }
    const KnobList& knobs() const { return knobList; }
    std::map<std::string, std::shared_ptr<Knob>> knobsById() const;
    void clearEmptyHover();

    // The children, for the views' layout and for tests.
    const juce::ImageComponent& bodyImageComponent() const { return bodyImage; }
    const EmptyPedal& emptyPedalComponent() const { return emptyPedal; }
    const ImageToggle& indicatorComponent() const { return indicator; }
    const ScaleableLabel& nameBannerLabel() const { return nameBanner; }
    const KnobLayout& knobAreaComponent() const { return knobArea; }
    const CorvaneComponent& bypassShadeComponent() const { return bypassShade; }

private:
    void clear();
    void setDetail(bool detail);
    void setKnobsInteractive(bool interactive);
    void setHelpTexts(const std::string& nodeId);
    void setupFromNode(const model::NodeModel& node, NodeObject& nodeObject);
    const SkeuoLayout* usableLayout(const std::string& unitId) const;
    void buildFromLayout(const model::NodeModel& node, const SkeuoLayout* layout, NodeObject& nodeObject);
    void applyLayout(const SkeuoLayout* layout, const std::string& nodeId, const std::string& unitId,
                     const std::string& name);
    void updateVisibility();
    std::shared_ptr<Knob> makeKnob(const std::string& caption, const std::string& parameterId, double value,
                                   int numTicks);
    void layoutKnobs();
    void layoutBanner();
    void onIndicatorState(bool bypassed);
    bool hasNameBanner() const;

    const DIRIExtensionManager& lookCatalog;
    ValueHandler valueHandler;
    juce::ImageComponent bodyImage;
    EmptyPedal emptyPedal;
    juce::ImageButton stompPad;
    ImageToggle indicator;
    ScaleableLabel nameBanner;
    KnobLayout knobArea;
    KnobList knobList;
    std::map<std::string, std::size_t> knobIndex;
    CorvaneComponent bypassShade;
    ContextMenuGesture menuGesture;
    const SkeuoLayout* layout_ = nullptr;
    float scale_ = 1.0f;
    bool isAmp_ = false;
    std::string nodeId_;
    std::string dspUnitId_;
    std::string displayName_;
    bool isDetail_ = false;
    // Declared last: the slots use the members above.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
