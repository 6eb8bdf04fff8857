#include "TaskbarProgress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QVariantMap>
#include <optional>

namespace
{

const QString kAppUri = QStringLiteral("application://example.tarnwick.Quillon.desktop");
constexpr int kMinIntervalMs = 100; // a dock need not hear more often

// Whether a session bus is named at all: without one, D-Bus would try to
// launch one, which must not outlive the program.
bool sessionBusNamed()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

} // namespace

struct TaskbarProgress::Private {
    double fraction = 0;
    bool visible = false;
    bool urgent = false; // an error box is open: the entry asks for attention
    Calls& calls;
    bool looked = false; // for the bus, once, at the first signal
    std::optional<QDBusConnection> bus;
    QElapsedTimer sinceSent;
    QTimer pending; // the last value, sent once the interval is over

    explicit Private(Calls& c) : calls(c)
    {
        pending.setSingleShot(true);
        QObject::connect(&pending, &QTimer::timeout, [this] { send(); });
    }

    void send()
    {
        pending.stop();
        if (!looked) {
            looked = true;
            if (sessionBusNamed() && QDBusConnection::sessionBus().isConnected())
                bus = QDBusConnection::sessionBus();
        }
        if (!bus)
            return;
        QDBusMessage update = QDBusMessage::createSignal(
            QStringLiteral("/example/tarnwick/Quillon"),
            QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
        update << kAppUri
               << QVariantMap{{QStringLiteral("progress"), fraction},
                              {QStringLiteral("progress-visible"), visible},
                              {QStringLiteral("urgent"), urgent}};
        ++calls.made;
        if (!bus->send(update))
            ++calls.failed;
        sinceSent.start();
    }

    // At most one signal per interval, and the last value always goes.
    void changed()
    {
        if (!sinceSent.isValid() || sinceSent.elapsed() >= kMinIntervalMs)
            send();
        else if (!pending.isActive())
            pending.start(int(kMinIntervalMs - sinceSent.elapsed()));
    }
};

TaskbarProgress::TaskbarProgress(QWidget*) : d(std::make_unique<Private>(m_calls)) {}

TaskbarProgress::~TaskbarProgress()
{
    if (d->pending.isActive())
        d->send();
}

void TaskbarProgress::setPosition(int done, int count)
{
    d->fraction = count > 0 ? double(done) / count : 0;
    d->visible = true;
    d->changed();
}

void TaskbarProgress::setError(bool open)
{
    d->urgent = open;
    d->changed();
}

void TaskbarProgress::clear()
{
    d->fraction = 0;
    d->visible = false;
    d->urgent = false;
    d->changed();
}
