/*
 * Shows the chain's focused node as a large picture with knobs and lets the user edit its
 * parameters. A change of the active record rebuilds the page, and a knob's movement reaches the
 * chain through sendParameter, which also starts following that parameter's text for the value
 * label. A double-click opens the label's editor; when it closes, the entry is parsed and sent
 * down the same path, or the editor is reopened. The picture is laid out before the cables, which
 * take their position from it.
 */
#include "application/ui/chain/EffectDetailContainer.h"

#include "application/assets/AssetCatalog.h"
#include "application/model/SignalChain.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Knob.h"
#include "application/ui/toolkit/LabelPlacement.h"
#include "application/ui/toolkit/ParameterInputFilter.h"
#include "application/ui/toolkit/StyleHelpers.h"
#include "connect-client/analytics/Analytics.h"
#include "sevo-sdk/model/NodeModel.h"
#include "sevo-sdk/util/Logging.h"
#include "sevo-sdk/util/TextUtilities.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace kvex::sevo::ui
{
namespace
{
constexpr const char* setupName = "kvex::sevo::ui::EffectDetailContainer::setupForFocusedNode";
constexpr const char* valueHandlerName = "kvex::sevo::ui::EffectDetailContainer::sendParameter";
constexpr const char* enteredName = "kvex::sevo::ui::EffectDetailContainer::onParameterEntered";

constexpr int pictureLeft = 100;
constexpr int pictureTop = 150;
constexpr int captionLeft = 36;
constexpr int categoryBaseline = 63;
constexpr int nameTop = 73;
constexpr int nameHeight = 36;
constexpr int swapRightMargin = 16;
constexpr int swapTop = 64;
constexpr int cableOverlap = 5;

void setHelp(juce::Component& component, const char* title, const char* message)
{
    component.getProperties().set("infoTitle", title);
    component.getProperties().set("infoMessage", message);
}

void track(const std::string& event, const connect::SegmentClient::Properties& properties)
{
    analytics::client().track(event, properties);
}

// The typed value without its units, when the text ends with a blank and exactly these units.
juce::String withoutUnits(const juce::String& text, const std::string& units)
{
    if (units.empty())
    {
        return text;
    }
    // With units "dB", "3.5 dB" loses its last three characters and becomes "3.5", while "3.5dB"
    // has no blank and stays as it is.
    const juce::String suffix = " " + juce::String(units);
    return text.endsWith(suffix) ? text.dropLastCharacters(suffix.length()) : text;
}
} // namespace

const juce::Colour EffectDetailContainer::backgroundColour{0xff15191b};

EffectDetailContainer::EffectDetailContainer(SignalChain& signalChain,
                                             const DIRIExtensionManager& lookCatalog,
                                             const AssetCatalog& assetCatalog)
    : chain(signalChain)
    , skeuo(lookCatalog, assetCatalog)
{
    // The slot runs on a change only; until then the blocker stays hidden, as it is added below
    // without being made visible.
    connections.add(editingEnabled.connect([this](const bool& enabled) { blocker.setVisible(!enabled); }));
    setHelp(
        *this, "Detail View",
        "Shows an effect or the amplifier from the signal chain in detail. Adjust parameters by dragging the "
        "knobs up and down, or double-click to manually enter a value. For effects, click on the bottom "
        "button "
        "to bypass the effect.");
    blocker.onMouseDown = [this](const juce::MouseEvent&)
    {
        blockedClick.emit();
    };
    background.set(backgroundColour);

    // Connecting does not run the slot, so the constructor sets up no node; the first change of
    // the record does.
    connections.add(chain.active.connect([this](const SignalChain::Active&) { setupForFocusedNode(); }));

    skeuo.setValueHandler([this](const std::string& unitId, const std::string& nodeId,
                                 const std::string& parameterId, double normalized)
                          { sendParameter(unitId, nodeId, parameterId, normalized); });
    value.onEditorShow = [this]
    {
        openParameterEditor();
    };
    value.onEditorHide = [this]
    {
        onParameterEntered();
    };

    swap.setSize(swapWidth, swapHeight);
    swap.setImageSize(24, 24);
    if (auto icon = assetCatalog.drawable("iconswap2x"))
    {
        swap.setImages(icon.get());
    }
    for (auto* label : {&category, &name})
    {
        label->setJustificationType(juce::Justification::centredLeft);
        label->setBorderSize({});
    }
    category.setFont(headingFont10Spaced());
    category.setColour(juce::Label::textColourId, juce::Colour(0xff8d8e8f));
    name.setFont(headingFont36Spaced());
    name.setColour(juce::Label::textColourId, juce::Colour(0xffe0e0e0));
    for (const auto& [cable, imageName] :
         {std::pair<juce::ImageComponent*, const char*>{&leftCable, "pedal_cable_left"},
          {&rightCable, "pedal_cable_right"}})
    {
        juce::Image image;
        // If the image is not found, the cable keeps an empty image and layoutCables gives it no
        // size.
        if (assetCatalog.image(imageName, image))
        {
            cable->setImage(image);
            cable->setSize(image.getWidth(), image.getHeight());
        }
    }

    // Added before the picture, so the cables lie behind it and it covers the strip where they
    // overlap.
    addChildComponent(leftCable);
    addChildComponent(rightCable);
    addAndMakeVisible(swap);
    addAndMakeVisible(category);
    addAndMakeVisible(name);
    addAndMakeVisible(skeuo);
    addChildComponent(blocker);
    addChildComponent(value);
}

EffectDetailContainer::~EffectDetailContainer()
{
    // Done while the object is still whole, so that no Value lists it as a listener once its
    // members start to go.
    stopListening();
}

void EffectDetailContainer::setupForFocusedNode()
{
    // A new record: the texts followed so far belong to the tree it replaced.
    stopListening();
    auto& record = chain.active.value;
    const std::string focused = record.focusedNodeId;
    if (focused.empty())
    {
        // With no focus the page keeps the node it showed, though its texts are no longer
        // followed.
        return;
    }
    try
    {
        // This lookup comes before any change to the page: if it throws, the captions, knobs and
        // click handlers stay as they were.
        const model::NodeModel node = record.signalChainModel.nodeModelChainer().nodeModelForId(focused);
        category.setText(util::toUpper(normaliseCategoryName(focused)), juce::dontSendNotification);
        name.setText(util::toUpper(node.nodeInfo().displayName()), juce::dontSendNotification);
        // These slots hold raw knob pointers, so they are disconnected before setNode replaces the
        // knobs.
        knobConnections.clear();
        skeuo.setNode(node, true, false, record.nodeTree.nodeForId(focused));
        // The label may still be showing for a knob of the former node.
        value.setVisible(false);
        attachValueLabel();
        // The handlers copy the id, so a click acts on the node this page was set up for, even if
        // the record's focus has moved on.
        swap.onClick = [this, focused]
        {
            chain.swapNode(focused);
        };
        skeuo.stompButton().onClick = [this, focused]
        {
            chain.bypassNode(focused);
        };
        // The picture's size and the choice between amp and effect have just changed, and
        // resized() also sets the swap button's wording and the cables' visibility.
        resized();
    }
    catch (const std::exception& error)
    {
        SEVO_LOG(spdlog::level::err, setupName, "Could not setup focused node!\n\t{}", error.what());
    }
}

// Lets all knobs share the one value label: a knob's interaction signal shows the label beside it
// or hides it, and a double-click opens the editor on it. Run it after each setNode, since the
// connections belong to the knobs of that node.
void EffectDetailContainer::attachValueLabel()
{
    for (const auto& knob : skeuo.knobs())
    {
        Knob* shown = knob.get();
        knobConnections.add(knob->interaction.connect(
            [this, shown](bool show)
            {
                if (show)
                {
                    value.showFor(shown, shown->getCaptionPosition() == 0 ? TooltipLabel::below : 0);
                }
                else
                {
                    value.setVisible(false);
                }
            }));
        knobConnections.add(knob->doubleClicked.connect([this] { value.showEditor(); }));
    }
}

// The common path for a knob's movement and a typed value. The chain is set first because the text
// read afterwards is the one it has produced for the new value. If the node or parameter cannot be
// found, the error is logged and the label keeps its text.
void EffectDetailContainer::sendParameter(const std::string& unitId, const std::string& nodeId,
                                          const std::string& parameterId, double normalized)
{
    chain.setParameter(unitId, nodeId, parameterId, normalized);
    try
    {
        auto& text = chain.active.value.nodeTree.nodeForId(nodeId).paramterForId(parameterId).text;
        listenTo(text);
        // The chain has the step's text already: shown with the step rather than a message later.
        valueChanged(text);
    }
    catch (const std::exception& error)
    {
        SEVO_LOG(spdlog::level::err, valueHandlerName, "{}", error.what());
    }
}

void EffectDetailContainer::listenTo(const juce::Value& text)
{
    // A drag comes through here at every step; without this test each step would add one more
    // listener for the same text.
    const bool known =
        std::any_of(listenedTexts.begin(), listenedTexts.end(),
                    [&](const auto& listened) { return listened->refersToSameSourceAs(text); });
    if (known)
    {
        return;
    }
    // The page registers on a Value of its own that shares the source, so it can later remove
    // itself through that same object, whatever becomes of the one in the node tree.
    auto own = std::make_unique<juce::Value>();
    own->referTo(text);
    own->addListener(this);
    listenedTexts.push_back(std::move(own));
}

void EffectDetailContainer::stopListening()
{
    for (const auto& listened : listenedTexts)
    {
        listened->removeListener(this);
    }
    listenedTexts.clear();
}

void EffectDetailContainer::valueChanged(juce::Value& changed)
{
    value.setText(changed.toString(), juce::sendNotification);
}

// Null when the label has no target or the target is not a knob; callers have to check.
Knob* EffectDetailContainer::targetKnob() const
{
    return dynamic_cast<Knob*>(value.getTarget());
}

void EffectDetailContainer::openParameterEditor()
{
    auto* editor = value.getCurrentTextEditor();
    const Knob* knob = targetKnob();
    if (editor == nullptr || knob == nullptr)
    {
        return;
    }
    const std::string& parameterId = knob->getParameterName();
    const std::string& unitId = skeuo.dspUnitId();
    // The editor takes ownership of the filter. The filter follows the kind of entry that the
    // chain reports for this parameter.
    editor->setInputFilter(new ParameterInputFilter(chain.parameterEntryKind(unitId, parameterId)), true);
    // Lays the label out again at each edit, as the length of the text changes.
    editor->onTextChange = [this]
    {
        value.resized();
    };
    editor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0x00000000));

    // Stays empty if the lookup below throws, and the editor then opens without a start value.
    juce::String start;
    try
    {
        start =
            chain.active.value.nodeTree.nodeForId(skeuo.nodeId()).paramterForId(parameterId).text.toString();
    }
    catch (const std::exception& error)
    {
        SEVO_LOG(spdlog::level::err, enteredName, "{}", error.what());
    }
    // Only the number is offered for editing; the units are put back when the chain produces its
    // text for the new value.
    editor->setText(withoutUnits(start, chain.parameterUnits(unitId, parameterId)), true);
    // With everything selected, the first key typed replaces the old value.
    editor->selectAll();
    value.resized();
}

