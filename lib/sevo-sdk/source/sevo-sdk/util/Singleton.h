#pragma once

namespace kvex
{

/// Base of a process-wide object created on first use. The instance is made by T's default
/// constructor inside a function-local static, so two threads arriving first at once still get
/// one object, and a constructor that throws stores nothing: the next call tries again. The
/// instance is never destroyed, so it stays usable from other objects' destructors at exit.
template <typename T>
class Singleton
{
public:
    static T& instance()
    {
        static T* const object = new T();
        return *object;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;
};

} // namespace kvex
