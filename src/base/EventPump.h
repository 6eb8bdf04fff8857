#pragma once

#include "ScopedOverride.h"

#include <functional>

// The long commands (the validation run, a save, the splash) keep the window
// alive by passing through here. It also carries the program's shut-down:
// once the main window is closed, every guarded statement and every wait
// that is still on the stack stops at once and unwinds to the event loop.
namespace EventPump
{

// Runs every event that is waiting, then returns.
void processOnce();

// Runs what is waiting while a child program runs, except user input: the
// window repaints, timers fire and the system gets its answers, but clicks
// and keys stay queued for the next processOnce, as if nothing ran. A close
// request from the system is the exception: it makes the program quit at
// once. Returns false once the program is quitting.
bool processWhileWaiting();

// Runs events as they come until `seconds` have passed on a monotonic clock,
// sleeping while there is nothing to do. Returns early when the program quits.
void processFor(double seconds);

// Whether a child program is being waited for (a lookup is in progress).
bool childRunning();
// Runs `command` at once, or, while a child runs, after its wait has ended,
// in order, outside the wait.
void afterChild(std::function<void()> command);

// The main window was closed: everything in progress stops.
void requestQuit();
bool quitting();
// Whether the program is closing; a test that closes windows overrides it
// with false, so that the next test starts with a live program.
Overridable<bool>& quittingState();

} // namespace EventPump
