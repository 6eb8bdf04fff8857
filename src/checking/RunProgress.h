#pragma once

// Where a validation run stands, for the desktop outside the window (the
// taskbar button, the dock's launcher entry): the window itself shows no
// count. Each call is a hint; none may fail or change the run.
class RunProgress
{
public:
    virtual ~RunProgress() = default;
    // `done` of the `count` addresses read at the loop's start are filed.
    virtual void setPosition(int done, int count) = 0;
    // An "Application Error" box of the run has opened (true) or closed.
    virtual void setError(bool open) = 0;
    // The run is over: no progress is shown.
    virtual void clear() = 0;
};
