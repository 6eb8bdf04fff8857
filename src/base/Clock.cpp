/*
 * Makes the system's time of day the default Clock; tests may override it.
 */
#include "Clock.h"

#include <QTime>

namespace
{

class SystemClock : public Clock
{
public:
    double secondsSinceMidnight() override
    {
        // Dividing by 1000.0 keeps the milliseconds, so 00:00:01.500 gives 1.5.
        return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    }
};

} // namespace

Overridable<Clock*>& Clock::active()
{
    static SystemClock real;
    static Overridable<Clock*> active(&real);
    return active;
}
