#include "EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <deque>
#include <vector>

namespace
{
std::vector<QEventLoop*> g_waits; // waits in progress, innermost last
int g_childWaits = 0;             // children being waited for, nested
std::deque<std::function<void()>> g_afterChild;

// Without a window there is no close request to look for.
class PlainPass : public EventPump::WaitingPass
{
public:
    void run() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
};

} // namespace

namespace EventPump
{

void processOnce()
{
    if (!quitting())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

Overridable<WaitingPass*>& WaitingPass::active()
{
    static PlainPass plain;
    static Overridable<WaitingPass*> active(&plain);
    return active;
}

bool processWhileWaiting()
{
    if (!quitting() && QCoreApplication::instance())
        WaitingPass::current().run();
    return !quitting();
}

ChildWait::ChildWait()
{
    ++g_childWaits;
}

ChildWait::~ChildWait()
{
    if (--g_childWaits > 0)
        return;
    // One at a time: a command may itself start a child and wait again.
    while (!g_afterChild.empty() && g_childWaits == 0) {
        const std::function<void()> command = std::move(g_afterChild.front());
        g_afterChild.pop_front();
        if (!quitting())
            command();
    }
}

bool childRunning()
{
    return g_childWaits > 0;
}

void afterChild(std::function<void()> command)
{
    if (quitting())
        return;
    if (childRunning())
        g_afterChild.push_back(std::move(command));
    else
        command();
}

void processFor(double seconds)
{
    if (!(seconds > 0) || quitting())
        return;
    // Whole days at most: anything longer is as good as for ever, and the
    // millisecond count must stay within range.
    const double ms = std::min(seconds * 1000.0, 86400000.0 * 366);
    const auto total = static_cast<qint64>(std::ceil(ms));
    QElapsedTimer clock;
    clock.start();
    for (qint64 left = total; left > 0 && !quitting(); left = total - clock.elapsed()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(static_cast<int>(std::min<qint64>(left, 1 << 30)));
        g_waits.push_back(&loop);
        loop.exec();
        g_waits.pop_back();
    }
}

Overridable<bool>& quittingState()
{
    static Overridable<bool> state(false);
    return state;
}

void requestQuit()
{
    quittingState().set(true);
    g_afterChild.clear();
    for (QEventLoop* loop : g_waits)
        loop->quit();
}

bool quitting()
{
    return quittingState().get();
}

} // namespace EventPump
