#pragma once

#include "sevo-sdk/util/SubjectCore.h"

#include <memory>
#include <optional>

namespace kvex::util
{

/// A subject that keeps its latest value, starting with an initial one or with none (then it
/// replays only once something was published). A new subscriber
/// receives the kept value inside the subscribe call, on the subscribing thread, then every
/// later value; a value published meanwhile by another thread reaches it after the replayed one,
/// so it never ends with a stale value. Otherwise it delivers exactly as Subject does.
template <class T>
class ReplaySubject
{
public:
    using Callback = typename SubjectCore<T>::Callback;
    using Publication = SubjectPublication<T>;

    ReplaySubject()
        : core(std::make_shared<SubjectCore<T>>(std::optional<T>(), true))
    {
    }
    explicit ReplaySubject(T initial)
        : core(std::make_shared<SubjectCore<T>>(std::optional<T>(std::move(initial)), true))
    {
    }
    ReplaySubject(const ReplaySubject&) = delete;
    ReplaySubject& operator=(const ReplaySubject&) = delete;

    Subscription subscribe(Callback callback) { return core->subscribe(std::move(callback)); }
    void publish(const T& value) { core->publish(value); }

    Publication stamp(T value) { return core->stamp(std::move(value)); }
    static void deliver(const Publication& publication) { SubjectCore<T>::deliver(publication); }

    std::size_t subscriberCount() const { return core->subscriberCount(); }

private:
    std::shared_ptr<SubjectCore<T>> core;
};

} // namespace kvex::util
