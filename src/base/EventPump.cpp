#include "EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <vector>

namespace
{
std::vector<QEventLoop*> g_waits; // waits in progress, innermost last
} // namespace

namespace EventPump
{

void processOnce()
{
    if (!quitting())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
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
    for (QEventLoop* loop : g_waits)
        loop->quit();
}

bool quitting()
{
    return quittingState().get();
}

} // namespace EventPump
