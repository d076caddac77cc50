#pragma once

#include "application/ui/settings/SettingDetailHeader.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableButton.h"
#include "application/ui/toolkit/LinearLayout.h"

#include "connect-client/connect/SevoBackup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace kvex::sevo::ui
{

class AssetCatalog;
class RestoreController;
class Settings;

// The page of one cloud backup: its title, the amplifier it came from, when it was made, and the
// buttons that restore or delete it after the user confirms.
class RestoreDetail : public CorvaneComponent
{
public:
    using Item = connect::sevo::SevoBackup::Item;

    RestoreDetail(const AssetCatalog& assets, Settings& settings, RestoreController& controller);

    void setBackup(const Item& item);
    const Item& shownBackup() const { return backup; }

    // The created line: the local time of the timestamp, or its seconds when the local time cannot
    // represent it.
    static std::string createdLine(std::uint64_t timestamp);
    // A confirmation's message as the dialog shows it: three lines (the texts between the first
    // and the last line break make the middle one), the middle line, the backup's title, in bold
    // white, the rest in the body colour, centred at the top.
    static juce::AttributedString promptText(const std::string& message);

    SettingDetailHeader& detailHeader() { return header; }
    juce::ImageComponent& productPicture() { return picture; }
    juce::Label& productLine() { return productLabel; }
    juce::Label& createdDateLine() { return createdLabel; }
    DrawableButton& restore() { return restoreButton; }
    DrawableButton& remove() { return deleteButton; }

private:
    void confirmRestore();
    void confirmDelete();

    const AssetCatalog* assets;
    Settings* settings;
    RestoreController* controller;
    Item backup;
    SettingDetailHeader header;
    juce::ImageComponent picture;
    juce::Label productLabel;
    juce::Label createdLabel;
    DrawableButton restoreButton;
    DrawableButton deleteButton;
    LinearLayout page;
    CorvaneComponent content;
    LinearLayout contentColumn;
};

} // namespace kvex::sevo::ui
