#pragma once

#include "checking/RunProgress.h"

#include <memory>

class QWidget;

// A run's progress outside the window, as the desktop shows long jobs: on
// the taskbar button on Windows (ITaskbarList3, TaskbarProgressWin.cpp), on
// the dock's launcher entry on Linux (the Unity LauncherEntry signal on the
// session bus, TaskbarProgressUnix.cpp). Where the desktop has none of
// this, or a call fails, nothing else changes and nothing is printed.
class TaskbarProgress : public RunProgress
{
public:
    explicit TaskbarProgress(QWidget* window);
    ~TaskbarProgress() override;

    void setPosition(int done, int count) override;
    void setError(bool open) override;
    void clear() override;

    // What reached the desktop: the calls (or signals) made and those that failed.
    struct Calls {
        int made = 0;
        int failed = 0;
    };
    int callsMade() const { return m_calls.made; }
    int callsFailed() const { return m_calls.failed; }

private:
    struct Private;
    Calls m_calls;
    std::unique_ptr<Private> d;
};
