#pragma once

// On X11, Qt holds a window manager's close request back with the clicks and
// keys while user input is excluded, where nothing of ours can see it. This
// looks for one among the events that Qt has read from the display but not
// yet handled.
namespace X11CloseRequest
{

// Whether the window manager has asked one of the program's windows to
// close. Always false where the platform is not X11 or its queue can't be
// read; a close is then seen only once input is handled again.
bool waiting();

} // namespace X11CloseRequest
