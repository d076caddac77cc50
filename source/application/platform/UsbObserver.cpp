/*
 * Turns monitor notifications into arrived and removed signals for the watched vendors. The device
 * path is reduced to an id; a removal is emitted at once, while an arrival waits in pendingId_
 * until the timer fires. A scan posted to the message loop by the constructor reports devices that
 * were attached before. impl emits through references to the signals of its UsbObserver, which are
 * declared before impl_ and therefore outlive it.
 */
#include "application/platform/UsbObserver.h"

#include "application/platform/IUsbDeviceMonitor.h"
#include "application/platform/JuceTimer.h"
#include "application/platform/UdevUsbMonitor.h"
#include "hid-host/HidApiLifetime.h"

#include <hidapi.h>
#include <juce_events/juce_events.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>

namespace kvex
{

namespace
{

constexpr unsigned usbBus = 0x0003;

template <typename... Args>
void logAt(spdlog::level::level_enum level, const char* function, spdlog::format_string_t<Args...> format,
           Args&&... args)
{
    spdlog::default_logger_raw()->log(spdlog::source_loc{__FILE__, __LINE__, function}, level, format,
                                      std::forward<Args>(args)...);
}

// A failed start is only logged. The arrival then stays pending until a later notification
// restarts the timer or an arrival with another id pushes it out.
void startTimer(util::ITimer& timer, util::ITimer::Callback onTick)
{
    if (!timer.start(UsbObserver::debounceInterval, std::move(onTick)))
        logAt(spdlog::level::err, "kvex::{anonymous}::startTimer", "Unable to start timer");
}

// Parses one path component of the form "BBBB:VVVV:PPPP.NNNN" (bus, vendor, product, instance).
bool parseHidComponent(const std::string& component, unsigned& bus, unsigned& vendor, unsigned& product)
{
    // Four groups of four digits and three separators make 19 characters, with the separators at
    // 4, 9 and 14.
    if (component.size() != 19 || component[4] != ':' || component[9] != ':' || component[14] != '.')
        return false;
    for (std::size_t i = 0; i < component.size(); ++i)
    {
        if (i == 4 || i == 9 || i == 14)
            continue;
        // Checked before the conversion, so std::stoul cannot throw. Four hex digits give at most
        // 0xFFFF, which fits the 16-bit halves of an id.
        if (!std::isxdigit(static_cast<unsigned char>(component[i])))
            return false;
    }
    bus = static_cast<unsigned>(std::stoul(component.substr(0, 4), nullptr, 16));
    vendor = static_cast<unsigned>(std::stoul(component.substr(5, 4), nullptr, 16));
    product = static_cast<unsigned>(std::stoul(component.substr(10, 4), nullptr, 16));
    return true;
}

} // namespace

class UsbObserver::impl
{
    template <typename... Args>
    using Signal = sevo::ui::Signal<Args...>;

public:
    impl(std::vector<UsbId> watchedIds, Signal<const UsbId&>& arrivedSignal,
         Signal<const UsbId&>& removedSignal, std::unique_ptr<IUsbDeviceMonitor> monitor,
         std::unique_ptr<util::ITimer> timer)
        : watched_(std::move(watchedIds))
        , arrived_(arrivedSignal)
        , removed_(removedSignal)
        , timer_(std::move(timer))
        , monitor_(std::move(monitor))
    {
        // The monitor starts before the scan, so a device plugged in between the two is not
        // missed.
        installHandler();
        // Scan once the message loop runs, so that the creator has connected its slots.
        std::weak_ptr<int> alive = alive_;
        // The message may be delivered after this object is gone. The lock then fails and the
        // captured this is not touched.
        juce::MessageManager::callAsync(
            [this, alive]
            {
                if (alive.lock())
                    scanAttachedDevices();
            });
    }

    ~impl()
    {
        // Stopped first, so that no further notification can restart the timer.
        monitor_->stop();
        pending_ = false;
        timer_->stop();
    }

private:
    void installHandler()
    {
        const int error =
            monitor_->start([this](const IUsbDeviceMonitor::Notification& n) { onDeviceChange(n); });
        // An error leaves the object usable: the scan still reports attached devices, but later
        // changes go unnoticed.
        if (error != 0)
            logAt(spdlog::level::err, "kvex::UsbObserver::impl::installHandler",
                  "Failed to register for USB notifications! {0:x}", error);
    }

