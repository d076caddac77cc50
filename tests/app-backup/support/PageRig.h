#pragma once

#include "support/BackupRig.h"

#include "application/assets/AssetCatalog.h"
#include "application/model/PresetBankModel.h"
#include "application/ui/settings/Settings.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kvex::test
{

// The backup pages' world: the controllers with a simulated Kestrin QZ on the bus, the settings
// model and the picture catalog. Nothing is signed in or connected until a test says so.
class PageTest : public BackupRestoreTest
{
protected:
    PageTest();
    ~PageTest() override;

    // Builds the controllers and the settings model; signs in and connects when asked.
    void start(bool signedIn = true, bool connected = true);

    // The last confirmation asked of the root view, and its action.
    struct AskedPrompt
    {
        sevo::ui::Settings::Prompt prompt;
        std::function<void()> confirm;
    };
    std::optional<AskedPrompt> asked;

    std::shared_ptr<ampsim::SimAmplifier> sim = std::make_shared<ampsim::SimAmplifier>(0x37);
    std::optional<ampsim::ScopedAttachment<ampsim::SimAmplifier>> amp;
    std::unique_ptr<sevo::ui::PresetBankModel> bank;
    std::unique_ptr<sevo::ui::Settings> settings;
    sevo::ui::AssetCatalog assets;

private:
    sevo::ui::ScopedConnection promptConnection;
};

// A left click on the component, as its click gesture sees one.
void click(sevo::ui::CorvaneComponent& component);
// A click on a button, delivered as the button delivers it (later, on the message thread).
bool press(juce::Button& button);

// The largest of the red, green and blue values in the area (the brightest ink there).
int brightest(const juce::Image& image, juce::Rectangle<int> area);
// Whether any pixel of the area differs from the colour by more than the threshold in a channel.
bool hasInk(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background, int threshold = 40);

} // namespace kvex::test
