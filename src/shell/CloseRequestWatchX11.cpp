// The close watch on X11 (and on every platform of Qt's that hands its
// events over as window-system events, offscreen included). While user
// input is excluded, Qt's xcb platform keeps the clicks, the keys and the
// window manager's close request in a queue of raw events of its own that
// nothing outside it can see. So the input is not excluded there: every
// event from the display becomes one of Qt's window-system events, and each
// of those passes this handler as Qt delivers it, in order. While a child
// runs, the handler keeps the user's input aside, to be delivered once the
// wait has ended, and lets everything else through: a close request closes
// the window and makes the program quit in the same pass it arrived in.
#include "CloseRequestWatch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <memory>
#include <qpa/qwindowsysteminterface_p.h>
#include <vector>

namespace
{

using Qwsi = QWindowSystemInterfacePrivate;

// The user's input as the system gave it, for later; null for an event that
// is not input, or not one a user gives on a desktop.
Qwsi::WindowSystemEvent* copyOfInput(const Qwsi::WindowSystemEvent& event)
{
    switch (event.type) {
    case Qwsi::Mouse:
        return new Qwsi::MouseEvent(static_cast<const Qwsi::MouseEvent&>(event));
    case Qwsi::Wheel:
        return new Qwsi::WheelEvent(static_cast<const Qwsi::WheelEvent&>(event));
    case Qwsi::Key:
        return new Qwsi::KeyEvent(static_cast<const Qwsi::KeyEvent&>(event));
    case Qwsi::Touch:
        return new Qwsi::TouchEvent(static_cast<const Qwsi::TouchEvent&>(event));
    case Qwsi::ContextMenu:
        return new Qwsi::ContextMenuEvent(static_cast<const Qwsi::ContextMenuEvent&>(event));
    default:
        return nullptr;
    }
}

} // namespace

struct CloseRequestWatch::Private : QWindowSystemEventHandler {
    std::vector<std::unique_ptr<Qwsi::WindowSystemEvent>> held;

    bool sendEvent(Qwsi::WindowSystemEvent* event) override
    {
        if (EventPump::childRunning()) {
            if (event->type == Qwsi::Close)
                EventPump::requestQuit();
            else if (Qwsi::WindowSystemEvent* input = copyOfInput(*event))
                return hold(input);
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }

    bool hold(Qwsi::WindowSystemEvent* input)
    {
        if (held.empty())
            EventPump::afterChild([this] { deliverHeld(); });
        held.emplace_back(input);
        return true;
    }

    // Back into Qt's queue, in order, for the next pass over the events.
    void deliverHeld()
    {
        for (auto& input : held)
            Qwsi::windowSystemEventQueue.append(input.release());
        held.clear();
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->wakeUp();
    }
};

CloseRequestWatch::CloseRequestWatch() : d(std::make_unique<Private>())
{
    Qwsi::installWindowSystemEventHandler(d.get());
}

CloseRequestWatch::~CloseRequestWatch()
{
    Qwsi::removeWindowSystemEventhandler(d.get());
}

void CloseRequestWatch::run()
{
    // Nothing is excluded here: the handler holds the input back.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
