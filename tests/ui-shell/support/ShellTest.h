#pragma once

#include "app-support/AnalyticsRecorder.h"
#include "common/LogCapture.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "application/assets/AssetCatalog.h"
#include "application/model/DeviceState.h"
#include "application/model/Navigation.h"
#include "application/model/PresetBankModel.h"
#include "application/model/SignalChain.h"
#include "application/ui/shell/DeviceListViewModel.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvex::test
{

// A test on the message thread with the browser's models: the simulated USB monitor behind the
// connection state, the analytics recorder behind the usage events. No amplifier is attached until
// `attach` plugs one in.
class ShellTest : public testing::Test
{
protected:
    ShellTest();
    ~ShellTest() override;

    static bool pumpUntil(const std::function<bool()>& condition);
    // Runs the message loop until everything posted so far has run.
    static void drain();
    static std::vector<std::map<std::string, std::string>> tracked(const std::string& name);

    // Plugs in an amplifier whose slots are named "SLOT n" (0-based) and waits until it is
    // connected with its 60 presets in both the mirror and the amplifier's list.
    void attach(std::shared_ptr<ampsim::SimAmplifier> amplifier = namedAmplifier());
    void detach();
    static std::shared_ptr<ampsim::SimAmplifier> namedAmplifier();
    // The amplifier list's and the factory list's models.
    sevo::ui::PresetListViewModel& ampList() { return list.presetListViewModel(0); }
    sevo::ui::PresetListViewModel& factoryList() { return list.presetListViewModel(1); }
    // The user picks a bank row, as the list box reports it.
    void clickBank(int row);

    // First: it points the analytics client at the recorder before anything uses it.
    AnalyticsRecorder& recorder = AnalyticsRecorder::instance();
    bool monitorInstalled = installMonitor();
    std::optional<ampsim::ScopedAttachment<ampsim::SimAmplifier>> amp;
    sevo::interface::SevoDeviceConnectionManager manager;
    sevo::ui::DeviceState state{manager};
    sevo::ui::AssetCatalog assets;
    sevo::ui::Navigation navigation;
    sevo::ui::SignalChain chain{manager, state};
    sevo::ui::PresetBankModel bank{manager};
    sevo::ui::DeviceListViewModel list{manager, state, chain, bank, assets};

private:
    static bool installMonitor();
};

} // namespace kvex::test
