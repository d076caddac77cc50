#include "application/root/App.h"

#include "application/support/AppInfo.h"
#include "connect-client/analytics/Analytics.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"
#include "sevo-sdk/model/PresetListModel.h"
#include "sevo-sdk/util/Logging.h"

#include <atomic>
#include <exception>
#include <future>
#include <memory>

namespace kvex::sevo::ui
{

namespace
{

// Fulfilled by the first empty preset list the device model publishes (it empties its list when it
// takes in a disconnection); later lists are ignored.
struct DisconnectionWait
{
    std::promise<int> promise;
    std::atomic<bool> fulfilled{false};

    void onPresetList(const model::PublishedPresetList& list)
    {
        if ((!list || list->size() == 0) && !fulfilled.exchange(true))
            promise.set_value(0);
    }
};

// What the signal chain reads of the connection state.
SignalChain::ConnectionFacts chainFacts(DeviceState& state)
{
    return {state.connected, [&state]
            {
                return static_cast<std::int32_t>(state.deviceFamily.value);
            }};
}

} // namespace

App::App()
    : deviceState_(connectionManager_)
    , diriExtensionManager_(assetCatalog_,
                            [this] { return static_cast<int>(deviceState_.deviceFamily.value); })
    , firmware_(AppInfo::versionString(), deviceState_, connectionManager_, corvaneConnect_)
    , powerManagement_(deviceState_)
    , signalChain_(connectionManager_, chainFacts(deviceState_))
    , presetBankModel_(connectionManager_)
    , deviceListViewModel_(connectionManager_, deviceState_, signalChain_, presetBankModel_, assetCatalog_)
    , presetClipboard_(connectionManager_, deviceState_, deviceListViewModel_, presetBankModel_, signalChain_)
    , backupController_(deviceState_, connectionManager_, corvaneConnect_)
    , restoreController_(deviceState_, connectionManager_, corvaneConnect_)
    , settings_(connectionManager_, presetBankModel_)
{
    // Not kept: the slot lives as long as the power notifications do, which this object owns.
    powerManagement_.resumed.connect([this] { onResumed(); });
    analytics::client().track("App Launched", {{"app_version", AppInfo::buildString()}}, false, true);
}

App::~App()
{
    try
    {
        analytics::client().track("App Quit", {}, true);
    }
    catch (const std::exception& e)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::App::~App", "Analytics exception on quit {}", e.what());
    }
    disconnectOnQuit();
}

void App::disconnectOnQuit()
{
    if (!connectionManager_.isConnected())
        return;
    // During the initial synchronisation the device is still busy; give its model the time to take
    // the disconnection in before everything below it goes.
    if (deviceState_.synchronising.value)
        awaitDisconnection();
    else
        connectionManager_.disconnect();
}

void App::awaitDisconnection()
{
    const auto device = connectionManager_.currentDevice().lock();
    if (!device)
        return;
    auto wait = std::make_shared<DisconnectionWait>();
    auto future = wait->promise.get_future();
    auto& observable = device->modelObservable();
    {
        // The wait is its own subscription owner; the guard ends its subscription before it goes.
        const model::ObservableListenerGuard guard(observable, wait.get());
        // Replays the latest list at once: an already empty list fulfils the wait right here.
        observable.subscribePresetList(wait.get(), [wait](const model::PublishedPresetList& list)
                                       { wait->onPresetList(list); });
        connectionManager_.disconnect();
        if (future.wait_for(disconnectWait) == std::future_status::timeout)
        {
            analytics::client().track("Error - Disconnect on Quit", {});
            SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::App::~App",
                     "Failed to wait for disconnection on quit!");
        }
    }
}

bool App::rescan()
{
    if (firmware_.checkAudioDevices())
        return true;
    if (firmware_.requestUpdate())
        return true;
    return deviceState_.connect();
}

void App::onResumed()
{
    analytics::client().track("App Resumed", {});
    SEVO_LOG(spdlog::level::debug, "kvex::sevo::ui::App::onResumed", "host resumed from suspended state");
    deviceState_.resync();
}

} // namespace kvex::sevo::ui