// Runs when the label's editor closes, for whatever reason. A cancelled entry ends at once, a text
// that does not parse is reported and may reopen the editor, and a valid one goes to the chain and
// then to the knob.
void EffectDetailContainer::onParameterEntered()
{
    // The target, the way of closing, the position and the text are all read before the label is
    // hidden, because hiding drops the target.
    Knob* knob = targetKnob();
    const auto closing = value.closing();
    const int position = value.getPosition();
    const juce::String entered = value.enteredText();
    // Hidden first: the label then lets go of its target, whatever happens below.
    value.setVisible(false);
    if (knob == nullptr || closing == ValueEntryLabel::Closing::cancelled)
    {
        return; // Escape: nothing parsed, sent or reported
    }
    const std::string parameterId = knob->getParameterName();
    const std::string unitId = skeuo.dspUnitId();
    const std::string nodeId = skeuo.nodeId();
    const std::string text = entered.toStdString();
    const auto parsed = chain.parseParameterEntry(unitId, parameterId, text);
    if (!parsed.ok)
    {
        track("Error - Parameter Entry", {{"effect_name", skeuo.displayName()},
                                          {"parameter_name", parameterId},
                                          {"parameter_entry", text}});
        SEVO_LOG(spdlog::level::err, enteredName, "Failed to parse parameter entry for {} {}, {}", unitId,
                 parameterId, text);
        // Only a committed entry gets a second try. Closed in another way, such a text is reported
        // and dropped, and the parameter keeps its value.
        if (closing == ValueEntryLabel::Closing::committed)
        {
            reopenEditor(*knob, position);
        }
        return;
    }
    if (chain.editBlocked.value)
    {
        // Returning after this leaves the knob where it was and tracks no entered parameter.
        chain.setParameter(unitId, nodeId, parameterId, parsed.value); // refused: tells the shell
        return;
    }
    // The parsed value itself, not the knob's nearest step.
    sendParameter(unitId, nodeId, parameterId, parsed.value);
    // Silent, because the exact value has been sent already; a notification could send it again as
    // the knob's step.
    knob->setValue(parsed.value, juce::dontSendNotification);
    track("Parameter Entered", {{"effect_name", skeuo.displayName()}, {"parameter_name", parameterId}});
}

