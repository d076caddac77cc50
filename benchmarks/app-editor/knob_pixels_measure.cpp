// Input to pixels for a knob step, as a user sees it: the test editor (release build) connected to a
// simulated amplifier paced at one report per 1 ms frame, the amplifier's face open in the detail
// view and the pointer resting on its first knob. Each step is one wheel notch sent through XTest,
// alternately up and down; the time runs from sending it to the first damage the X server reports
// on the editor's window (XDamage), anywhere and inside the knob, and to damage inside the chain's
// small knob of the same parameter. Steps are spaced apart so that each starts on a quiet window.
// Prints the median, p90, p95 and worst, and how many steps took longer than one 60 Hz frame. Not
// run by CI.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/benchmarks/app-editor/knob_pixels_measure [steps]
//
// SEVO_SIM_EDITOR names another test editor than the build's.
#include "MeasuredEditor.h"
#include "ProcFigures.h"

#include "support/DumpTree.h"
#include "support/EditorRun.h"
#include "support/FlowActions.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace kvex::sevo;
using Clock = std::chrono::steady_clock;

constexpr double frameMs = 1000.0 / 60.0;
constexpr auto stepLimit = std::chrono::milliseconds(500);
constexpr auto betweenSteps = std::chrono::milliseconds(80);

struct Area
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool meets(const XRectangle& r) const
    {
        return r.x < x + width && x < r.x + r.width && r.y < y + height && y < r.y + r.height;
    }
};

// What the X server reported after one step, in milliseconds from the input (absent: nothing came).
struct StepTimes
{
    std::optional<double> window;
    std::optional<double> knob;
    std::optional<double> smallKnob;
};

class DamageWatch
{
public:
    DamageWatch(Display* display, Window window)
        : display_(display)
    {
        int errorBase = 0;
        if (!XDamageQueryExtension(display_, &eventBase_, &errorBase))
            throw std::runtime_error("the display has no DAMAGE extension");
        damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
        XSync(display_, False);
    }
    // The damage object goes with the connection: destroying it here could find it gone with its
    // window already.
    ~DamageWatch() = default;
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    void drain()
    {
        XSync(display_, False);
        while (XPending(display_) > 0)
        {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

    // Waits for damage after `sent` until the knob and the small knob have both been damaged or the
    // limit passed.
    StepTimes collect(Clock::time_point sent, const Area& knob, const Area& smallKnob)
    {
        StepTimes times;
        const auto since = [sent]
        {
            return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        };
        while (!(times.knob && times.smallKnob))
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(sent + stepLimit - Clock::now());
            if (left.count() <= 0)
                break;
            if (XPending(display_) == 0)
            {
                pollfd connection{ConnectionNumber(display_), POLLIN, 0};
                poll(&connection, 1, static_cast<int>(left.count()));
                if (XPending(display_) == 0)
                    continue;
            }
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != eventBase_ + XDamageNotify)
                continue;
            const auto& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
            const double now = since();
            if (!times.window)
                times.window = now;
            if (!times.knob && knob.meets(area))
                times.knob = now;
            if (!times.smallKnob && smallKnob.meets(area))
                times.smallKnob = now;
        }
        return times;
    }

private:
    Display* display_;
    int eventBase_ = 0;
    Damage damage_ = 0;
};

void printFigures(const std::string& caption, std::vector<double> values, std::size_t steps)
{
    if (values.empty())
    {
        std::printf("%-26s no damage seen in %zu steps\n", caption.c_str(), steps);
        return;
    }
    std::sort(values.begin(), values.end());
    const auto at = [&](double share)
    {
        return values[std::min(values.size() - 1,
                               static_cast<std::size_t>(share * static_cast<double>(values.size())))];
    };
    const auto median = values.size() % 2 == 1
                            ? values[values.size() / 2]
                            : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2.0;
    const auto late = std::count_if(values.begin(), values.end(), [](double v) { return v > frameMs; });
    std::printf("%-26s median %5.1f ms, p90 %5.1f ms, p95 %5.1f ms, worst %5.1f ms; %ld of %zu over one "
                "60 Hz frame (%zu steps without)\n",
                caption.c_str(), median, at(0.90), at(0.95), values.back(), static_cast<long>(late),
                values.size(), steps - values.size());
}

// The knobs (the only components with a parameter) of the tree, of one parameter when given.
std::vector<e2e::DumpedComponent> knobsOf(const nlohmann::json& tree, const std::string& parameter = {})
{
    std::vector<e2e::DumpedComponent> knobs;
    for (const auto& found : e2e::findShowing(tree, "Knob", parameter))
        if (!found.parameter.empty())
            knobs.push_back(found);
    return knobs;
}

std::optional<e2e::DumpedComponent> largestKnob(const nlohmann::json& tree, const std::string& parameter = {})
{
    std::optional<e2e::DumpedComponent> largest;
    for (const auto& knob : knobsOf(tree, parameter))
        if (!largest || knob.width > largest->width)
            largest = knob;
    return largest;
}

std::optional<e2e::DumpedComponent> smallestKnob(const nlohmann::json& tree, const std::string& parameter)
{
    std::optional<e2e::DumpedComponent> smallest;
    for (const auto& knob : knobsOf(tree, parameter))
        if (!smallest || knob.width < smallest->width)
            smallest = knob;
    return smallest;
}

