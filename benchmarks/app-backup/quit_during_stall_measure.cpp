// How long quitting takes while a backup's upload stalls: the backup and restore controllers are
// destroyed (as the application does at quit) while the product API has taken the upload and
// answers nothing; the HTTP time-out alone would hold the quit for 30 seconds.
// Run: quit_during_stall_measure [rounds]

#include "application/model/BackupController.h"
#include "application/model/CorvaneConnect.h"
#include "application/model/DeviceState.h"
#include "application/model/RestoreController.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "app-support/SimulatedUsbMonitor.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "support/FakeAccountService.h"
#include "support/StallingServer.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace kvex;
using Clock = std::chrono::steady_clock;

// Runs the message loop until the condition holds; false when it never did within a minute.
bool pumpUntil(const std::function<bool()>& condition)
{
    const auto giveUp = Clock::now() + std::chrono::minutes(1);
    while (!condition())
    {
        if (Clock::now() > giveUp)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

// One quit during a stalled upload; its length in seconds, or a negative value when the setup failed.
double quitDuringStalledUpload()
{
    test::FakeAccountService service;
    test::StallingServer stalling(test::StallingServer::Mode::silent);
    auto settings = service.settings();
    for (int environment = 0; environment < connect::ServiceSettings::environmentCount; ++environment)
        settings.environment(environment).productApiBase = stalling.baseUri();
    ampsim::ScopedAttachment<ampsim::SimAmplifier> amp(std::make_shared<ampsim::SimAmplifier>(0x37));

    auto manager = std::make_unique<sevo::interface::SevoDeviceConnectionManager>();
    auto corvane = std::make_unique<sevo::ui::CorvaneConnect>(
        sevo::ui::CorvaneConnect::Dependencies{settings, "com.corvane.sevo.quit-measure", nullptr});
    auto deviceState = std::make_unique<sevo::ui::DeviceState>(*manager);
    auto backup = std::make_unique<sevo::ui::BackupController>(*deviceState, *manager, *corvane);
    auto restore = std::make_unique<sevo::ui::RestoreController>(*deviceState, *manager, *corvane);
    const auto signedIn = service.signIn(corvane->accountClient());
    corvane->setUser(sevo::ui::CorvaneConnect::User{true, signedIn.info});
    deviceState->refresh();
    if (!pumpUntil([&] { return deviceState->connected.value && !deviceState->synchronising.value; }))
        return -1;
    backup->startBackup("stalled");
    if (!pumpUntil([&] { return stalling.stalled(); }))
        return -1;

    const auto start = Clock::now();
    restore.reset();
    backup.reset();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    deviceState.reset();
    corvane.reset();
    manager.reset();
    return elapsed;
}
} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const juce::ScopedJuceInitialiser_GUI juce;
    sevo::ui::DeviceState::setUsbMonitorFactory([] { return std::make_unique<test::SimulatedUsbMonitor>(); });
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round)
    {
        const double elapsed = quitDuringStalledUpload();
        if (elapsed < 0)
        {
            std::fprintf(stderr, "round %d: the stalled upload could not be set up\n", round + 1);
            return 1;
        }
        times.push_back(elapsed);
        std::printf("round %d: quit took %.3f s\n", round + 1, elapsed);
    }
    std::sort(times.begin(), times.end());
    std::printf("quit during a stalled upload: median %.3f s, worst %.3f s over %d rounds\n",
                times[times.size() / 2], times.back(), rounds);
    return 0;
}
