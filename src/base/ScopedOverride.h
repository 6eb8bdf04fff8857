#pragma once

#include <utility>

// A program-wide value that tests may replace: the real dialogs, the clock,
// the lookup runner, the program's folder and the like. Code reads it with
// get(). Tests replace it in one way only, with a ScopedOverride, which puts
// the old value back when it goes out of scope.
template <typename T> class Overridable
{
public:
    explicit Overridable(T initial) : m_value(std::move(initial)) {}
    Overridable(const Overridable&) = delete;
    Overridable& operator=(const Overridable&) = delete;

    const T& get() const { return m_value; }
    // For the program's own changes of state (the window's close raises the
    // quitting flag); tests use ScopedOverride.
    void set(T value) { m_value = std::move(value); }

private:
    template <typename> friend class ScopedOverride;
    T m_value;
};

template <typename T> class [[nodiscard]] ScopedOverride
{
public:
    ScopedOverride(Overridable<T>& target, T value)
        : m_target(target), m_old(std::exchange(target.m_value, std::move(value)))
    {
    }
    ~ScopedOverride() { m_target.m_value = std::move(m_old); }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    Overridable<T>& m_target;
    T m_old;
};
