#pragma once

#include "sevo-sdk/util/SubjectCore.h"

#include <memory>
#include <optional>

namespace kvex::util
{

/// A plain subject: keeps nothing; a subscriber receives the values published after it
/// subscribed. Publishing delivers synchronously on the publishing thread, in subscription
/// order, with no lock held while callbacks run; a callback's exception is caught and logged.
/// A subscriber whose callback is already running (on another thread, or further up the calling
/// thread's stack) receives the value from that thread right after the running call returns.
template <class T>
class Subject
{
public:
    using Callback = typename SubjectCore<T>::Callback;
    using Publication = SubjectPublication<T>;

    Subject()
        : core(std::make_shared<SubjectCore<T>>(std::nullopt, false))
    {
    }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    Subscription subscribe(Callback callback) { return core->subscribe(std::move(callback)); }
    void publish(const T& value) { core->publish(value); }

    /// Fixes the publication's place in this subject's order now and delivers it later.
    Publication stamp(T value) { return core->stamp(std::move(value)); }
    static void deliver(const Publication& publication) { SubjectCore<T>::deliver(publication); }

    std::size_t subscriberCount() const { return core->subscriberCount(); }

private:
    std::shared_ptr<SubjectCore<T>> core;
};

} // namespace kvex::util
