#pragma once

#include "application/support/ScopedConnectionList.h"
#include "application/ui/settings/SettingDetailHeader.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableButton.h"
#include "application/ui/toolkit/LinearLayout.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{

class AssetCatalog;
class Settings;

// The "Footswitch Quick Access" page: every quick-access slot of the amplifier in banks of four,
// each with a button naming its preset; a click asks the root view to pick another one.
class QASlotsPanel : public CorvaneComponent
{
public:
    static constexpr int headerHeight = 65;
    static constexpr int bankHeaderHeight = 48;
    static constexpr int slotHeight = 74;

    class BankHeader : public CorvaneComponent
    {
    public:
        explicit BankHeader(const std::string& title);
        juce::Label& titleLabel() { return label; }
        void resized() override;

    private:
        juce::Label label;
    };

    class Slot : public CorvaneComponent
    {
    public:
        Slot(std::size_t index, Settings& settings);
        juce::Label& letterLabel() { return letter; }
        DrawableButton& presetButton() { return button; }
        void resized() override;

    private:
        juce::Label letter;
        DrawableButton button;
    };

    QASlotsPanel(Settings& settings, const AssetCatalog& assets);
    ~QASlotsPanel() override;

    // Makes every bank header and slot anew from the settings model.
    void rebuild();

    SettingDetailHeader& detailHeader() { return header; }
    const std::vector<std::unique_ptr<CorvaneComponent>>& rowComponents() const { return rows; }

private:
    Settings& settings;
    SettingDetailHeader header;
    LinearLayout column;
    std::vector<std::unique_ptr<CorvaneComponent>> rows;
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
