// A measuring program rather than a benchmark: the connection manager connects to the simulated
// amplifier (one report per 1 ms frame each way) and synchronises, then the link is left alone for a
// while (10 s, or the seconds given as the first argument). Prints the process's voluntary context
// switches per second over that time, summed over every thread and for the busiest one (the other
// threads sleep on condition variables, so these are the receive thread's wake-ups), the host reads
// that sat out their read time-out, and the heartbeats the amplifier saw.
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace kvex::sevo;

namespace
{

struct Switches
{
    long long total = 0;
    long long busiest = 0;
};

long long voluntarySwitches(const std::filesystem::path& status)
{
    std::ifstream in(status);
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(in, line);)
    {
        if (line.compare(0, key.size(), key) == 0)
        {
            return std::atoll(line.c_str() + key.size());
        }
    }
    return 0;
}

// Per thread id, so that the busiest thread is the same one at both readings.
std::vector<std::pair<std::string, long long>> readSwitches()
{
    std::vector<std::pair<std::string, long long>> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        threads.emplace_back(task.path().filename().string(), voluntarySwitches(task.path() / "status"));
    }
    return threads;
}

Switches difference(const std::vector<std::pair<std::string, long long>>& before,
                    const std::vector<std::pair<std::string, long long>>& after)
{
    Switches result;
    for (const auto& [id, count] : after)
    {
        const auto earlier =
            std::find_if(before.begin(), before.end(), [&](const auto& t) { return t.first == id; });
        const long long delta = count - (earlier == before.end() ? 0 : earlier->second);
        result.total += delta;
        result.busiest = std::max(result.busiest, delta);
    }
    return result;
}

bool synchronised(const kvex::ampsim::SimAmplifier& amp)
{
    const auto history = amp.modalHistory();
    return std::find(history.begin(), history.end(), SYNC_END) != history.end() &&
           amp.pendingInputReports() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    kvex::ampsim::ScopedAttachment<kvex::ampsim::SimAmplifier> amp(
        std::make_shared<kvex::ampsim::SimAmplifier>());
    amp->setFramePaced(true);
    interface::SevoDeviceConnectionManager manager;
    manager.connect(interface::DeviceInfo{7, "Kestrin QZ Compact", 0x37});
    if (!manager.isConnected())
    {
        std::fprintf(stderr, "could not open the simulated amplifier\n");
        return 1;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!synchronised(*amp))
    {
        if (std::chrono::steady_clock::now() > giveUp)
        {
            std::fprintf(stderr, "the synchronisation did not end\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Whatever follows the sync (the model applying its answers) is over before the count starts.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    const auto waitedBefore = amp->waitedReads();
    const auto heartbeatsBefore = amp->heartbeatCount();
    const auto before = readSwitches();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto switches = difference(before, readSwitches());
    const auto waited = amp->waitedReads() - waitedBefore;
    const auto heartbeats = amp->heartbeatCount() - heartbeatsBefore;

    std::printf("idle %d s after the sync: %.1f voluntary switches/s in all threads, %.1f/s in the busiest; "
                "%.1f host reads/s sat out their time-out; %zu heartbeats\n",
                seconds, static_cast<double>(switches.total) / seconds,
                static_cast<double>(switches.busiest) / seconds, static_cast<double>(waited) / seconds,
                heartbeats);
    manager.disconnect();
    return 0;
}
