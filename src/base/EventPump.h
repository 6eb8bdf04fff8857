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

// What runs while a child program is waited for: by default every event but
// the user's input, which stays queued for the next processOnce, as if
// nothing ran. The window puts in place one that also sees the system's
// close request, which Qt holds back with the input (CloseRequestWatch).
class WaitingPass
{
public:
    virtual ~WaitingPass() = default;
    virtual void run() = 0;
    static WaitingPass& current() { return *active().get(); }
    static Overridable<WaitingPass*>& active();
};

// One waiting pass while a child runs: the window repaints, timers fire and
// the system gets its answers. Returns false once the program is quitting.
bool processWhileWaiting();

// Marks the time a child program is waited for, from its start to its end.
// When the outermost one ends, the commands that came meanwhile run.
class ChildWait
{
public:
    ChildWait();
    ~ChildWait();
    ChildWait(const ChildWait&) = delete;
    ChildWait& operator=(const ChildWait&) = delete;
};

// Whether a child program is being waited for (a lookup is in progress).
bool childRunning();
// Runs `command` at once, or, while a child runs, after its wait has ended,
// in order, outside the wait. Dropped once the program is quitting.
void afterChild(std::function<void()> command);

// Runs events as they come until `seconds` have passed on a monotonic clock,
// sleeping while there is nothing to do. Returns early when the program quits.
void processFor(double seconds);

// The main window was closed: everything in progress stops.
void requestQuit();
bool quitting();
// Whether the program is closing; a test that closes windows overrides it
// with false, so that the next test starts with a live program.
Overridable<bool>& quittingState();

} // namespace EventPump
