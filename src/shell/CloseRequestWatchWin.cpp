// The close watch on Windows. Qt's event dispatcher counts WM_CLOSE and
// every key message as user input and, while input is excluded, holds what
// it takes from the queue where nothing of ours can see it: Alt+F4 (a
// WM_SYSKEYDOWN) and a close posted by another program (taskkill, the
// taskbar) would wait for the end of the lookup. A message hook sees every
// message as it is taken from the queue, before Qt can hold it; a native
// event filter sees the WM_CLOSE the system sends straight to the window
// (the close box, the system menu).
#include "CloseRequestWatch.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <qt_windows.h>

namespace
{

bool isPostedCloseRequest(const MSG& message)
{
    switch (message.message) {
    case WM_CLOSE:
        return true;
    case WM_SYSKEYDOWN: // Alt+F4: the context code is set while Alt is down
        return message.wParam == VK_F4 && (message.lParam & (1 << 29)) != 0;
    case WM_SYSCOMMAND:
        return (message.wParam & 0xFFF0) == SC_CLOSE;
    default:
        return false;
    }
}

// Taken from the queue while a child runs, a close request becomes the
// system's close command for its window, which Qt does not hold back: it
// closes the window the way the close box does. The program quits at once.
LRESULT CALLBACK takeCloseRequest(int code, WPARAM removing, LPARAM data)
{
    auto* message = reinterpret_cast<MSG*>(data);
    if (code == HC_ACTION && removing == PM_REMOVE && EventPump::childRunning() &&
        isPostedCloseRequest(*message)) {
        EventPump::requestQuit();
        if (HWND window = GetAncestor(message->hwnd, GA_ROOT)) {
            *message = MSG{window, WM_SYSCOMMAND, SC_CLOSE, 0, message->time, message->pt};
        }
    }
    return CallNextHookEx(nullptr, code, removing, data);
}

class SentCloseFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        if (EventPump::childRunning() && static_cast<const MSG*>(message)->message == WM_CLOSE)
            EventPump::requestQuit();
        return false; // the window still gets it, and closes
    }
};

} // namespace

struct CloseRequestWatch::Private {
    HHOOK hook = nullptr;
    SentCloseFilter filter;
};

CloseRequestWatch::CloseRequestWatch() : d(std::make_unique<Private>())
{
    // On this thread, the window's: the hook runs inside the same
    // PeekMessage calls as Qt's dispatcher, and needs no module of its own.
    d->hook = SetWindowsHookExW(WH_GETMESSAGE, takeCloseRequest, nullptr, GetCurrentThreadId());
    QCoreApplication::instance()->installNativeEventFilter(&d->filter);
}

CloseRequestWatch::~CloseRequestWatch()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(&d->filter);
    if (d->hook)
        UnhookWindowsHookEx(d->hook);
}

void CloseRequestWatch::run()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
