#pragma once

#include "application/model/Navigation.h"
#include "application/model/NodeState.h"
#include "application/root/AmpNotifications.h"
#include "application/root/AppDialogSources.h"
#include "application/root/NoAmpContainer.h"
#include "application/root/PresetActionFlows.h"
#include "application/root/SettingsPanel.h"
#include "application/support/ScopedConnection.h"
#include "application/support/Signal.h"
#include "application/ui/chain/EffectDetailContainer.h"
#include "application/ui/chain/SignalChainOverview.h"
#include "application/ui/chain/SignalChainSidebar.h"
#include "application/ui/dialogs/DialogFactory.h"
#include "application/ui/shell/HeaderBarComponent.h"
#include "application/ui/shell/MainNavBar.h"
#include "application/ui/shell/MenuBar.h"
#include "application/ui/shell/NoEffectContainer.h"
#include "application/ui/shell/PresetNavBar.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DelayedExecute.h"
#include "application/ui/toolkit/DialogComponentManager.h"
#include "application/ui/toolkit/DialogOptions.h"
#include "application/ui/toolkit/InfoView.h"
#include "application/ui/toolkit/LinearLayout.h"
#include "application/ui/toolkit/SevoLookAndFeel.h"
#include "application/ui/toolkit/SwappableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::interface
{
class SevoDeviceBase;
}

namespace kvex::sevo::ui
{

class App;

// The main window's content: the browser column, the three main views with their headers, the
// help panel and the dialog backdrop. Which view shows follows the model root's navigation.
// Message thread only.
class RootLevelComponent : public CorvaneComponent, public juce::DragAndDropContainer
{
public:
    static constexpr int menuBarHeight = 20;
    static constexpr int browserWidth = 428;
    static constexpr int mainNavBarWidth = 172;
    static constexpr int presetNavBarWidth = 256;
    static constexpr int helpPlaceholderHeight = 116;
    static constexpr int helpHeaderHeight = 44;
    static constexpr int helpPanelHeight = 160;
    static constexpr int headerHeight = 76;

    explicit RootLevelComponent(App& app);
    ~RootLevelComponent() override;

    RootLevelComponent(const RootLevelComponent&) = delete;
    RootLevelComponent& operator=(const RootLevelComponent&) = delete;

    void resized() override;

    // Closes open popup menus, then the current dialog when its dismiss flags share a bit with
    // `mask`.
    void dismissDialogsFor(int mask);
    // Closes open popup menus and the current dialog, whatever it is.
    void dismissDialog();
    // A click on a chain slot in the overview or the sidebar.
    void onNodeSelected(const NodeState& slot);

    // Builds the canned dialog of `type` and shows it through the dialog manager; `onResult` gets
    // its answer. Returns the dialog shown, or null when the factory built none (nothing shown,
    // and a backdrop kept for that dialog is hidden).
    std::shared_ptr<DialogComponent> showDialog(int type, DialogOptions& options,
                                                DialogComponentManager::Callback onResult = {},
                                                bool hideBackdropAfter = true);
    std::shared_ptr<DialogComponent> showDialog(int type, DialogComponentManager::Callback onResult = {},
                                                bool hideBackdropAfter = true);

    // The status overlay: `status` under a progress ring, or beside `icon` when one is given; an
    // optional detail text and button. Only `onResult`, when given, looks at the answer.
    struct Progress
    {
        std::string status;
        std::string detailText;
        std::unique_ptr<juce::Drawable> icon;
        std::string buttonText;
        DialogComponentManager::Callback onResult;
    };
    std::shared_ptr<DialogComponent> showProgress(Progress progress);
    std::shared_ptr<DialogComponent> showProgress(const std::string& status,
                                                  const std::string& detailText = {});
    // The confirmation that goes away by itself.
    void showConfirmation(const std::string& text);
    // The error notice; the exception's text, when `error` holds one, follows the message after a
    // blank line. Its "Help" button opens the support page.
    void showError(const std::string& title, const std::string& message, std::exception_ptr error = {});
    // The unsaved-changes prompt: "Yes" saves the current preset and runs `onYes`, "No" runs
    // `onNo`, the close icon runs neither.
    void askUnsavedChanges(std::function<void()> onYes, std::function<void()> onNo);
    // The maker's support page in the browser; nothing (logged) while its site is not configured.
    void openSupportPage();
    // The current device while an amplifier is connected, else null.
    std::shared_ptr<interface::SevoDeviceBase> connectedDevice();

