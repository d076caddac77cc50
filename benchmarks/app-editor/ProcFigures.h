#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace kvex::sevo::measure
{

// What /proc says of one thread: its name, the CPU time it used (clock ticks) and its context
// switches. A voluntary switch is the thread going to sleep, so each one stands for one wake-up.
struct ThreadSample
{
    std::string name;
    long cpuTicks = 0;
    long voluntarySwitches = 0;
    long involuntarySwitches = 0;
};

// Every thread of the process now, by thread id; empty once the process has gone.
std::map<pid_t, ThreadSample> sampleThreads(pid_t pid);

// A figure of /proc/<pid>/status in kB ("VmRSS", "VmHWM"); 0 when absent.
long statusKilobytes(pid_t pid, const std::string& key);

// The three load averages of /proc/loadavg, as the file writes them.
std::string loadAverage();

// Prints the CPU share of one core and the wake-ups a second between two samples taken `seconds`
// apart, in all and per thread (threads that came and went in between count from nothing).
void printIdleFigures(const std::string& caption, const std::map<pid_t, ThreadSample>& before,
                      const std::map<pid_t, ThreadSample>& after, double seconds);

} // namespace kvex::sevo::measure
