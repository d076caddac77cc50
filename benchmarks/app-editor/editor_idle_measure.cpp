// What an editor left alone costs: the test editor (release build) connected to a simulated
// amplifier paced at one report per 1 ms frame and synchronised, or with no amplifier, the pointer
// resting over its window; after a settling time it is left alone and its CPU time and context
// switches are read from /proc before and after, in all and per thread. Not run by CI.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/benchmarks/app-editor/editor_idle_measure
//       [--no-amplifier] [--seconds 60] [--runs 1]
//
// SEVO_SIM_EDITOR names another test editor than the build's.
#include "MeasuredEditor.h"
#include "ProcFigures.h"

#include "support/DumpTree.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace kvex::sevo;

// Long enough for what follows a start or a sync (decoding ahead, notices that go by themselves).
constexpr auto settling = std::chrono::seconds(5);

struct Options
{
    bool amplifier = true;
    int seconds = 60;
    int runs = 1;
};

Options parse(int argc, char* argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--no-amplifier")
            options.amplifier = false;
        else if (argument == "--seconds" && i + 1 < argc)
            options.seconds = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--runs" && i + 1 < argc)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else
        {
            std::fprintf(stderr, "usage: %s [--no-amplifier] [--seconds N] [--runs N]\n", argv[0]);
            std::exit(2);
        }
    }
    return options;
}

bool measureOnce(const Options& options, int run)
{
    const std::vector<std::string> devices =
        options.amplifier ? std::vector<std::string>{"0x37:factory"} : std::vector<std::string>{};
    measure::MeasuredEditor editor(devices);
    if (!editor.waitUntilReady())
    {
        std::fprintf(stderr, "run %d: the editor never became ready\n", run);
        return false;
    }
    const auto dump = editor.dump();
    const auto middle =
        e2e::findShowing(dump["window"], options.amplifier ? "SignalChain" : "NoAmpContainer");
    if (!middle.empty())
        measure::parkPointerOver(middle.front());
    std::this_thread::sleep_for(settling);

    const auto loadBefore = measure::loadAverage();
    const auto before = measure::sampleThreads(editor.pid());
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
    const auto after = measure::sampleThreads(editor.pid());
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const std::string caption =
        "run " + std::to_string(run) + (options.amplifier ? ", connected (paced)" : ", no amplifier");
    measure::printIdleFigures(caption, before, after, elapsed);
    std::printf("    load average before %s, after %s\n", loadBefore.c_str(), measure::loadAverage().c_str());
    std::fflush(stdout);
    return editor.run().quit() == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const auto options = parse(argc, argv);
    bool allWell = true;
    for (int run = 1; run <= options.runs; ++run)
        allWell = measureOnce(options, run) && allWell;
    return allWell ? 0 : 1;
}
