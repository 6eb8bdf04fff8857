#include "EventPump.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>
#include <cmath>
#include <vector>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#elif defined(QUILLON_X11_CLOSE_REQUEST)
#include "X11CloseRequest.h"
#endif

namespace
{
std::vector<QEventLoop*> g_waits; // waits in progress, innermost last
bool g_inChildWait = false;       // inside processWhileWaiting's pass over the events
std::vector<std::function<void()>> g_afterChild;

// Runs the commands held back by afterChild once no child is waited for;
// while one still is, looks again a little later (a posted event would wake
// the wait at once, over and over).
void runAfterChild()
{
    if (g_inChildWait) {
        QTimer::singleShot(20, QCoreApplication::instance(), runAfterChild);
        return;
    }
    auto commands = std::move(g_afterChild);
    g_afterChild.clear();
    for (auto& command : commands)
        command();
}

#ifdef Q_OS_WIN
// Qt counts a window's close request as user input and keeps it back with
// the clicks; during a child's run it is seen here, on its way in, instead.
// Sent by the system when the close box is clicked, or posted by a program
// such as taskkill.
class CloseRequestWatch : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        if (m_watching && static_cast<const MSG*>(message)->message == WM_CLOSE)
            EventPump::requestQuit();
        return false; // the window still gets it
    }

    void processWhileWaiting()
    {
        static const bool installed = [this] {
            QCoreApplication::instance()->installNativeEventFilter(this);
            return true;
        }();
        Q_UNUSED(installed);
        MSG posted;
        if (PeekMessageW(&posted, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE)) {
            EventPump::requestQuit();
            return;
        }
        m_watching = true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_watching = false;
    }

private:
    bool m_watching = false;
};
#endif

} // namespace

namespace EventPump
{

void processOnce()
{
    if (!quitting())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool processWhileWaiting()
{
    if (!quitting() && QCoreApplication::instance()) {
        g_inChildWait = true;
        const auto waited = qScopeGuard([] { g_inChildWait = false; });
#ifdef Q_OS_WIN
        static CloseRequestWatch watch;
        watch.processWhileWaiting();
#elif defined(QUILLON_X11_CLOSE_REQUEST)
        // What is due to be painted goes first, so that the look for a close
        // request comes just before Qt reads the display again. A request that
        // arrives in the microseconds between is held with the clicks, and
        // the program ends when the lookup does.
        QCoreApplication::sendPostedEvents();
        if (X11CloseRequest::waiting())
            requestQuit();
        else
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
#else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
#endif
    }
    return !quitting();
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

bool childRunning()
{
    return g_inChildWait;
}

void afterChild(std::function<void()> command)
{
    if (!childRunning()) {
        command();
        return;
    }
    if (g_afterChild.empty())
        QMetaObject::invokeMethod(QCoreApplication::instance(), runAfterChild,
                                  Qt::QueuedConnection);
    g_afterChild.push_back(std::move(command));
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
