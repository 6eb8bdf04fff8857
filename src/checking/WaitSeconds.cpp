/*
 * Pauses for a number of seconds while the window keeps handling events.
 */
#include "WaitSeconds.h"

#include "shell/EventPump.h"

void WaitSeconds(double seconds) { EventPump::processFor(seconds); }
