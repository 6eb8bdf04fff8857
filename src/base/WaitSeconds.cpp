/*
 * Waits by running window events through EventPump::processFor for the given seconds.
 */
#include "WaitSeconds.h"

#include "EventPump.h"

void WaitSeconds(double seconds)
{
    EventPump::processFor(seconds);
}
