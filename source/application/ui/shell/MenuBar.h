#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// The window's menus, built from command ids of the command manager: each item shows its
// command's name, first key and enabled state as they are when the menu opens. The "Utilities"
// menu is hidden in this build.
class MenuBar : public juce::MenuBarModel
{
public:
    static constexpr int height = 20;

    explicit MenuBar(juce::ApplicationCommandManager& commandManager);
    ~MenuBar() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int index, const juce::String& name) override;
    void menuItemSelected(int id, int index) override;

    // Refreshes the menus whenever the property changes (the enabled states follow it).
    template <typename T>
    void refreshOn(ObservableProperty<T>& property)
    {
        connections.add(property.changed.connect([this](const T&) { menuItemsChanged(); }));
    }
    template <typename Signal>
    void refreshOnSignal(Signal& signal)
    {
        connections.add(signal.connect([this](const auto&...) { menuItemsChanged(); }));
    }

    juce::MenuBarComponent& getComponent() { return component; }

private:
    juce::ApplicationCommandManager& commandManager;
    juce::MenuBarComponent component;
    // Last: the slots call the members above.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
