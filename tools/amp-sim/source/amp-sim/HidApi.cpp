// The hidapi C functions, served by the simulated bus. Test binaries link this in place of libhidapi.
#include "amp-sim/SimBus.h"

#include <hidapi.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

using kvex::ampsim::SimBus;
using kvex::ampsim::SimDevice;

// The handle behind the opaque hid_device pointer. openDevice allocates it and hid_close deletes
// it.
struct hid_device_
{
    // Shared ownership keeps the device alive for an open handle even if the bus lets go of it.
    std::shared_ptr<SimDevice> device;
    bool nonblocking = false;
};

namespace
{

// One text per thread, so an open or enumeration on another thread does not replace the error this
// thread is about to read.
thread_local std::wstring globalError = L"Success";

// Allocated with malloc because hid_free_enumeration releases the copy with free. The extra
// character holds the terminator; the result is null when memory runs out.
wchar_t* copyWide(const std::wstring& text)
{
    auto* copy = static_cast<wchar_t*>(std::malloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy != nullptr)
    {
        std::wmemcpy(copy, text.c_str(), text.size() + 1);
    }
    return copy;
}

char* copyNarrow(const std::string& text)
{
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr)
    {
        std::memcpy(copy, text.c_str(), text.size() + 1);
    }
    return copy;
}

hid_device_info* makeInfo(const kvex::ampsim::DeviceIdentity& identity)
{
    // Zeroed memory leaves next null, so a new entry already ends the list.
    auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    if (info == nullptr)
    {
        return nullptr;
    }
    info->path = copyNarrow(identity.path);
    info->vendor_id = identity.vendorId;
    info->product_id = identity.productId;
    info->serial_number = copyWide(identity.serialNumber);
    info->manufacturer_string = copyWide(identity.manufacturerString);
    info->product_string = copyWide(identity.productString);
    info->interface_number = identity.interfaceNumber;
    info->bus_type = HID_API_BUS_USB;
    return info;
}

// Takes a null device as "not found", so callers can pass a lookup result unchecked. The open is
// noted on the bus only after the device has accepted it, and ownership of the handle passes to
// the caller.
hid_device* openDevice(std::shared_ptr<SimDevice> device)
{
    if (!device || !device->hostOpen())
    {
        globalError = L"No such device";
        return nullptr;
    }
    auto handle = std::make_unique<hid_device_>();
    handle->device = std::move(device);
    SimBus::instance().noteOpened();
    globalError = L"Success";
    return handle.release();
}

int copyString(const std::wstring& text, wchar_t* string, size_t maxlen)
{
    if (string == nullptr || maxlen == 0)
    {
        return -1;
    }
    // Leaves room for the terminator: with maxlen 4, "ABCDEFG" is cut to "ABC" and the call still
    // returns 0.
    const size_t count = std::min(text.size(), maxlen - 1);
    std::wmemcpy(string, text.c_str(), count);
    string[count] = L'\0';
    return 0;
}

} // namespace

extern "C"
{

    int HID_API_EXPORT HID_API_CALL hid_init(void)
    {
        SimBus::instance().noteInit();
        return 0;
    }

    int HID_API_EXPORT HID_API_CALL hid_exit(void)
    {
        SimBus::instance().noteExit();
        return 0;
    }

    // Zero for either id matches any value, so 0, 0 lists every plugged-in device. Entries keep
    // the order of attachedDevices, and the caller frees the list with hid_free_enumeration.
    struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate(unsigned short vendor_id,
                                                                      unsigned short product_id)
    {
        hid_device_info* head = nullptr;
        hid_device_info* tail = nullptr;
        for (const auto& device : SimBus::instance().attachedDevices())
        {
            const auto& identity = device->identity();
            if (!device->pluggedIn() || (vendor_id != 0 && identity.vendorId != vendor_id) ||
                (product_id != 0 && identity.productId != product_id))
            {
                continue;
            }
            hid_device_info* info = makeInfo(identity);
            // When memory runs out, the entries built so far are still returned as a valid list.
            if (info == nullptr)
            {
                break;
            }
            (tail == nullptr ? head : tail->next) = info;
            tail = info;
        }
        // An empty result also sets the error text, since null alone does not tell the caller why.
        globalError = head == nullptr ? L"No HID devices found in the system." : L"Success";
        return head;
    }

    void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info* devs)
    {
        while (devs != nullptr)
        {
            // Read before the entry is freed, as the link lives inside it.
            hid_device_info* next = devs->next;
            std::free(devs->path);
            std::free(devs->serial_number);
            std::free(devs->manufacturer_string);
            std::free(devs->product_string);
            std::free(devs);
            devs = next;
        }
    }

    HID_API_EXPORT hid_device* HID_API_CALL hid_open(unsigned short vendor_id, unsigned short product_id,
                                                     const wchar_t* serial_number)
    {
        return openDevice(SimBus::instance().findForOpen(vendor_id, product_id, serial_number));
    }

    HID_API_EXPORT hid_device* HID_API_CALL hid_open_path(const char* path)
    {
        // A null path skips the lookup and ends as "No such device" in openDevice.
        return openDevice(path == nullptr ? nullptr : SimBus::instance().findByPath(path));
    }

    int HID_API_EXPORT HID_API_CALL hid_write(hid_device* dev, const unsigned char* data, size_t length)
    {
        return dev == nullptr ? -1 : dev->device->hostWrite(data, length);
    }

    int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device* dev, unsigned char* data, size_t length,
                                                     int milliseconds)
    {
        // The timeout goes to the device unchanged; the handle's nonblocking flag plays no part
        // here.
        return dev == nullptr ? -1 : dev->device->hostRead(data, length, milliseconds);
    }

    int HID_API_EXPORT HID_API_CALL hid_read(hid_device* dev, unsigned char* data, size_t length)
    {
        // The flag becomes a timeout: 0 returns at once, -1 waits for a report.
        return dev == nullptr ? -1 : dev->device->hostRead(data, length, dev->nonblocking ? 0 : -1);
    }

    int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device* dev, int nonblock)
    {
        if (dev == nullptr)
        {
            return -1;
        }
        dev->nonblocking = nonblock != 0;
        return 0;
    }

    void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev)
    {
        if (dev == nullptr)
        {
            return;
        }
        // Takes back the ownership that openDevice released. The handle is deleted on return,
        // after the bus has noted the close, and its share of the device goes with it.
        std::unique_ptr<hid_device_> handle(dev);
        SimBus::instance().noteClosed();
    }

    int HID_API_EXPORT_CALL hid_get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen)
    {
        return dev == nullptr ? -1 : copyString(dev->device->identity().manufacturerString, string, maxlen);
    }

    int HID_API_EXPORT_CALL hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen)
    {
        return dev == nullptr ? -1 : copyString(dev->device->identity().productString, string, maxlen);
    }

    int HID_API_EXPORT_CALL hid_get_serial_number_string(hid_device* dev, wchar_t* string, size_t maxlen)
    {
        return dev == nullptr ? -1 : copyString(dev->device->identity().serialNumber, string, maxlen);
    }

    // Without a handle this gives the text left by this thread's last open or enumeration; with
    // one, the device's own last error.
    HID_API_EXPORT const wchar_t* HID_API_CALL hid_error(hid_device* dev)
    {
        if (dev == nullptr)
        {
            return globalError.c_str();
        }
        // Per thread, so the pointer stays valid until this thread asks again.
        thread_local std::wstring text;
        text = dev->device->lastError();
        return text.c_str();
    }

} // extern "C"
