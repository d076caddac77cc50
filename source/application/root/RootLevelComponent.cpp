/*
 * Lays out the editor's top-level view and ties its pages to the application model. Model signals
 * set the keys of the page swaps and the visibility of single parts, and resized() then places
 * either the main layout or the detail page. Slot clicks enter through onNodeSelected(); the
 * preset buttons go to PresetActionFlows, which reaches back into this view through a Host of
 * callbacks. The dialogs opened here pass through showDialog(), and answers that may arrive late
 * hold a SafePointer to the view. The layout is built before the model is connected and the preset
 * flows come after both, so code reached earlier has to cope with a null presetFlows.
 */
#include "application/root/RootLevelComponent.h"

#include "application/platform/UrlLauncher.h"
#include "application/platform/WebPageOpener.h"
#include "application/root/App.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/Palette.h"
#include "connect-client/analytics/Analytics.h"

#include <spdlog/spdlog.h>

#include <stdexcept>

namespace kvex::sevo::ui
{

RootLevelComponent::RootLevelComponent(App& model)
    : app(&model)
    , menuBar(model.commandManager())
    , mainNavBar(model.navigation(), model.deviceListViewModel(), model.assetCatalog())
    , presetNavBar(model.navigation(), model.deviceListViewModel(), model.assetCatalog())
    , overviewHeader(model.navigation(), model.signalChain(), model.deviceState(),
                     model.deviceListViewModel(), model.assetCatalog())
    , overview(model.signalChain(), model.diriExtensionManager(), model.assetCatalog())
    , noAmp(model, model.assetCatalog())
    , settingsPanel(model)
    , detailHeader(model.navigation(), model.signalChain(), model.deviceState(), model.deviceListViewModel(),
                   model.assetCatalog())
    , noEffect(model.signalChain(), model.assetCatalog())
    , sidebar(model.signalChain(), model.diriExtensionManager(), model.assetCatalog())
    , effectDetail(model.signalChain(), model.diriExtensionManager(), model.assetCatalog())
    , dialogSources(model)
    , dialogFactory(dialogSources)
    , infoView(model.assetCatalog())
{
    addAndMakeVisible(menuBar.getComponent());
    background.set(Palette::chainBackground);
    // The main layout and the detail page are sibling children that fill the same area. Both start
    // visible here; resized() hides whichever the current view doesn't use.
    addAndMakeVisible(mainLayout);
    addAndMakeVisible(detailPage);
    addAndMakeVisible(infoView);
    // Added without being made visible, so the backdrop doesn't cover the editor before a dialog
    // needs it.
    addChildComponent(dialogs.getBackdrop());
    buildLayout();
    // Set as the default too, because components outside this view's tree, such as popup menus
    // with no look of their own, fall back to the default one.
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    setLookAndFeel(&lookAndFeel);
    connectMenuBar();
    connectModel();
    connectPresetFlows();
    connectWebPageNotices();
    // Amplifiers waiting for firmware, or seen only as audio devices, are announced at start.
    if (!app->firmware().checkAudioDevices())
        app->firmware().requestUpdate();
}

// The look and feel is a member and goes before the Component base does, so nothing may still
// point to it by then. The default is reset only while it is still this view's own, which leaves
// one installed by someone else in place.
RootLevelComponent::~RootLevelComponent()
{
    setLookAndFeel(nullptr);
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

// Nests the layouts and connects the clicks that come from them. The main layout is the browser
// column beside the swapped views; the detail page is a tree of its own with the sidebar beside
// the effect area.
void RootLevelComponent::buildLayout()
{
    using Direction = juce::FlexBox::Direction;
    mainLayout.direction.set(Direction::row);
    browserColumn.direction.set(Direction::column);
    navBars.direction.set(Direction::row);

    navBars.add(mainNavBar, mainNavBarWidth);
    navBars.add(presetNavBar, presetNavBarWidth);
    browserColumn.add(navBars);
    // Only keeps room at the foot of the column. The help view itself is not in this layout:
    // resized() puts it over this spot by absolute bounds, so a change to the heights here has to
    // match the ones there.
    browserColumn.add(helpPlaceholder, helpPlaceholderHeight, true);
    browserColumn.addSpace(helpHeaderHeight);

    helpPlaceholder.setVisible(infoView.unfolded.value);
    connections.emplace_back(infoView.unfolded.connect(
        [this](bool unfolded)
        {
            helpPlaceholder.setVisible(unfolded);
            resized();
        }));

    mainLayout.add(browserColumn, browserWidth);
    mainLayout.add(mainViews);

    auto& navigation = app->navigation();
    // Starts on the view the navigation already holds. Only Overview and Settings have a page
    // here; Detail is served by the separate detail page.
    mainViews.key.set(navigation.view.value);
    presetNavBar.setVisible(navigation.view.value == Navigation::View::Overview);
    mainViews.add(Navigation::View::Overview, overviewPage);
    mainViews.add(Navigation::View::Settings, settingsPanel);

    overviewPage.direction.set(Direction::column);
    overviewPage.add(overviewHeader, headerHeight);
    overviewPage.add(overviewSwap);
    // The key is the result of showsChain(): true shows the chain, false the page for a missing
    // amplifier.
    overviewSwap.add(true, overview);
    overviewSwap.add(false, noAmp);

    const auto select = [this](const NodeState& slot)
    {
        onNodeSelected(slot);
    };
    // The overview's chain and the sidebar's share one handler, so a slot click has the same
    // effect on either page.
    connections.emplace_back(overview.signalChain().slotClicked.connect(select));
    connections.emplace_back(sidebar.signalChain().slotClicked.connect(select));

    detailPage.direction.set(Direction::column);
    detailPage.add(detailHeader, headerHeight);
    detailPage.add(detailRow);
    // The key tells whether the focused slot holds an effect. Both onNodeSelected() and
    // followFocusedNode() set it.
    detailSwap.add(true, effectDetail);
    detailSwap.add(false, noEffect);
    detailRow.direction.set(Direction::row);
    detailRow.add(sidebar, browserWidth);
    detailRow.add(detailSwap);
}

// Applies the model's present state once and then follows its signals. The connections are kept in
// the list, so they last as long as it holds them.
void RootLevelComponent::connectModel()
{
    auto& chain = app->signalChain();
    auto& device = app->deviceState();
    auto& bankList = app->deviceListViewModel();

    // Presets copied for one family don't paste into the other's amplifier.
    connections.emplace_back(
        device.deviceFamily.connect([this](const DeviceState::Device&) { app->presetClipboard().clear(); }));
    // A staged factory preset is shown, not edited.
    effectDetail.editingEnabled.set(!chain.previewing.value);
    connections.emplace_back(
        chain.previewing.connect([this](bool staged) { effectDetail.editingEnabled.set(!staged); }));
    connections.emplace_back(
        app->navigation().view.connect([this](const Navigation::View&) { followView(); }));
    connections.emplace_back(
        chain.active.connect([this](const SignalChain::Active&) { followFocusedNode(); }));

    // The overview area shows the chain with an amplifier or on the factory bank.
    overviewSwap.key.set(showsChain());
    // The key was set before the handler below is connected, so its first value has to be applied
    // by hand.
    followOverviewKey(overviewSwap.key.value);
    connections.emplace_back(overviewSwap.key.connect([this](bool shown) { followOverviewKey(shown); }));
    const auto recompute = [this]
    {
        overviewSwap.key.set(showsChain());
    };
    connections.emplace_back(bankList.presetBank.connect([recompute](const PresetBank&) { recompute(); }));
    connections.emplace_back(device.connected.connect([recompute](bool) { recompute(); }));

    // Run once for the bank already chosen, then again whenever the bank changes.
    followBank();
    connections.emplace_back(bankList.presetBank.connect([this](const PresetBank&) { followBank(); }));
    // A second handler on the same signal as followFocusedNode(): that one picks the detail
    // content, this one brings the overview back.
    connections.emplace_back(
        chain.active.connect([this](const SignalChain::Active&) { showOverviewOnceChainPublished(); }));

    notifications = std::make_unique<AmpNotifications>(*app, *this);
}

// The menus show the commands' enabled states: the bar refreshes whenever a flag they are computed
// from changes (the page shown refreshes it through commandStatusChanged, in followView).
void RootLevelComponent::connectMenuBar()
{
    auto& state = app->deviceState();
    menuBar.refreshOn(state.connected);
    menuBar.refreshOn(state.modalState);
    auto& account = app->corvaneConnect();
    menuBar.refreshOn(account.signedIn);
    menuBar.refreshOnSignal(account.userChanged);
    auto& chain = app->signalChain();
    // The loop takes pointers from one braced list, so these flags must share a type. A flag of
    // another type needs its own refreshOn() call, like the ones above.
    for (auto* flag : {&chain.isSlotPreset, &chain.canSave, &chain.canClear, &chain.canRename,
                       &chain.canDuplicate, &chain.canUndo, &chain.canRedo, &app->presetClipboard().canPaste})
        menuBar.refreshOn(*flag);
}

// The factory bank can be browsed without an amplifier, so it shows the chain even when
// disconnected. Disconnected on MyAmpPresets gives false; connected gives true on whichever bank
// is chosen.
bool RootLevelComponent::showsChain() const
{
    return app->deviceListViewModel().presetBank.value == PresetBank::FactoryPresets ||
           app->deviceState().connected.value;
}

// Brings the page, the preset bar, the layout and the menu commands in line with the navigation.
// The resized() call is what swaps the main layout and the detail page, since the key alone only
// changes the page inside the main layout.
void RootLevelComponent::followView()
{
    const auto view = app->navigation().view.value;
    mainViews.key.set(view);
    presetNavBar.setVisible(view == Navigation::View::Overview);
    resized();
    app->commandManager().commandStatusChanged();
    if (view == Navigation::View::Settings)
        analytics::client().screen("Settings");
    else if (view == Navigation::View::Detail)
        analytics::client().screen("Detail View");
}

// Reacts to the overview swapping between the chain and the missing-amplifier page. When the chain
// comes in, the overview is hidden first, so the chain from before isn't seen until
// showOverviewOnceChainPublished() reveals the new one.
void RootLevelComponent::followOverviewKey(bool chainShown)
{
    overviewHeader.setEnabled(chainShown);
    // The preset list itself stays usable: only its header bar follows.
    presetNavBar.getHeader().setEnabled(chainShown);
    // Shown again once a chain has been published.
    if (chainShown)
        overview.setVisible(false);
    auto& navigation = app->navigation();
    // The detail view makes no sense without a chain. If the amplifier is unplugged there while
    // MyAmpPresets is chosen, the key turns false and the user is taken to the overview, which
    // then shows the missing-amplifier page.
    if (!app->deviceState().connected.value &&
        app->deviceListViewModel().presetBank.value == PresetBank::MyAmpPresets &&
        navigation.view.value == Navigation::View::Detail)
        navigation.view.set(Navigation::View::Overview);
}

void RootLevelComponent::followBank()
{
    // A bank changed behind the settings page leaves the overview hidden until the chain next
    // publishes, so returning early doesn't show the previous chain.
    if (app->navigation().view.value == Navigation::View::Settings)
        overview.setVisible(false);
    // A keyboard choice waits before it loads. If it was made 100 ms ago with a 200 ms delay, it
    // would otherwise still run after the switch, although it was meant for the list just left.
    delayedLoad.cancel();
}

// Makes the overview visible again on a change of the active chain. With no chain to show, its
// visibility is left as it is.
void RootLevelComponent::showOverviewOnceChainPublished()
{
    if (showsChain())
        overview.setVisible(true);
}

// Chooses between the effect's detail and the empty page from the focused node. No focus, a
// pass-through node and an id the chain doesn't know all lead to the empty page.
void RootLevelComponent::followFocusedNode()
{
    auto& chain = app->signalChain();
    const auto& focused = chain.active.value.focusedNodeId;
    if (focused.empty())
    {
        detailSwap.key.set(false);
        return;
    }
    // The lookup reports an unknown id by throwing. That counts as an ordinary state here, so it
    // is logged at debug level and doesn't reach the signal's other handlers.
    try
    {
        const auto& node = chain.active.value.signalChainModel.nodeModelChainer().nodeModelForId(focused);
        detailSwap.key.set(!node.isPassthru());
    }
    catch (const std::exception& error)
    {
        spdlog::debug("Focused node {} is not in the chain: {}", focused, error.what());
        detailSwap.key.set(false);
    }
}

// Sets the detail content before navigating, so the detail page opens on the right side of its
// swap. The slot signals are connected in buildLayout(), before the preset flows exist, hence the
// null check.
void RootLevelComponent::onNodeSelected(const NodeState& slot)
{
    detailSwap.key.set(!slot.isPassthru);
    if (slot.isPassthru)
    {
        // The model chooser or the audition prompt, never the detail view.
        if (presetFlows)
            presetFlows->onEmptySlotClicked(slot);
        return;
    }
    app->navigation().view.set(Navigation::View::Detail);
}

// Returns null when the factory builds nothing for the type, so callers must test the result
// before using it. The manager is still called in that case and receives the callback, but
// dialogShown is emitted only for a real dialog.
std::shared_ptr<DialogComponent> RootLevelComponent::showDialog(int type, DialogOptions& options,
                                                                DialogComponentManager::Callback onResult,
                                                                bool hideBackdropAfter)
{
    auto dialog = dialogFactory.create(type, options);
    if (!dialog)
        spdlog::warn("RootLevelComponent: no dialog of type {} to show", type);
    dialogs.showDialog(dialog, std::move(onResult), hideBackdropAfter);
    if (dialog)
        dialogShown.emit(*dialog);
    return dialog;
}

std::shared_ptr<DialogComponent>
RootLevelComponent::showDialog(int type, DialogComponentManager::Callback onResult, bool hideBackdropAfter)
{
    DialogOptions options;
    return showDialog(type, options, std::move(onResult), hideBackdropAfter);
}

// Takes the progress by value and moves its parts into the options; the answer callback travels
// inside it too.
std::shared_ptr<DialogComponent> RootLevelComponent::showProgress(Progress progress)
{
    DialogOptions options;
    options.body = std::move(progress.status);
    options.detailText = std::move(progress.detailText);
    options.icon = std::move(progress.icon);
    options.buttonText = std::move(progress.buttonText);
    return showDialog(21, options, std::move(progress.onResult));
}

// Short form for plain text: the icon, the button text and the callback keep the defaults of
// Progress.
std::shared_ptr<DialogComponent> RootLevelComponent::showProgress(const std::string& status,
                                                                  const std::string& detailText)
{
    Progress progress;
    progress.status = status;
    progress.detailText = detailText;
    return showProgress(std::move(progress));
}

void RootLevelComponent::showConfirmation(const std::string& text)
{
    DialogOptions options;
    options.body = text;
    showDialog(17, options);
}

// Adds the exception's text below the message: "Load failed" with an error saying "timeout"
// becomes "Load failed", a blank line, then "timeout". A null error leaves the message alone.
void RootLevelComponent::showError(const std::string& title, const std::string& message,
                                   std::exception_ptr error)
{
    DialogOptions options;
    options.heading = title;
    options.body = message;
    if (error)
    {
        // An exception_ptr can't be inspected directly; rethrowing it is the way to get at its
        // text.
        try
        {
            std::rethrow_exception(error);
        }
        catch (const std::exception& failure)
        {
            options.body += "\n\n";
            options.body += failure.what();
        }
        catch (...)
        {
            // Nothing to add for a failure that carries no text.
        }
    }
    // The answer comes after this method has returned, when the view may be gone; the pointer then
    // reads as null. The secondary button opens the support page, and a failure there comes back
    // through this same dialog.
    const juce::Component::SafePointer<RootLevelComponent> self(this);
    showDialog(19, options,
               [self](int result, std::shared_ptr<DialogComponent>)
               {
                   if (result == DialogResult::secondary && self != nullptr)
                       self->openSupportPage();
               });
}

// Only confirm and close have an effect; another result drops both callbacks, so the action that
// asked doesn't go ahead. Either callback may be empty.
void RootLevelComponent::askUnsavedChanges(std::function<void()> onYes, std::function<void()> onNo)
{
    const juce::Component::SafePointer<RootLevelComponent> self(this);
    showDialog(
        5,
        [self, onYes = std::move(onYes), onNo = std::move(onNo)](int result, std::shared_ptr<DialogComponent>)
        {
            if (self == nullptr)
                return;
            if (result == DialogResult::confirm)
            {
                // The save is requested before onYes runs, because onYes may replace the preset
                // being edited. With no connected device the save is skipped and onYes still runs.
                if (const auto device = self->connectedDevice())
                    device->saveCurrentPreset();
                if (onYes)
                    onYes();
            }
            else if (result == DialogResult::close && onNo)
            {
                onNo();
            }
        });
}

// Gives an empty pointer when disconnected or when the device has already gone, so test it before
// use. Holding the result keeps the device alive meanwhile.
std::shared_ptr<interface::SevoDeviceBase> RootLevelComponent::connectedDevice()
{
    // The connection manager always holds a device; it is an amplifier's only while connected.
    if (!app->deviceState().connected.value)
        return {};
    return app->connectionManager().currentDevice().lock();
}

void RootLevelComponent::openSupportPage()
{
    const juce::Component::SafePointer<RootLevelComponent> self(this);
    // The launcher from the dialog sources is preferred; without one, the shared instance is used.
    const auto launcher = dialogSources.urlLauncher();
    WebPageOpener::open(
        WebPageOpener::sitePage(connect::WebPage::support, "Help", dialogSources.supportPageUrl()),
        [self](const std::string& heading, const std::string& message)
        {
            if (self != nullptr)
                self->showError(heading, message);
        },
        launcher ? *launcher : UrlLauncher::instance());
}

void RootLevelComponent::connectWebPageNotices()
{
    // A page that cannot be opened is told in the notice dialog; a failing opener tells it later,
    // when the view may be gone.
    const juce::Component::SafePointer<RootLevelComponent> self(this);
    const auto notify = [self](const std::string& heading, const std::string& message)
    {
        if (self != nullptr)
            self->showError(heading, message);
    };
    // The dialogs get the notifier as a callback, while the settings and missing-amplifier pages
    // report through signals. All three end in the same error dialog.
    dialogSources.setWebPageNotice(notify);
    connections.emplace_back(settingsPanel.webPageNotice.connect(notify));
    connections.emplace_back(noAmp.webPageNotice.connect(notify));
}

// Also called directly when the view changes or the help unfolds, as neither changes the
// component's size.
void RootLevelComponent::resized()
{
    const auto bounds = getLocalBounds();
    menuBar.getComponent().setBounds(0, 0, getWidth(), menuBarHeight);
    // The trim is capped at the current height, so a view shorter than the menu bar leaves an
    // empty area and not a negative one.
    const auto remaining = bounds.withTrimmedTop(juce::jmin(getHeight(), menuBarHeight));

    const bool detail = app->navigation().view.value == Navigation::View::Detail;
    juce::Component& shown = detail ? static_cast<juce::Component&>(detailPage) : mainLayout;
    juce::Component& hidden = detail ? static_cast<juce::Component&>(mainLayout) : detailPage;
    shown.setBounds(remaining);
    shown.setVisible(true);
    hidden.setVisible(false);

    // The help view keeps its full height and only its top moves; when folded, the rest runs off
    // the lower edge. With a height of 800, a header of 40 and a panel of 200, the top is 760
    // folded and 600 unfolded.
    const int helpTop = getHeight() - (infoView.unfolded.value ? helpPanelHeight : helpHeaderHeight);
    infoView.setBounds(0, helpTop, browserWidth, helpPanelHeight);

    // Covers the menu bar as well, and is raised last so that it lies above the pages. The false
    // keeps it from taking keyboard focus.
    auto& backdrop = dialogs.getBackdrop();
    backdrop.setBounds(bounds);
    backdrop.toFront(false);
}

// Popup menus are not the dialog manager's, so they are closed separately, even when the mask
// matches no dialog.
void RootLevelComponent::dismissDialogsFor(int mask)
{
    juce::PopupMenu::dismissAllActiveMenus();
    dialogs.dismissIfFlagged(mask);
}

void RootLevelComponent::dismissDialog()
{
    juce::PopupMenu::dismissAllActiveMenus();
    dialogs.dismiss();
}

// Called by the drag container this view also is; the preset flows learn of the start and end of a
// drag through the signal passed in their Host.
void RootLevelComponent::dragOperationStarted(const juce::DragAndDropTarget::SourceDetails&)
{
    dragStateChanged.emit(true);
}

void RootLevelComponent::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails&)
{
    dragStateChanged.emit(false);
}

void RootLevelComponent::connectPresetFlows()
{
    // Host is filled by position, so these entries must keep the order of its declaration. Its
    // references and lambdas point into this view, so the flows must not outlive it.
    presetFlows = std::make_unique<PresetActionFlows>(
        *app,
        PresetActionFlows::Host{
            dialogs,
            [this](int type, DialogOptions& options, DialogComponentManager::Callback onResult, bool hide)
            { return showDialog(type, options, std::move(onResult), hide); },
            [this] { dismissDialog(); },
            [this](int mask) { dismissDialogsFor(mask); },
            [this](std::function<void()> onYes, std::function<void()> onNo)
            { askUnsavedChanges(std::move(onYes), std::move(onNo)); },
            [this](std::function<void()> load, int milliseconds)
            { delayedLoad.execute(std::move(load), milliseconds); },
            [this] { delayedLoad.cancel(); },
            presetNavBar.getPresetList(),
            *this,
            dragStateChanged,
            effectDetail.blockedClick,
        });
    // The button handlers keep this reference, so replacing presetFlows later would mean assigning
    // them again.
    auto& flows = *presetFlows;
    presetNavBar.getHeader().getNewPresetButton().onClick = [&flows]
    {
        flows.newPreset();
    };
    for (auto* header : {&detailHeader, &overviewHeader})
    {
        // These are references to the header's own buttons, so the handlers can capture them by
        // reference and stay valid after the loop ends.
        auto& save = header->saveButton;
        auto& more = header->moreOptionsButton;
        save.onClick = [&flows, &save]
        {
            flows.onSaveButton(save);
        };
        more.onClick = [&flows, &more]
        {
            flows.showPresetMenu(more);
        };
    }
}

} // namespace kvex::sevo::ui
