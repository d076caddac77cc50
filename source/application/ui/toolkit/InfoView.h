#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/AttributedLabel.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableButton.h"
#include "application/ui/toolkit/DrawableComponent.h"
#include "application/ui/toolkit/InfoTracker.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{
class AssetCatalog;

// The foldable help panel. While unfolded it follows the pointer across the desktop and describes
// the deepest visible element under it that carries a help entry (the component properties
// "infoTitle" and "infoMessage").
class InfoView : public CorvaneComponent, private juce::Timer
{
public:
    static constexpr int stepIntervalMs = 123;
    static constexpr int headerHeight = 44;
    static const char* const defaultTitle;
    static const char* const defaultMessage;

    explicit InfoView(const AssetCatalog& catalog,
                      InfoTracker::WindowList windows = InfoTracker::desktopWindows);
    ~InfoView() override;

    // One step of the pointer walk, with the pointer's screen position (the timer passes the main
    // mouse source's).
    void step(juce::Point<int> screenPosition);

    void setMessage(const juce::String& text);

    juce::String getTitle() const { return headerButton.getText(); }
    const juce::String& getMessage() const { return messageText; }
    bool isFollowingPointer() const { return isTimerRunning(); }
    DrawableButton& getHeaderButton() { return headerButton; }
    const DrawableComponent& getArrowUp() const { return arrowUp; }
    const DrawableComponent& getArrowDown() const { return arrowDown; }

    void resized() override;

    ObservableProperty<bool> unfolded{false};

private:
    void timerCallback() override;
    void showDefaults();
    void foldChanged(bool isUnfolded);

    DrawableButton headerButton;
    DrawableComponent arrowUp;
    DrawableComponent arrowDown;
    AttributedLabel messageLabel;
    juce::String messageText;
    InfoTracker tracker;
    // Declared last: ends before the members it calls.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
