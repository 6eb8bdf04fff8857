// The wait after each address: long enough, idle, and alive to events and to
// the program's shut-down.
#include "ProcessCensus.h"

#include "base/EventPump.h"
#include "base/WaitSeconds.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>
#include <optional>

namespace
{

// Counts the events posted to it.
class Receiver : public QObject
{
public:
    int events = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++events;
        return true;
    }
};

} // namespace

class WaitSecondsTest : public QObject
{
    Q_OBJECT
    std::optional<ScopedOverride<bool>> m_live; // each test starts with a live program

private slots:
    void init() { m_live.emplace(EventPump::quittingState(), false); }
    void cleanup()
    {
        m_live.reset();
        QCoreApplication::removePostedEvents(nullptr);
    }

    void lastsAtLeast_data()
    {
        // clang-format off
        QTest::addColumn<double>("seconds");
        QTest::newRow("a moment") << 0.001;
        QTest::newRow("a tenth") << 0.1;
        QTest::newRow("a fraction") << 0.35;
        QTest::newRow("one second") << 1.0;
        // clang-format on
    }

    void lastsAtLeast()
    {
        QFETCH(double, seconds);
        QElapsedTimer clock;
        clock.start();
        WaitSeconds(seconds);
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        QVERIFY2(elapsed >= seconds, QByteArray::number(elapsed));
        QVERIFY2(elapsed < seconds + 1.0, QByteArray::number(elapsed));
    }

    void nothingToWait_data()
    {
        // clang-format off
        QTest::addColumn<double>("seconds");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -1.0;
        QTest::newRow("negative fraction") << -0.5;
        QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity();
        QTest::newRow("not a number") << std::nan("");
        // clang-format on
    }

    // Returns at once and runs no events at all.
    void nothingToWait()
    {
        QFETCH(double, seconds);
        Receiver receiver;
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QElapsedTimer clock;
        clock.start();
        WaitSeconds(seconds);
        QVERIFY2(clock.elapsed() < 50, QByteArray::number(clock.elapsed()));
        QCOMPARE(receiver.events, 0);
        QCoreApplication::sendPostedEvents(&receiver);
        QCOMPARE(receiver.events, 1);
    }

    // The wait sleeps: it does not keep a processor busy.
    void waitsIdle()
    {
        const double before = ProcessCensus::cpuSeconds();
        WaitSeconds(1.0);
        const double used = ProcessCensus::cpuSeconds() - before;
        QVERIFY2(used < 0.1, QByteArray::number(used));
    }

    void eventsRunMeanwhile()
    {
        Receiver receiver;
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(50);
        qint64 firedAt = -1;
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(100, Qt::PreciseTimer, [&] { firedAt = clock.elapsed(); });

        WaitSeconds(0.6);
        QCOMPARE(receiver.events, 1);
        // Windows' timers and its clock can be a millisecond apart.
        QVERIFY2(firedAt >= 99, QByteArray::number(firedAt));
        QVERIFY2(ticks >= 3, QByteArray::number(ticks));
        QVERIFY(clock.elapsed() >= 600); // events do not cut the wait short
    }

    void quitEndsTheWait_data()
    {
        // clang-format off
        QTest::addColumn<double>("seconds");
        QTest::newRow("half a minute") << 30.0;
        QTest::newRow("beyond any timer") << 1e300;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        // clang-format on
    }

    void quitEndsTheWait()
    {
        QFETCH(double, seconds);
        QTimer::singleShot(100, [] { EventPump::requestQuit(); });
        QElapsedTimer clock;
        clock.start();
        WaitSeconds(seconds);
        QVERIFY2(clock.elapsed() < 2000, QByteArray::number(clock.elapsed()));

        // Once quitting, a further wait does not even start.
        clock.restart();
        WaitSeconds(5);
        QVERIFY(clock.elapsed() < 50);
    }

    // A wait started by an event inside another wait: both end on quit.
    void quitEndsNestedWaits()
    {
        bool innerReturned = false;
        QTimer::singleShot(50, [&] {
            WaitSeconds(30);
            innerReturned = true;
        });
        QTimer::singleShot(200, [] { EventPump::requestQuit(); });
        QElapsedTimer clock;
        clock.start();
        WaitSeconds(30);
        QVERIFY2(clock.elapsed() < 2000, QByteArray::number(clock.elapsed()));
        QVERIFY(innerReturned);
    }
};

QTEST_GUILESS_MAIN(WaitSecondsTest)
#include "tst_waitseconds.moc"
