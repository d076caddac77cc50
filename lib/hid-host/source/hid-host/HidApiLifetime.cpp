/*
 * Keeps one process-wide count of hidapi users behind a mutex: hid_init runs on the step from 0 to
 * 1 and hid_exit on the step from 1 to 0, both with the lock held.
 */
#include "hid-host/HidApiLifetime.h"

#include <hidapi.h>

#include <mutex>

namespace kvex
{
namespace
{

std::mutex& lifetimeMutex()
{
    static std::mutex mutex;
    return mutex;
}

int& userCount()
{
    static int count = 0;
    return count;
}

} // namespace

HidApiLifetime::HidApiLifetime()
{
    std::lock_guard<std::mutex> lock(lifetimeMutex());
    if (userCount()++ == 0)
    {
        hid_init();
    }
}

HidApiLifetime::~HidApiLifetime()
{
    std::lock_guard<std::mutex> lock(lifetimeMutex());
    if (--userCount() == 0)
    {
        hid_exit();
    }
}

int HidApiLifetime::users()
{
    std::lock_guard<std::mutex> lock(lifetimeMutex());
    return userCount();
}

} // namespace kvex
