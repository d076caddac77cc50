/*
 * Keeps the count and the calls to hid_init and hid_exit under one mutex, so a new first holder on
 * another thread waits until a running shutdown has finished.
 */
#include "platform/HidApiReference.h"

#include <hidapi.h>

#include <mutex>

namespace kvex
{

namespace
{

std::mutex& referenceMutex()
{
    static std::mutex mutex;
    return mutex;
}

int references = 0;

} // namespace

HidApiReference::HidApiReference()
{
    const std::lock_guard<std::mutex> lock(referenceMutex());
    if (references++ == 0)
        hid_init();
}

HidApiReference::~HidApiReference()
{
    const std::lock_guard<std::mutex> lock(referenceMutex());
    if (--references == 0)
        hid_exit();
}

int HidApiReference::count()
{
    const std::lock_guard<std::mutex> lock(referenceMutex());
    return references;
}

} // namespace kvex