// Shows the label again at its former position and opens a fresh editor, from a later message. By
// then the page or the knob may be deleted, which the safe pointers report as null.
void EffectDetailContainer::reopenEditor(Knob& knob, int position)
{
    // Not now: the label is still closing its editor. The knob goes with the next node set-up.
    juce::Component::SafePointer<EffectDetailContainer> page(this);
    juce::Component::SafePointer<Knob> target(&knob);
    juce::MessageManager::callAsync(
        [page, target, position]
        {
            // An editor that is already open by now belongs to a newer action of the user and is
            // left alone.
            if (page == nullptr || target == nullptr || page->value.getCurrentTextEditor() != nullptr)
            {
                return;
            }
            page->value.showFor(target.getComponent(), position);
            page->value.showEditor();
        });
}

// Places a picture of iw by ih by its alignment alone; layoutPicture then checks the result
// against the room there is. Both sizes have to be above zero, as they are divisors.
juce::Rectangle<int> EffectDetailContainer::alignedPicture(int iw, int ih) const
{
    const int width = getWidth();
    const int height = getHeight();
    if (skeuo.detailAlignment() == 1)
    {
        const juce::Rectangle<int> area(pictureLeft, pictureTop, std::max(0, width - pictureLeft),
                                        std::max(0, height - pictureTop));
        // Only the width decides: on a page 900 wide, a picture 1000 wide gets scale 0.8 and is
        // 800 wide, however tall that makes it.
        const double scale = static_cast<double>(area.getWidth()) / iw;
        return {pictureLeft, pictureTop, static_cast<int>(iw * scale), static_cast<int>(ih * scale)};
    }
    // The margins are kept on both sides, so a page of 1000 by 700 leaves an area of 800 by 400.
    const juce::Rectangle<int> area(pictureLeft, pictureTop, std::max(0, width - 2 * pictureLeft),
                                    std::max(0, height - 2 * pictureTop));
    const double scale =
        std::min(static_cast<double>(area.getWidth()) / iw, static_cast<double>(area.getHeight()) / ih);
    const int fittedWidth = static_cast<int>(iw * scale);
    const int fittedHeight = static_cast<int>(ih * scale);
    const int halfWidth = (iw + 1) / 2;
    const int halfHeight = (ih + 1) / 2;
    // The least size is half the picture, rounded up. In that 800 by 400 area, a picture of 400 by
    // 1000 would shrink to 160 by 400, so it becomes 200 by 500 instead, at x 400 and y 150;
    // centring alone would put its top at 100, among the captions.
    if (fittedWidth < halfWidth)
    {
        return {(width - halfWidth) / 2, std::max(area.getY(), (height - halfHeight) / 2), halfWidth,
                halfHeight};
    }
    // Pictures are not enlarged: one of 300 by 200 would fit at twice its size but is centred on
    // the page at 300 by 200.
    if (fittedWidth > iw || fittedHeight > ih)
    {
        return {(width - iw) / 2, (height - ih) / 2, iw, ih};
    }
    return juce::Rectangle<int>(fittedWidth, fittedHeight).withCentre(area.getCentre());
}

