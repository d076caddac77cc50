/*
 * Reads a process's per-thread CPU time and context switches from /proc and turns two such samples
 * into rates. The kernel's counters run from each thread's start, so a single sample says little
 * and the printing works on differences. Threads can end while they are being read, so a missing
 * file or field gives an empty string or 0 rather than an error.
 */
#include "ProcFigures.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace kvex::sevo::measure
{
namespace
{

// A file that can't be opened gives an empty string, from which cpuTicksOf in turn makes 0.
std::string readFirstLine(const std::string& path)
{
    std::ifstream stream(path);
    std::string line;
    std::getline(stream, line);
    return line;
}

// The key must stand at the line's start and be followed by a colon, so "voluntary_ctxt_switches"
// does not match the "nonvoluntary_ctxt_switches" line. strtol skips the blanks and stops at the
// unit: "VmRSS:   5120 kB" gives 5120.
long statusField(const std::string& path, const std::string& key)
{
    std::ifstream stream(path);
    std::string line;
    const auto prefix = key + ":";
    while (std::getline(stream, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return 0;
}

// utime and stime of a stat line; the name in parentheses may hold blanks, so fields are counted
// from its closing parenthesis (the state is field 3, utime 14, stime 15).
long cpuTicksOf(const std::string& statLine)
{
    // Searches from the end because the name may itself contain a closing parenthesis, as in "42
    // (a) b) S 1".
    const auto close = statLine.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(statLine.substr(close + 1));
    std::string field;
    long ticks = 0;
    // The first word after the parenthesis is field 3, hence the start value. With 120 in field 14
    // and 30 in field 15 the result is 150.
    for (int number = 3; fields >> field && number <= 15; ++number)
        if (number == 14 || number == 15)
            ticks += std::strtol(field.c_str(), nullptr, 10);
    return ticks;
}

// The order of these fields matters: printIdleFigures fills them by position.
struct ThreadDelta
{
    pid_t tid = 0;
    std::string name;
    long ticks = 0;
    long wakeUps = 0;
    long preemptions = 0;
};

} // namespace

std::map<pid_t, ThreadSample> sampleThreads(pid_t pid)
{
    std::map<pid_t, ThreadSample> samples;
    const auto taskFolder = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(taskFolder.c_str());
    if (folder == nullptr)
        return samples;
    while (const dirent* entry = readdir(folder))
    {
        const pid_t tid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        // Skips "." and "..", which strtol turns into 0.
        if (tid <= 0)
            continue;
        const auto base = taskFolder + "/" + entry->d_name;
        ThreadSample sample;
        sample.name = readFirstLine(base + "/comm");
        sample.cpuTicks = cpuTicksOf(readFirstLine(base + "/stat"));
        sample.voluntarySwitches = statusField(base + "/status", "voluntary_ctxt_switches");
        sample.involuntarySwitches = statusField(base + "/status", "nonvoluntary_ctxt_switches");
        samples[tid] = sample;
    }
    closedir(folder);
    return samples;
}

long statusKilobytes(pid_t pid, const std::string& key)
{
    return statusField("/proc/" + std::to_string(pid) + "/status", key);
}

std::string loadAverage()
{
    std::istringstream line(readFirstLine("/proc/loadavg"));
    std::string one;
    std::string five;
    std::string fifteen;
    line >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void printIdleFigures(const std::string& caption, const std::map<pid_t, ThreadSample>& before,
                      const std::map<pid_t, ThreadSample>& after, double seconds)
{
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::vector<ThreadDelta> deltas;
    ThreadDelta total;
    // Goes by the later sample, so a thread found only in the earlier one adds nothing to the
    // totals.
    for (const auto& [tid, now] : after)
    {
        const auto earlier = before.find(tid);
        // A thread that is new since the first sample is measured against zeros, so its whole life
        // so far counts.
        const ThreadSample start = earlier != before.end() ? earlier->second : ThreadSample{};
        ThreadDelta delta{tid, now.name, now.cpuTicks - start.cpuTicks,
                          now.voluntarySwitches - start.voluntarySwitches,
                          now.involuntarySwitches - start.involuntarySwitches};
        total.ticks += delta.ticks;
        total.wakeUps += delta.wakeUps;
        total.preemptions += delta.preemptions;
        deltas.push_back(delta);
    }
    const auto percent = [&](long ticks)
    {
        // With 100 ticks a second, 300 ticks over 60 s are 3 s of CPU time, or 5 %. Threads on
        // several cores can bring the total above 100 %. The seconds must not be 0.
        return 100.0 * static_cast<double>(ticks) / ticksPerSecond / seconds;
    };
    const auto perSecond = [&](long count)
    {
        return static_cast<double>(count) / seconds;
    };
    std::printf("%s: %.1f s, CPU %.2f %% of one core, %.0f wake-ups/s (voluntary switches), %.1f "
                "preemptions/s, %zu threads\n",
                caption.c_str(), seconds, percent(total.ticks), perSecond(total.wakeUps),
                perSecond(total.preemptions), after.size());
    std::sort(deltas.begin(), deltas.end(),
              [](const ThreadDelta& a, const ThreadDelta& b) { return a.wakeUps > b.wakeUps; });
    // Threads that neither woke nor used a tick are left out of the list, though the thread count
    // above includes them.
    for (const auto& delta : deltas)
        if (delta.wakeUps > 0 || delta.ticks > 0)
            std::printf("    %7d %-16s CPU %6.2f %%  %8.1f wake-ups/s  %6.1f preemptions/s\n", delta.tid,
                        delta.name.c_str(), percent(delta.ticks), perSecond(delta.wakeUps),
                        perSecond(delta.preemptions));
}

} // namespace kvex::sevo::measure
