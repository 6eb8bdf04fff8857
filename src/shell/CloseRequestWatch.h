#pragma once

#include "base/EventPump.h"

#include <memory>

// The waiting pass of a program with windows. While a child runs, Qt holds
// the user's input back, and with it the system's request to close a window
// (Alt+F4, a close posted by another program, the window manager's close on
// X11); this pass sees such a request all the same and makes the program
// quit at once. In place from construction to destruction; one file per
// platform holds how the request is seen.
class CloseRequestWatch : public EventPump::WaitingPass
{
public:
    CloseRequestWatch();
    ~CloseRequestWatch() override;
    CloseRequestWatch(const CloseRequestWatch&) = delete;
    CloseRequestWatch& operator=(const CloseRequestWatch&) = delete;

    void run() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
    ScopedOverride<EventPump::WaitingPass*> m_inPlace{EventPump::WaitingPass::active(), this};
};
