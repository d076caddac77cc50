#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/support/Signal.h"
#include "application/ui/chain/EffectSkeuoComponent.h"
#include "application/ui/chain/ValueEntryLabel.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableButton.h"
#include "application/ui/toolkit/InterceptorComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
class AssetCatalog;
class DIRIExtensionManager;
class SignalChain;

// The page on which one node of the shown chain is edited: the focused node drawn large with its
// category and name, a swap button and, for effects, the patch cables beside it. Knobs turn or
// take typed values in the value label; the foot switch bypasses. While editing is disabled a
// layer over the page takes every press and reports it.
class EffectDetailContainer : public CorvaneComponent, private juce::Value::Listener
{
public:
    static const juce::Colour backgroundColour;
    static constexpr int swapWidth = 128;
    static constexpr int swapHeight = 45;
    static constexpr int cableDrop = 567;

    EffectDetailContainer(SignalChain& signalChain, const DIRIExtensionManager& lookCatalog,
                          const AssetCatalog& assetCatalog);
    ~EffectDetailContainer() override;

    ObservableProperty<bool> editingEnabled{true};
    Signal<> blockedClick;

    void setupForFocusedNode();
    void resized() override;

    EffectSkeuoComponent& picture() { return skeuo; }
    ValueEntryLabel& valueLabel() { return value; }
    DrawableButton& swapButton() { return swap; }
    InterceptorComponent& interceptor() { return blocker; }
    const juce::Label& categoryLabel() const { return category; }
    const juce::Label& nameLabel() const { return name; }
    const juce::ImageComponent& leftCableImage() const { return leftCable; }
    const juce::ImageComponent& rightCableImage() const { return rightCable; }
    // The display texts the page follows (tests).
    std::size_t listenedTextCount() const { return listenedTexts.size(); }

private:
    void valueChanged(juce::Value& changed) override;
    void sendParameter(const std::string& unitId, const std::string& nodeId, const std::string& parameterId,
                       double normalized);
    void listenTo(const juce::Value& text);
    void stopListening();
    void attachValueLabel();
    Knob* targetKnob() const;
    void openParameterEditor();
    void onParameterEntered();
    // Where the alignment puts a picture of iw x ih image pixels in the page.
    juce::Rectangle<int> alignedPicture(int iw, int ih) const;
    // The value the knob's parameter still has, in the editor again, after a text it cannot read.
    void reopenEditor(Knob& knob, int position);
    void layoutPicture();
    void layoutCables();

    SignalChain& chain;
    InterceptorComponent blocker;
    juce::Label category;
    juce::Label name;
    ValueEntryLabel value;
    EffectSkeuoComponent skeuo;
    DrawableButton swap;
    juce::ImageComponent leftCable;
    juce::ImageComponent rightCable;
    // Our own values referring to the entries' texts: they end with the page or the tree's record,
    // so no entry of a tree keeps a listener that outlives this page.
    std::vector<std::unique_ptr<juce::Value>> listenedTexts;
    // Declared last: their slots use the members above.
    ScopedConnectionList knobConnections;
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