void EffectDetailContainer::layoutPicture()
{
    const auto size = skeuo.imageSize();
    const int iw = static_cast<int>(std::ceil(size.x));
    const int ih = static_cast<int>(std::ceil(size.y));
    if (iw <= 0 || ih <= 0)
    {
        return; // no look: nothing to fit
    }
    // The alignment's placement keeps a least size and lets a right-aligned picture run to the right
    // edge by its width alone; where that leaves the room below the captions (the page, from the
    // right-aligned picture's left edge), the picture is scaled down into the room instead, keeping
    // its proportions and its anchor. A centred effect's cables stand out at both sides and count
    // too; a right-aligned one runs off the edge with its picture, as that alignment means.
    const bool right = skeuo.detailAlignment() == 1;
    const int roomLeft = right ? pictureLeft : 0;
    const juce::Rectangle<int> room(roomLeft, pictureTop, std::max(0, getWidth() - roomLeft),
                                    std::max(0, getHeight() - pictureTop));
    // How far a cable stands out on each side, in unscaled picture pixels: an image 105 wide gives
    // 100, as 5 lie behind the picture.
    const int reach =
        skeuo.isAmp() || right ? 0 : std::max(0, leftCable.getImage().getWidth() - cableOverlap);
    const auto placed = alignedPicture(iw, ih);
    // The cables scale with the picture, so their reach is brought to the placed size before the
    // test.
    const int placedReach = static_cast<int>(std::ceil(reach * static_cast<double>(placed.getWidth()) / iw));
    if (room.contains(placed.expanded(placedReach, 0)))
    {
        skeuo.setBounds(placed);
        return;
    }
    // The cables count in the width here. On a page of 1000 by 600 with a reach of 100, a picture
    // of 400 by 1000 has a room of 1000 by 450: the scales are 1000 / 600 and 0.45, so it becomes
    // 180 by 450 at x 410.
    const double scale = std::min(static_cast<double>(room.getWidth()) / (iw + 2 * reach),
                                  static_cast<double>(room.getHeight()) / ih);
    const int fittedWidth = static_cast<int>(iw * scale);
    const int fittedHeight = static_cast<int>(ih * scale);
    if (right)
    {
        skeuo.setBounds(pictureLeft, pictureTop, fittedWidth, fittedHeight);
        return;
    }
    skeuo.setBounds((getWidth() - fittedWidth) / 2, pictureTop + (room.getHeight() - fittedHeight) / 2,
                    fittedWidth, fittedHeight);
}

