#pragma once

#include "application/platform/IUsbDeviceMonitor.h"

#include <memory>

namespace kvex::test
{

// A monitor whose notifications the test delivers by hand. The test keeps the shared state while
// the observer owns the monitor.
class ScriptedUsbMonitor final : public IUsbDeviceMonitor
{
public:
    struct State
    {
        int startError = 0;
        bool running = false;
        Callback deliver;

        void notify(Action action, const std::string& path) const
        {
            if (running && deliver)
                deliver(Notification{action, path});
        }
    };

    explicit ScriptedUsbMonitor(std::shared_ptr<State> state)
        : state_(std::move(state))
    {
    }

    int start(Callback onNotification) override
    {
        if (state_->startError != 0)
            return state_->startError;
        state_->deliver = std::move(onNotification);
        state_->running = true;
        return 0;
    }

    void stop() override
    {
        state_->running = false;
        state_->deliver = nullptr;
    }

private:
    std::shared_ptr<State> state_;
};

} // namespace kvex::test
