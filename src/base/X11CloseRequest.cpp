#include "X11CloseRequest.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <qpa/qplatformnativeinterface.h>
#include <xcb/xcb.h>

namespace
{

// The xcb platform's entry for reading its queue without taking from it, the
// one Qt's own X11 helpers use: a callback sees each waiting event in turn.
using Peeker = bool (*)(xcb_generic_event_t* event, void* data);
enum PeekOption { PeekDefault = 0 };
using PeekEventQueue = bool (*)(Peeker, void* data, QFlags<PeekOption>, qint32 peekerId);

struct CloseMessage {
    xcb_atom_t protocols = XCB_NONE;
    xcb_atom_t deleteWindow = XCB_NONE;
};

struct Watch {
    PeekEventQueue peek = nullptr;
    CloseMessage message;
};

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

Watch makeWatch()
{
    Watch watch;
    // Only a window system's application has a display; a console one has none.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!x11 || !native || !x11->connection())
        return watch;
    watch.peek = reinterpret_cast<PeekEventQueue>(
        reinterpret_cast<void*>(native->nativeResourceFunctionForIntegration("peekeventqueue")));
    watch.message.protocols = internAtom(x11->connection(), "WM_PROTOCOLS");
    watch.message.deleteWindow = internAtom(x11->connection(), "WM_DELETE_WINDOW");
    if (watch.message.protocols == XCB_NONE || watch.message.deleteWindow == XCB_NONE)
        watch.peek = nullptr;
    return watch;
}

// ICCCM's close request: WM_PROTOCOLS naming WM_DELETE_WINDOW.
bool isCloseRequest(xcb_generic_event_t* event, void* data)
{
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    const auto* close = static_cast<const CloseMessage*>(data);
    return message->format == 32 && message->type == close->protocols &&
           message->data.data32[0] == close->deleteWindow;
}

} // namespace

bool X11CloseRequest::waiting()
{
    // One application, one display: what is found the first time holds.
    static Watch watch = makeWatch();
    return watch.peek && watch.peek(isCloseRequest, &watch.message, PeekDefault, -1);
}