// Hangs a cable on each side of the picture, at the picture's scale. It reads the picture's
// bounds, so it has to run after layoutPicture.
void EffectDetailContainer::layoutCables()
{
    const float scale = skeuo.scale();
    const auto& image = leftCable.getImage();
    const int width = static_cast<int>(std::ceil(static_cast<float>(image.getWidth()) * scale));
    const int height = static_cast<int>(std::ceil(static_cast<float>(image.getHeight()) * scale));
    const int top = skeuo.getY() + static_cast<int>(std::floor(scale * static_cast<float>(cableDrop)));
    // The left cable is placed by its right end. With the picture at x 410 and scale 0.45, an
    // image 105 wide becomes 48 wide and starts at 367, so it ends at 415, 5 pixels behind the
    // picture's edge.
    leftCable.setBounds(skeuo.getX() + cableOverlap - width, top, width, height);
    rightCable.setBounds(skeuo.getRight() - cableOverlap, top, width, height);
    leftCable.setVisible(true);
    rightCable.setVisible(true);
}

// Also the last step of a node's set-up, so it handles everything that differs between amp and
// effect and not just the bounds.
void EffectDetailContainer::resized()
{
    CorvaneComponent::resized();
    layoutPicture();
    swap.setBounds(getWidth() - swapRightMargin - swapWidth, swapTop, swapWidth, swapHeight);
    // Raised above the picture, which may reach under the button and captions; false keeps the
    // keyboard focus where it is.
    swap.toFront(false);
    positionLabelOnBaseline(category, categoryBaseline, captionLeft, getWidth() - captionLeft);
    name.setBounds(captionLeft, nameTop, getWidth() / 2, nameHeight);
    category.toFront(false);
    name.toFront(false);
    if (skeuo.isAmp())
    {
        swap.setText("Swap Amp");
        setHelp(swap, "Swap Amplifier",
                "Click here to change the amplifier model for the currently loaded preset.");
        // Hidden explicitly, since the node shown before may have been an effect.
        leftCable.setVisible(false);
        rightCable.setVisible(false);
    }
    else
    {
        layoutCables();
        swap.setText("Swap Effect");
        setHelp(swap, "Swap Effect",
                "Click here to change the selected effect model for the currently loaded preset.");
    }
    blocker.setBounds(getLocalBounds());
    // Raised after the button and the captions, so that while it is visible it covers them and
    // takes their clicks too.
    blocker.toFront(false);
    value.resized();
}

} // namespace kvex::sevo::ui