    void scanAttachedDevices()
    {
        for (const UsbId id : watched_)
        {
            // hidapi takes 0 as a wildcard, so a watched id with product 0 finds any product of
            // its vendor. The watched id itself is emitted, once however many devices match.
            hid_device_info* devices = hid_enumerate(vendorOf(id), productOf(id));
            if (devices != nullptr)
                arrived_.emit(id);
            hid_free_enumeration(devices);
        }
    }

    // Products are not compared, so another product of a watched vendor passes as well. A watched
    // vendor of 0 lets everything through, even the id 0 of a path without USB ids; without such
    // an entry that id is refused.
    bool isWatchedVendor(UsbId id) const
    {
        for (const UsbId watched : watched_)
        {
            if (vendorOf(watched) == vendorOf(id) || vendorOf(watched) == 0)
                return true;
        }
        return false;
    }

    void onDeviceChange(const IUsbDeviceMonitor::Notification& notification)
    {
        // A change says nothing about arrival or removal. It only prolongs the quiet time of an
        // arrival that is already waiting.
        if (notification.action == IUsbDeviceMonitor::Action::changed)
        {
            if (pending_)
                restartTimer();
            return;
        }
        const UsbId id = parseUsbId(notification.devicePath);
        if (!isWatchedVendor(id))
            return;
        if (notification.action == IUsbDeviceMonitor::Action::removed)
        {
            removed_.emit(id);
            return;
        }
        // Only one arrival can wait, so a different id pushes the earlier one out at once. With A
        // at 0 ms and B at 50 ms, A is emitted at 50 ms and B at 250 ms if nothing else comes. The
        // same id again just restarts the wait.
        if (pending_ && pendingId_ != id)
        {
            const UsbId previous = pendingId_;
            arrived_.emit(previous);
        }
        pendingId_ = id;
        pending_ = true;
        restartTimer();
    }

    void onTimer()
    {
        timer_->stop();
        if (!pending_)
            return;
        // Cleared, and the id copied, before the signal goes out, so a slot that causes a new
        // notification starts a fresh wait without changing the id being emitted.
        pending_ = false;
        const UsbId id = pendingId_;
        arrived_.emit(id);
    }

    void restartTimer()
    {
        startTimer(*timer_, [this] { onTimer(); });
    }

    const std::vector<UsbId> watched_;
    Signal<const UsbId&>& arrived_;
    Signal<const UsbId&>& removed_;
    std::unique_ptr<util::ITimer> timer_;
    bool pending_ = false;
    // Meaningful only while pending_ is true.
    UsbId pendingId_ = 0;
    HidApiLifetime hidApi_;
    std::unique_ptr<IUsbDeviceMonitor> monitor_;
    // Gives the posted scan something to test; its value is not used. As the last member it is the
    // first to be destroyed.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Goes through the path one component at a time, and the first one of the HID form decides.
// "0003:1ED8:0037.0004" gives vendor 0x1ED8 and product 0x0037, so the id is 0x00371ED8; the same
// component with bus 0005 gives 0 without looking further.
UsbObserver::UsbId UsbObserver::parseUsbId(const std::string& devicePath)
{
    std::size_t begin = 0;
    while (begin <= devicePath.size())
    {
        // The last component has no slash after it, so find gives npos and min brings that down to
        // the length. begin then becomes one more than the length, which ends the loop.
        const std::size_t end = std::min(devicePath.find('/', begin), devicePath.size());
        unsigned bus = 0;
        unsigned vendor = 0;
        unsigned product = 0;
        if (parseHidComponent(devicePath.substr(begin, end - begin), bus, vendor, product))
            return bus == usbBus
                       ? makeUsbId(static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product))
                       : 0;
        begin = end + 1;
    }
    return 0;
}

UsbObserver::UsbObserver(std::vector<UsbId> watchedIds)
    : UsbObserver(std::move(watchedIds), std::make_unique<UdevUsbMonitor>(),
                  std::make_unique<util::JuceTimer>())
{
}

UsbObserver::UsbObserver(std::vector<UsbId> watchedIds, std::unique_ptr<IUsbDeviceMonitor> monitor,
                         std::unique_ptr<util::ITimer> timer)
    : impl_(std::make_unique<impl>(std::move(watchedIds), arrived, removed, std::move(monitor),
                                   std::move(timer)))
{
}

UsbObserver::~UsbObserver() = default;

} // namespace kvex
