/*
 * Draws one node of the signal chain as a picture, either small in the chain or large for editing,
 * and binds its knobs and bypass lamp to the node object's values. setNode drops the previous
 * node, picks a layout (the node's own look, else a placeholder), then builds the images, the
 * banner and the knobs from it. The chosen layout, the detail flag and the amplifier flag are
 * shared state: visibility, knob making and resizing read them, so they are set before those steps
 * run. resized derives one scale from the detail image and places the parts with it. Turned knobs
 * report through a single value handler, together with the unit, node and parameter ids.
 */
#include "application/ui/chain/EffectSkeuoComponent.h"

#include "application/assets/DIRIExtensionManager.h"
#include "application/assets/DecodedImageCache.h"
#include "application/assets/module_layout/SkeuoLayout.h"
#include "application/model/NodeObject.h"
#include "application/ui/toolkit/KnobGeometry.h"
#include "sevo-sdk/model/NodeModel.h"
#include "sevo-sdk/model/ParameterModelBase.h"
#include "sevo-sdk/util/Logging.h"
#include "sevo-sdk/util/TextUtilities.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kvex::sevo::ui
{
namespace
{
constexpr const char* setupName = "kvex::sevo::ui::EffectSkeuoComponent::setupFromNode";
constexpr const char* knobCallbackName = "kvex::sevo::ui::EffectSkeuoComponent::applyValueHandlerToKnobs";
// hasNameBanner compares a layout's banner type with this text; a banner of another type is not
// shown.
constexpr const char* bannerTypeName = "name";

struct HelpText
{
    const char* nodeId;
    const char* title;
    const char* message;
};

// Looked up by exact node id in setHelpTexts, so an id must match a slot's node id letter for
// letter.
constexpr HelpText slotHelp[] = {
    {"stomp", "Stompbox Category",
     "Click here to load the detail view for the stompbox style effect from the current preset. Right-click "
     "to view a menu of performable actions."},
    {"mod", "Modulation Category",
     "Click here to load the detail view for the modulation effect from the current preset. Right-click to "
     "view a menu of performable actions."},
    {"delay", "Delay Category",
     "Click here to load the detail view for the delay effect from the current preset. Right-click to view "
     "a menu of performable actions."},
    {"reverb", "Reverb Category",
     "Click here to load the detail view for the reverb effect from the current preset. Right-click to view "
     "a menu of performable actions."},
    {"eq", "EQ Category",
     "Click here to load the detail view for the EQ effect from the current preset. Right-click to view a "
     "menu of performable actions."},
};

// resized divides by both sides of the detail image, so a layout must pass this test before it
// gives a scale.
bool hasUsableDetailImage(const SkeuoLayout& layout)
{
    return layout.detailImage.isValid() && layout.detailImage.getWidth() > 0 &&
           layout.detailImage.getHeight() > 0;
}

// An image placed at a layer's position: the corner in layout points, the size in image pixels.
juce::Rectangle<int> imageBoundsAt(const Layer& layer, const juce::Image& image, float scale)
{
    // The factor 2 turns layout points into image pixels before scaling. The corner is rounded
    // down and the size up, so a scaled image is never given less room than it needs: with x =
    // 10.5, scale 0.5 and an image 33 pixels wide, left is floor(10.5) = 10 and width is
    // ceil(16.5) = 17.
    const int left = static_cast<int>(std::floor(2.0f * layer.x * scale));
    const int top = static_cast<int>(std::floor(2.0f * layer.y * scale));
    const int width = static_cast<int>(std::ceil(static_cast<float>(image.getWidth()) * scale));
    const int height = static_cast<int>(std::ceil(static_cast<float>(image.getHeight()) * scale));
    return {left, top, width, height};
}

// Rounds the quotient up, so a partly filled row still counts: 7 knobs at 3 per row give (7 + 2) /
// 3 = 3 rows. The divisor must be at least 1, which the callers ensure by clamping it first.
int ceilDivide(std::size_t count, int divisor)
{
    return static_cast<int>((count + static_cast<std::size_t>(divisor) - 1) /
                            static_cast<std::size_t>(divisor));
}
} // namespace

const juce::Colour EffectSkeuoComponent::shadeColour = juce::Colour(0xff15191b).withAlpha(0.7f);

// Sets up the parts without a node. addChildComponent leaves each child hidden until
// updateVisibility or a layout step shows it, and the order of the calls is the stacking order,
// with the shade on top.
EffectSkeuoComponent::EffectSkeuoComponent(const DIRIExtensionManager& looks,
                                           const AssetCatalog& assetCatalog)
    : lookCatalog(looks)
    , emptyPedal(assetCatalog)
{
    addChildComponent(bodyImage);
    addChildComponent(emptyPedal);
    addChildComponent(knobArea);
    addChildComponent(stompPad);
    addChildComponent(indicator);
    addChildComponent(nameBanner);
    addChildComponent(bypassShade);

    // The first flag is for the component itself, the second for its children. The shade and the
    // lamp cover other parts, so they let clicks through to what lies below.
    bypassShade.setInterceptsMouseClicks(false, false);
    bodyImage.setInterceptsMouseClicks(false, true);
    emptyPedal.setInterceptsMouseClicks(true, true);
    indicator.setInterceptsMouseClicks(false, false);
    knobArea.setInterceptsMouseClicks(false, true);
    // Listening to nested children as well lets the menu gesture see presses that land on a knob
    // or the foot switch, not just on the bare picture.
    addMouseListener(&menuGesture, true);

    bypassShade.background.set(shadeColour);
    connections.add(indicator.state.connect([this](const bool& bypassed) { onIndicatorState(bypassed); }));
    // Connected before any owner's slot, so the hover is gone before the owner reacts to the click.
    connections.add(getClickGesture().clicked.connect([this] { clearEmptyHover(); }));
}

EffectSkeuoComponent::EffectSkeuoComponent(const DIRIExtensionManager& looks,
                                           const AssetCatalog& assetCatalog, const model::NodeModel& node,
                                           bool isDetail, bool withTooltip, NodeObject& nodeObject)
    : EffectSkeuoComponent(looks, assetCatalog)
{
    // The delegated constructor has finished here, so the children and connections exist. Should
    // setNode throw, the destructor still runs and undoes them.
    setNode(node, isDetail, withTooltip, nodeObject);
}

EffectSkeuoComponent::~EffectSkeuoComponent()
{
    removeMouseListener(&menuGesture);
    // The knob area was given plain references to the knobs, so it lets go of them before the
    // members are destroyed.
    knobArea.clear();
}

void EffectSkeuoComponent::clear()
{
    // The area is emptied before the list, because the list holds shared ownership of the knobs
    // that the area refers to. List and index go together, since the index stores positions in the
    // list.
    knobArea.clear();
    knobList.clear();
    knobIndex.clear();
    layout_ = nullptr;
    // A node without a bypass must not keep following the previous node's lamp.
    indicator.getValue().referTo(juce::Value(false));
}

void EffectSkeuoComponent::setNode(const model::NodeModel& node, bool isDetail, bool withTooltip,
                                   NodeObject& nodeObject)
{
    // The order matters: clear removes the old knobs and binding, and the detail flag must be set
    // before setupFromNode, which picks the image by it.
    clear();
    setDetail(isDetail);
    if (withTooltip)
    {
        const auto& info = node.nodeInfo();
        bodyImage.setTooltip(util::capitalizeWords(info.subcategory()) + ": " +
                             util::capitalizeWords(info.displayName()));
        // The tooltip belongs to the body image, so that image must receive the mouse. The knob
        // area and its children are taken out of the way, or hovering over a knob would hide the
        // tooltip.
        bodyImage.setInterceptsMouseClicks(true, false);
        knobArea.setInterceptsMouseClicks(false, false);
    }
    if (!node.isAmp() && !isDetail)
    {
        setHelpTexts(node.nodeId());
    }
    setupFromNode(node, nodeObject);
}

void EffectSkeuoComponent::setDetail(bool detail)
{
    isDetail_ = detail;
    setKnobsInteractive(detail);
}

void EffectSkeuoComponent::setKnobsInteractive(bool interactive)
{
    // Reaches only the knobs that exist now. Knobs made later need another call, which
    // buildFromLayout makes once its knobs are complete.
    for (const auto& knob : knobList)
    {
        knob->setInterceptsMouseClicks(interactive, false);
    }
    stompPad.setInterceptsMouseClicks(interactive, false);
}

void EffectSkeuoComponent::setHelpTexts(const std::string& id)
{
    const auto found = std::find_if(std::begin(slotHelp), std::end(slotHelp),
                                    [&](const HelpText& help) { return id == help.nodeId; });
    // An id without an entry leaves the properties as they are.
    if (found == std::end(slotHelp))
    {
        return;
    }
    getProperties().set("infoTitle", found->title);
    getProperties().set("infoMessage", found->message);
}

const SkeuoLayout* EffectSkeuoComponent::usableLayout(const std::string& unitId) const
{
    // A look without a drawable face has no size to scale by: it counts as no look.
    const SkeuoLayout* found = lookCatalog.skeuoLayoutFor(unitId);
    return found != nullptr && hasUsableDetailImage(*found) ? found : nullptr;
}

void EffectSkeuoComponent::setupFromNode(const model::NodeModel& node, NodeObject& nodeObject)
{
    const SkeuoLayout* found = usableLayout(node.corvaneId());
    if (found == nullptr)
    {
        SEVO_LOG(spdlog::level::warn, setupName, "No assets for \"{}\" found!", node.corvaneId());
        // The placeholder passes the same test as a real look, so the result may still be null;
        // buildFromLayout handles that case.
        found = usableLayout(node.isAmp() ? placeholderAmpId : placeholderEffectId);
    }
    // Set before building, because visibility, caption font and knob arrangement all depend on it.
    isAmp_ = node.isAmp();
    buildFromLayout(node, found, nodeObject);
}

void EffectSkeuoComponent::buildFromLayout(const model::NodeModel& node, const SkeuoLayout* layout,
                                           NodeObject& nodeObject)
{
    // Comes first because it stores the layout and the display name that the banner and makeKnob
    // read below.
    applyLayout(layout, node.nodeId(), node.corvaneId(), node.displayName());
    if (layout == nullptr)
    {
        // Not even a placeholder: the picture stays empty but keeps the node's ids.
        nodeId_ = node.nodeId();
        dspUnitId_ = node.corvaneId();
        displayName_ = node.displayName();
        setComponentID(nodeId_);
        return;
    }
    if (hasNameBanner())
    {
        const auto& banner = layout->banner;
        nameBanner.setText(util::toUpper(displayName_), juce::dontSendNotification);
        // The font gets the area in unscaled layout units, rounded to whole numbers; layoutBanner
        // sets the real, scaled bounds separately.
        const juce::Rectangle<int> area(
            static_cast<int>(std::nearbyint(banner.x)), static_cast<int>(std::nearbyint(banner.y)),
            static_cast<int>(std::nearbyint(banner.width)), static_cast<int>(std::nearbyint(banner.height)));
        nameBanner.setFontAndArea(knobValueFont(layout->isCorvane), area);
    }
    setComponentID(nodeId_);

    // Every entry is looked up before the first knob is made, so a node object that lacks one
    // leaves the picture without knobs rather than with some of them.
    const auto& owner = node.parameterOwner();
    std::vector<std::pair<model::ParameterModelPtr, ParameterEntry*>> parameters;
    for (std::size_t i = 0; i < owner.dspParameterCount(); ++i)
    {
        // The owner hands out weak pointers; a parameter that has already gone is skipped and gets
        // no knob.
        auto parameter = owner.dspParameterAt(i).lock();
        if (parameter)
        {
            parameters.emplace_back(parameter, &nodeObject.paramterForId(parameter->controlId()));
        }
    }
    for (const auto& [parameter, entry] : parameters)
    {
        const double position = static_cast<double>(entry->value.getValue());
        // The knob starts at the stored position and is then tied to the entry's value, so a
        // change on either side reaches the other. makeKnob returns null when the layout has no
        // film strip, and then nothing is bound.
        if (auto knob =
                makeKnob(parameter->displayName(), parameter->controlId(), position, parameter->numTicks()))
        {
            knob->getValueObject().referTo(entry->value);
        }
    }
    applyValueHandlerToKnobs();
    if (node.hasBypass())
    {
        // Replaces the constant false that clear put there, so the lamp follows this node's
        // bypass.
        indicator.getValue().referTo(nodeObject.bypass());
    }
    setKnobsInteractive(isDetail_);
    // Called directly because JUCE calls it only when the size changes, and a new node often
    // arrives at an unchanged size.
    resized();
}

void EffectSkeuoComponent::applyLayout(const SkeuoLayout* layout, const std::string& id,
                                       const std::string& unitId, const std::string& name)
{
    // Stored even when null: hasNameBanner, makeKnob and resized test it and then do nothing. The
    // ids are not touched in that case, so buildFromLayout sets them itself.
    layout_ = layout;
    if (layout == nullptr)
    {
        return;
    }
    nodeId_ = id;
    dspUnitId_ = unitId;
    displayName_ = name;
    emptyPedal.caption.set(util::toUpper(id));
    const auto& body = isDetail_ ? layout->detailImage : layout->signalChainImage;
    bodyImage.setImage(body);
    // The largest pictures take milliseconds to decode: started now on a worker, they are ready, or
    // nearly, by the first paint, while the message thread goes on building the views. A hidden
    // detail view's picture (the largest of all) waits for its first paint, as it may never show.
    if (!isEmptySlot() && (!isDetail_ || isShowing()))
    {
        DecodedImageCache::prefetch(body);
    }
    updateVisibility();
    // The images are crossed on purpose of meaning: the indicator's state is "bypassed", so its on
    // state shows the unlit lamp and its off state the lit one.
    indicator.onImage.set(layout->indicatorOffImage);
    indicator.offImage.set(layout->indicatorOnImage);
    // Normal and hover share the released picture, with a grey tint on hover; pressing shows the
    // other picture, slightly darkened. The final 0 is the alpha threshold for hits, so
    // transparent pixels of the rectangle take clicks too.
    stompPad.setImages(false, true, true, layout->stompOffImage, 1.0f, juce::Colour(0x00000000),
                       layout->stompOffImage, 1.0f, juce::Colour(0x40666666), layout->stompOnImage, 1.0f,
                       juce::Colour(0x30000000), 0.0f);
}

bool EffectSkeuoComponent::hasNameBanner() const
{
    return layout_ != nullptr && layout_->banner.type == bannerTypeName;
}

void EffectSkeuoComponent::updateVisibility()
{
    // An empty slot shows only the empty pedal, an amplifier only its body, and an effect its
    // body, switch and lamp, plus a banner if it has one. The knob area is decided in layoutKnobs,
    // and an amplifier's lamp in resized, which must therefore run after this.
    const bool empty = isEmptySlot();
    const bool isEffect = !empty && !isAmp_;
    bodyImage.setVisible(!empty);
    emptyPedal.setVisible(empty);
    stompPad.setVisible(isEffect);
    nameBanner.setVisible(isEffect && hasNameBanner());
    indicator.setVisible(isEffect);
}

std::shared_ptr<Knob> EffectSkeuoComponent::makeKnob(const std::string& caption,
                                                     const std::string& parameterId, double value,
                                                     int numTicks)
{
    if (layout_ == nullptr || layout_->knobFilmStrip == nullptr)
    {
        return nullptr;
    }
    const auto& knobs = layout_->knobs;
    const int sizeClass = static_cast<int>(knobs.size);
    // An amplifier's captions are the flagged ones; the maker's own faces set them in their face.
    auto knob = std::make_shared<Knob>(caption, knobCaptionFont(sizeClass, isAmp_, layout_->isCorvane),
                                       knobs.labelColor, static_cast<int>(knobs.labelPosition),
                                       knobs.labelInset, parameterId, *layout_->knobFilmStrip, numTicks);
    if (layout_->legendImage.isValid())
    {
        knob->setImage(layout_->legendImage);
    }
    // The list keeps the knob alive, since the area takes only a reference.
    knobList.push_back(knob);
    knobArea.add(*knob);
    knob->setValue(value, juce::dontSendNotification);
    // The knob was just appended, so its position is the size minus one: the first gets 0. A
    // repeated parameter id makes the index point to the newer knob, while the older one stays in
    // the list.
    knobIndex[parameterId] = knobList.size() - 1;
    return knob;
}

void EffectSkeuoComponent::setValueHandler(ValueHandler handler)
{
    valueHandler = std::move(handler);
    applyValueHandlerToKnobs();
}

void EffectSkeuoComponent::applyValueHandlerToKnobs()
{
    // The ids are copied into each callback, so they stay those of the node the knob was made for.
    // The knob owns its callback, and a strong pointer to itself in there would keep it alive
    // forever.
    for (const auto& [parameterId, knob] : knobsById())
    {
        // Runs later for an asynchronous change: the picture and the knob are held weakly.
        knob->onValueChange = [picture = juce::Component::SafePointer<EffectSkeuoComponent>(this),
                               unitId = dspUnitId_, parameter = parameterId, node = nodeId_,
                               weakKnob = std::weak_ptr<Knob>(knob)]
        {
            const auto turned = weakKnob.lock();
            if (picture == nullptr || turned == nullptr)
            {
                return;
            }
            const double value = turned->getValue();
            // The handler is read when the knob moves, not when the callback is made, so the one
            // set last is used.
            if (picture->valueHandler)
            {
                picture->valueHandler(unitId, node, parameter, value);
                return;
            }
            SEVO_LOG(spdlog::level::err, knobCallbackName,
                     "EffectSkeuoComponent {:p} has no value handler for knob {} {}",
                     fmt::ptr(picture.getComponent()), node, parameter);
        };
    }
}

std::map<std::string, std::shared_ptr<Knob>> EffectSkeuoComponent::knobsById() const
{
    std::map<std::string, std::shared_ptr<Knob>> byId;
    for (const auto& [parameterId, position] : knobIndex)
    {
        // Positions stay valid because knobs are only appended, and clear empties list and index
        // together; at would throw on a stale one.
        byId.emplace(parameterId, knobList.at(position));
    }
    return byId;
}

void EffectSkeuoComponent::clearEmptyHover()
{
    if (isEmptySlot())
    {
        emptyPedal.hovered.set(false);
    }
}

juce::Point<float> EffectSkeuoComponent::imageSize() const
{
    // The size is that of the detail image even for a small chain picture, and zero without a
    // layout, so callers must check before dividing by it.
    if (layout_ == nullptr)
    {
        return {0.0f, 0.0f};
    }
    return {static_cast<float>(layout_->detailImage.getWidth()),
            static_cast<float>(layout_->detailImage.getHeight())};
}

int EffectSkeuoComponent::detailAlignment() const
{
    return layout_ == nullptr ? 0 : static_cast<int>(layout_->detailAlignment);
}

void EffectSkeuoComponent::onIndicatorState(bool bypassed)
{
    // The shade marks bypassed nodes only in the chain; the detail view leaves it alone.
    if (isDetail_)
    {
        return;
    }
    bypassShade.setVisible(bypassed);
    // Raised above its siblings without taking keyboard focus.
    bypassShade.toFront(false);
}

void EffectSkeuoComponent::resized()
{
    CorvaneComponent::resized();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (layout_ == nullptr || width <= 0.0f || height <= 0.0f || !hasUsableDetailImage(*layout_))
    {
        return;
    }
    // The smaller ratio makes the whole image fit: an 800 x 1000 image in a 400 x 400 component
    // gives min(0.5, 0.4) = 0.4. The chain picture uses the detail image's size too, so layout
    // positions mean the same in both views.
    scale_ = std::min(width / static_cast<float>(layout_->detailImage.getWidth()),
                      height / static_cast<float>(layout_->detailImage.getHeight()));
    bodyImage.setBounds(getLocalBounds());
    emptyPedal.setBounds(getLocalBounds());
    bypassShade.setBounds(getLocalBounds());
    layoutKnobs();
    indicator.setBounds(imageBoundsAt(layout_->indicator, layout_->indicatorOffImage, scale_));
    if (isAmp_)
    {
        // An amplifier's lamp shows only in the detail view. Its foot switch and banner stay
        // hidden, so they need no bounds.
        indicator.setVisible(isDetail_);
        return;
    }
    stompPad.setBounds(imageBoundsAt(layout_->stomp, layout_->stompOffImage, scale_));
    layoutBanner();
}

void EffectSkeuoComponent::layoutKnobs()
{
    const auto& knobs = layout_->knobs;
    knobArea.setVisible(knobs.showInSignalChain || isDetail_);
    const std::size_t count = knobList.size();
    if (count == 0)
    {
        return; // nothing to arrange
    }
    const auto face = knobFaceArea(layout_->isCorvane);
    juce::Rectangle<float> area(
        static_cast<float>(2 * face.getX()) * scale_, static_cast<float>(2 * face.getY()) * scale_,
        static_cast<float>(2 * face.getWidth()) * scale_, static_cast<float>(2 * face.getHeight()) * scale_);
    const int sizeClass = static_cast<int>(knobs.size);
    const float diameter = static_cast<float>(knobDiameter(sizeClass)) * 2.0f * scale_;
    const float caption = static_cast<float>(knobCaptionHeight(sizeClass)) * 2.0f * scale_;
    // An item is a square for the knob plus its caption, less the overlap, which is not scaled.
    // With diameter 60, caption 15, inset 4 and scale 0.5, the item is 60 wide and 15 - 4 + 60 =
    // 71 high.
    const int itemWidth = static_cast<int>(std::round(diameter));
    const int itemHeight = static_cast<int>(std::ceil(caption)) - knobs.labelInset + itemWidth;
    // A position of 0, 0 means none is given, and the area keeps the face's corner. Otherwise only
    // the corner moves and the size stays.
    if (knobs.x != 0.0f || knobs.y != 0.0f)
    {
        area.setPosition(2.0f * knobs.x * scale_, 2.0f * knobs.y * scale_);
    }
    const float spacing = 2.0f * knobs.spacing * scale_;

    const auto itemLayout = layout_->layoutForKnobCount(count);
    // A value of -1 leaves that number open, to be worked out from the knob count. With 7 knobs, 3
    // per row gives 3 rows, and 2 fixed rows give 4 per row.
    int rows = itemLayout->rows();
    int perRow = itemLayout->max();
    if (rows == -1 && perRow == -1)
    {
        rows = 1; // no fixed number of either: one row of all knobs
        perRow = static_cast<int>(count);
    }
    else if (rows == -1)
    {
        perRow = std::max(perRow, 1);
        rows = ceilDivide(count, perRow);
    }
    else if (perRow == -1)
    {
        rows = std::max(rows, 1);
        perRow = ceilDivide(count, rows);
    }
    // Also covers layouts that fix both numbers, so the grid has at least one row and one column.
    rows = std::max(rows, 1);
    perRow = std::max(perRow, 1);

    if (isAmp_)
    {
        // An amplifier's area is cut to exactly what a row takes: 4 knobs 50 wide with spacing 10
        // need 3 * 10 + 200 = 230. The height is fitted only for a single row; with more rows it
        // keeps the face's height.
        area.setWidth(static_cast<float>(perRow - 1) * spacing + static_cast<float>(itemWidth * perRow));
        if (rows == 1)
        {
            area.setHeight(static_cast<float>(itemHeight));
        }
    }
    // Rounding outwards to whole pixels keeps the area from cutting into the outer knobs.
    knobArea.setLayout(area.getSmallestIntegerContainer(), rows, perRow, {itemWidth, itemHeight}, spacing);
}

void EffectSkeuoComponent::layoutBanner()
{
    if (isAmp_ || !hasNameBanner())
    {
        return;
    }
    // The multiplication scales position and size alike, from layout points to component pixels.
    nameBanner.setBounds((layout_->banner.bounds() * (2.0f * scale_)).getSmallestIntegerContainer());
}

} // namespace kvex::sevo::ui
