#pragma once

#include "ScopedOverride.h"

// The time of day, behind a seam so that tests can pin it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual double secondsSinceMidnight() = 0;

    static Clock& current() { return *active().get(); }
    // The clock in use; the system's own unless a test overrides it.
    static Overridable<Clock*>& active();
};