// The detail view's knob once two dumps in a row place it alike.
std::optional<e2e::DumpedComponent> steadyDetailKnob(measure::MeasuredEditor& editor)
{
    std::optional<e2e::DumpedComponent> previous;
    std::optional<e2e::DumpedComponent> steady;
    editor.run().waitForDump(
        [&](const nlohmann::json& dump)
        {
            const auto details = e2e::findShowing(
                dump.value("window", nlohmann::json::object()),
                [](const nlohmann::json& node) {
                    return node.value("class", std::string()).find("EffectDetailContainer") !=
                           std::string::npos;
                });
            const auto knob = details.empty() ? std::nullopt : largestKnob(details.front());
            if (knob && previous && previous->x == knob->x && previous->y == knob->y &&
                previous->width == knob->width)
                steady = knob;
            previous = knob;
            return steady.has_value();
        });
    return steady;
}

Area inWindow(const e2e::DumpedComponent& component, int windowX, int windowY)
{
    return {component.x - windowX, component.y - windowY, component.width, component.height};
}

// The largest viewable of the windows named as the editor's (the program has hidden ones too).
Window mainWindow(Display* display, const std::vector<std::string>& ids)
{
    Window best = 0;
    long bestArea = 0;
    for (const auto& id : ids)
    {
        const auto window = static_cast<Window>(std::stoul(id));
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        const long area = static_cast<long>(attributes.width) * attributes.height;
        if (area > bestArea)
        {
            best = window;
            bestArea = area;
        }
    }
    return best;
}

struct Figures
{
    std::vector<double> toWindow;
    std::vector<double> toKnob;
    std::vector<double> toSmallKnob;
};

// The pointer on the knob, then the steps, each timed to its damage.
Figures stepTheKnob(Display* display, Window window, const e2e::DumpedComponent& knob, const Area& knobArea,
                    const Area& smallArea, int steps)
{
    Figures figures;
    DamageWatch damage(display, window);
    XTestFakeMotionEvent(display, -1, knob.centreX(), knob.centreY(), CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (int step = 0; step < steps; ++step)
    {
        damage.drain();
        // Up first, then down: the knob goes back and forth between two positions.
        const unsigned button = step % 2 == 0 ? 4 : 5;
        const auto sent = Clock::now();
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XFlush(display);
        const auto times = damage.collect(sent, knobArea, smallArea);
        if (times.window)
            figures.toWindow.push_back(*times.window);
        if (times.knob)
            figures.toKnob.push_back(*times.knob);
        if (times.smallKnob)
            figures.toSmallKnob.push_back(*times.smallKnob);
        std::this_thread::sleep_for(betweenSteps);
    }
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    measure::MeasuredEditor editor({"0x37:factory"});
    if (!editor.waitUntilReady())
    {
        std::fprintf(stderr, "the editor never became ready\n");
        return 1;
    }
    const auto amp = editor.waitForSteady("EffectSkeuoComponent", "amp");
    if (!amp)
    {
        std::fprintf(stderr, "no amplifier picture\n");
        return 1;
    }
    e2e::clickPoint(amp->centreX(), amp->y + 6);
    const auto knob = steadyDetailKnob(editor);
    const auto small = knob ? smallestKnob(editor.dump()["window"], knob->parameter) : std::nullopt;
    const auto windows = e2e::windowsNamed("Corvane Sevo");
    if (!knob || !small || windows.empty())
    {
        std::fprintf(stderr, "no detail knob, no small knob of it or no window\n");
        return 1;
    }

    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    int ignored = 0;
    if (!display || !XTestQueryExtension(display.get(), &ignored, &ignored, &ignored, &ignored))
    {
        std::fprintf(stderr, "no display with the XTEST extension\n");
        return 1;
    }
    const auto window = mainWindow(display.get(), windows);
    if (window == 0)
    {
        std::fprintf(stderr, "the editor's window is not viewable\n");
        return 1;
    }
    int windowX = 0;
    int windowY = 0;
    Window child = 0;
    XTranslateCoordinates(display.get(), window, DefaultRootWindow(display.get()), 0, 0, &windowX, &windowY,
                          &child);
    const Area knobArea = inWindow(*knob, windowX, windowY);
    const Area smallArea = inWindow(*small, windowX, windowY);
    std::printf("knob \"%s\": %d x %d at (%d, %d) in the window; its small knob %d x %d at (%d, %d)\n",
                knob->parameter.c_str(), knob->width, knob->height, knobArea.x, knobArea.y, small->width,
                small->height, smallArea.x, smallArea.y);

    const auto loadBefore = measure::loadAverage();
    const auto times = stepTheKnob(display.get(), window, *knob, knobArea, smallArea, steps);
    const auto stepCount = static_cast<std::size_t>(steps);
    printFigures("to the window's first damage", times.toWindow, stepCount);
    printFigures("to the knob's pixels", times.toKnob, stepCount);
    printFigures("to the small knob's pixels", times.toSmallKnob, stepCount);
    std::printf("load average before %s, after %s\n", loadBefore.c_str(), measure::loadAverage().c_str());
    return editor.run().quit() == 0 ? 0 : 1;
}
