/*
 * Drives the Windows taskbar button's progress bar for one window through ITaskbarList3. The
 * public setters store the state in Private and call show(). show() creates the COM object lazily
 * once the window is visible, then sends the state and, while progress is visible, the value. A
 * native event filter watches for the new-button message, drops the old object and resends the
 * stored state. Every COM result passes through call(), which counts calls made and failed.
 */
#include "TaskbarProgress.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <qt_windows.h>
#include <shobjidl.h>

// Qt 6 has no wrapper for the taskbar button's progress: ITaskbarList3 is
// called directly, on the main window's handle.
struct TaskbarProgress::Private : QAbstractNativeEventFilter {
    // Becomes null when the window is destroyed, which create() checks before any call.
    QPointer<QWidget> window;
    ITaskbarList3* list = nullptr;
    bool comStarted = false;
    // Sent to the window when Explorer (re)makes its button, after a restart too.
    const UINT buttonCreated = RegisterWindowMessageW(L"TaskbarButtonCreated");
    ULONGLONG done = 0, count = 0;
    bool visible = false, error = false;
    Calls& calls;

    Private(QWidget* w, Calls& c) : window(w), calls(c)
    {
        const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        comStarted = SUCCEEDED(started); // S_FALSE too: Qt has started it already
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~Private() override
    {
        // At exit the application object may already be gone, so the filter is removed only while
        // it exists.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
        release();
        // CoUninitialize is called only to balance a successful CoInitializeEx.
        if (comStarted)
            CoUninitialize();
    }

    void release()
    {
        if (list)
            list->Release();
        list = nullptr;
    }

    bool call(HRESULT result)
    {
        ++calls.made;
        if (FAILED(result))
            ++calls.failed;
        return SUCCEEDED(result);
    }

    // Once, after the window is shown, and again for a new button.
    bool create()
    {
        if (list)
            return true;
        // A hidden window gets no object yet; the next setter call or a new button tries again.
        if (!window || !window->isVisible())
            return false;
        void* object = nullptr;
        if (!call(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_ITaskbarList3, &object)))
            return false;
        list = static_cast<ITaskbarList3*>(object);
        // A list whose HrInit fails is released, so the next show() creates a fresh one.
        if (!call(list->HrInit())) {
            release();
            return false;
        }
        return true;
    }

    void show()
    {
        if (!create())
            return;
        const HWND hwnd = reinterpret_cast<HWND>(window->winId());
        // The error state wins: an open error box marks the button as failed whether or not a run
        // is shown.
        const TBPFLAG state = error ? TBPF_ERROR : visible ? TBPF_NORMAL : TBPF_NOPROGRESS;
        call(list->SetProgressState(hwnd, state));
        if (visible)
            call(list->SetProgressValue(hwnd, done, count));
    }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
        const MSG* msg = static_cast<const MSG*>(message);
        // A failed registration gives 0, which must not match. internalWinId is tested first so
        // that winId() does not create a native handle.
        if (msg->message == buttonCreated && buttonCreated != 0 && window &&
            window->internalWinId() && msg->hwnd == reinterpret_cast<HWND>(window->winId())) {
            release();
            // A button with no progress and no error needs nothing sent.
            if (visible || error)
                show();
        }
        return false;
    }
};

TaskbarProgress::TaskbarProgress(QWidget* window) : d(std::make_unique<Private>(window, m_calls)) {}

TaskbarProgress::~TaskbarProgress() = default;

void TaskbarProgress::setPosition(int done, int count)
{
    // Negative numbers become 0, and a count of 0 hides the bar, so SetProgressValue never gets a
    // zero total.
    d->done = ULONGLONG(qMax(done, 0));
    d->count = ULONGLONG(qMax(count, 0));
    d->visible = count > 0;
    d->show();
}

void TaskbarProgress::setError(bool open)
{
    d->error = open;
    d->show();
}

void TaskbarProgress::clear()
{
    d->visible = false;
    d->error = false;
    d->show();
}