    Signal<bool> dragStateChanged;
    // Every dialog the root view has just put up, for whoever follows what the user was shown.
    Signal<DialogComponent&> dialogShown;

    // The parts tests and the window look at.
    MenuBar& getMenuBar() { return menuBar; }
    juce::Component& getMainLayout() { return mainLayout; }
    juce::Component& getDetailPage() { return detailPage; }
    juce::Component& getHelpPlaceholder() { return helpPlaceholder; }
    PresetNavBar& getPresetNavBar() { return presetNavBar; }
    juce::Component& getMainNavBar() { return mainNavBar; }
    HeaderBarComponent& getOverviewHeader() { return overviewHeader; }
    NoAmpContainer& getNoAmp() { return noAmp; }
    SettingsPanel& getSettingsPanel() { return settingsPanel; }
    juce::Component& getNoEffect() { return noEffect; }
    SignalChainOverview& getOverview() { return overview; }
    EffectDetailContainer& getEffectDetail() { return effectDetail; }
    SwappableComponent<Navigation::View>& getMainViews() { return mainViews; }
    SwappableComponent<bool>& getOverviewSwap() { return overviewSwap; }
    SwappableComponent<bool>& getDetailSwap() { return detailSwap; }
    InfoView& getInfoView() { return infoView; }
    DialogComponentManager& getDialogs() { return dialogs; }
    DialogFactory& getDialogFactory() { return dialogFactory; }
    PresetActionFlows& getPresetFlows() { return *presetFlows; }

protected:
    void dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& details) override;
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details) override;

private:
    void buildLayout();
    void connectModel();
    void connectMenuBar();
    bool showsChain() const;
    void followView();
    void followOverviewKey(bool chainShown);
    void followBank();
    void showOverviewOnceChainPublished();
    void followFocusedNode();
    void connectPresetFlows();
    void connectWebPageNotices();

    App* app;
    MenuBar menuBar;
    LinearLayout mainLayout;
    LinearLayout browserColumn;
    LinearLayout navBars;
    MainNavBar mainNavBar;
    PresetNavBar presetNavBar;
    CorvaneComponent helpPlaceholder;
    SwappableComponent<Navigation::View> mainViews;
    LinearLayout overviewPage;
    HeaderBarComponent overviewHeader;
    SwappableComponent<bool> overviewSwap;
    SignalChainOverview overview;
    NoAmpContainer noAmp;
    SettingsPanel settingsPanel;
    LinearLayout detailPage;
    HeaderBarComponent detailHeader;
    SwappableComponent<bool> detailSwap;
    NoEffectContainer noEffect;
    LinearLayout detailRow;
    SignalChainSidebar sidebar;
    EffectDetailContainer effectDetail;
    DialogComponentManager dialogs;
    AppDialogSources dialogSources;
    DialogFactory dialogFactory;
    InfoView infoView;
    SevoLookAndFeel lookAndFeel;
    DelayedExecute delayedLoad;
    // The preset actions; before `connections`, whose chain-slot clicks reach it.
    std::unique_ptr<PresetActionFlows> presetFlows;

    std::vector<ScopedConnection> connections; // ends before every member its slots use
    // Last: made once the root view's own connections stand, and ends first.
    std::unique_ptr<AmpNotifications> notifications;
};

} // namespace kvex::sevo::ui
