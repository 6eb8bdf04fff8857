#pragma once

#include <QString>
#include <functional>

class AddressList;
class ConsolePane;
class PointerSetting;
class RunProgress;

// "Start Validating": every address of the to-check list, in order, is looked
// up and copied into the valid or the invalid list, with the wait box's
// number of seconds after each one.
class ValidationRun
{
public:
    struct Window {
        AddressList& toCheck;
        AddressList& valid;
        AddressList& invalid;
        ConsolePane& console;
        PointerSetting& pointer;
        std::function<QString()> waitText; // the wait box, read before every wait
        RunProgress& progress;             // shown outside the window
    };

    explicit ValidationRun(Window window) : m_window(std::move(window)) {}

    // The button's handler. A press while a run is in progress is ignored:
    // a nested run would empty the result lists under the running one.
    void PushButton4_Click();
    bool running() const { return m_running; }

private:
    Window m_window;
    bool m_running = false;
};
