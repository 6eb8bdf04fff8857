/*
 * Tests how failures in guarded handler statements are reported. Each statement runs through a
 * GuardedHandler call (run, test or forEach) tagged with a line number. A thrown RuntimeError,
 * standard exception or bad_alloc ends only that statement and produces one "Application Error"
 * box; later statements still run. ScriptedDialogs collects those boxes in its shown list so the
 * tests can compare their text. Each test starts with the quitting state forced to false. Once a
 * quit is requested, the remaining statements are skipped and the handler reports itself stopped.
 */
#include "ScriptedDialogs.h"
#include "base/ErrorReport.h"
#include "base/EventPump.h"
#include "base/GuardedHandler.h"
#include "base/RuntimeError.h"

#include <QTest>
#include <new>
#include <optional>
#include <stdexcept>

namespace
{

// The report every failure in PushButton4_Click must produce.
QString reportAt(const QString& description, int line)
{
    return description + "\r\nin QuillonApp11/7/2013.Form1.PushButton4_Click at line " +
           QString::number(line) + "\r\rPlease email screenshot of this message to " +
           kSupportAddress;
}

} // namespace

// Every test that touches the event pump's quitting state gets it reset around itself by init and
// cleanup.
class TestErrorReport : public QObject
{
    Q_OBJECT
    std::optional<ScopedOverride<bool>> m_live; // each test starts with a live program

private slots:
    // The override holds quittingState at false for one test, and cleanup's reset restores it. A
    // quit requested by closingSkipsTheRest therefore cannot leak into the next test.
    void init() { m_live.emplace(EventPump::quittingState(), false); }
    void cleanup() { m_live.reset(); }

    // Each row uses a different handler name, so the location in the text must come from
    // handlerLocation(handler) rather than a fixed name.
    void reportText_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lookup of the run")
            << "PushButton4_Click"
            << "Type mismatch" << 114
            << "Type mismatch\r\nin QuillonApp11/7/2013.Form1.PushButton4_Click at line 114\r\r"
               "Please email screenshot of this message to " +
                   kSupportAddress;
        // An empty description still leaves the leading "\r\n", so the text begins with the line
        // break.
        QTest::newRow("empty description")
            << "PushButton1_Click"
            << "" << 100
            << "\r\nin QuillonApp11/7/2013.Form1.PushButton1_Click at line 100\r\r"
               "Please email screenshot of this message to " +
                   kSupportAddress;
        // Line breaks inside the description are copied unchanged, not escaped or collapsed.
        QTest::newRow("description with line breaks")
            << "PushButton11_Click"
            << "a\r\nb" << 102
            << "a\r\nb\r\nin QuillonApp11/7/2013.Form1.PushButton11_Click at line 102\r\r"
               "Please email screenshot of this message to " +
                   kSupportAddress;
    }
    void reportText()
    {
        QFETCH(QString, handler);
        QFETCH(QString, description);
        QFETCH(int, line);
        QFETCH(QString, expected);
        // Created before the call so that the box ShowApplicationError raises lands in its shown
        // list.
        ScriptedDialogs dialogs;
        ShowApplicationError(handlerLocation(handler), description, line);
        QCOMPARE(dialogs.shown.size(), 1);
        const ScriptedDialogs::Shown& box = dialogs.shown.first();
        QCOMPARE(box.text, expected);
        QCOMPARE(box.title, QString("Application Error"));
        QCOMPARE(box.icon, Dialogs::Icon::Exclamation);
        QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
        // Nothing may follow the address: it has to be a bare address.
        QVERIFY(kSupportAddress.contains('@'));
        // Trimming must change nothing, so the address has no blank or line break on either side.
        QCOMPARE(kSupportAddress.trimmed(), kSupportAddress);
    }

    // Six statements, 100 to 110; the failing ones are reported in order and
    // every other statement still runs.
    void failuresReportedInOrder_data()
    {
        QTest::addColumn<QList<int>>("failing");
        QTest::newRow("none") << QList<int>{};
        QTest::newRow("one") << QList<int>{104};
        QTest::newRow("two") << QList<int>{102, 108};
        QTest::newRow("first and last") << QList<int>{100, 110};
        QTest::newRow("all") << QList<int>{100, 102, 104, 106, 108, 110};
    }
    void failuresReportedInOrder()
    {
        QFETCH(QList<int>, failing);
        ScriptedDialogs dialogs;
        GuardedHandler handler("PushButton4_Click");
        QList<int> ran;
        for (int line = 100; line <= 110; line += 2) {
            const bool ok = handler.run(line, [&] {
                ran << line;
                if (failing.contains(line))
                    throw RuntimeError(13, "Type mismatch");
            });
            // run returns false exactly when its body threw.
            QCOMPARE(ok, !failing.contains(line));
        }
        // Every line is recorded even in the "all" row, so a failure never skips the statements
        // after it.
        QCOMPARE(ran, (QList<int>{100, 102, 104, 106, 108, 110}));
        QStringList expected;
        for (int line : failing)
            expected << reportAt("Type mismatch", line);
        QCOMPARE(dialogs.messages(), expected);
    }

    void everyKindOfErrorReported_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("description");
        QTest::newRow("run-time error") << 0 << "File not found";
        QTest::newRow("standard exception") << 1 << "disk on fire";
        QTest::newRow("non-ASCII text") << 2 << QString::fromUtf8("Größe überschritten");
        QTest::newRow("out of memory") << 3 << "Out of memory";
    }
    void everyKindOfErrorReported()
    {
        QFETCH(int, kind);
        QFETCH(QString, description);
        ScriptedDialogs dialogs;
        GuardedHandler handler("PushButton4_Click");
        handler.run(114, [&] {
            switch (kind) {
            case 0:
                throw RuntimeError::fileNotFound();
            case 1:
                throw std::runtime_error("disk on fire");
            case 2:
                // The UTF-8 bytes of the description go into the exception, and the report must
                // decode them back to the same QString, umlauts included.
                throw std::out_of_range(description.toStdString());
            default:
                // bad_alloc carries no text of its own; the row expects "Out of memory" as the
                // description.
                throw std::bad_alloc();
            }
        });
        QCOMPARE(dialogs.messages(), QStringList{reportAt(description, 114)});
    }

    void condition_data()
    {
        QTest::addColumn<int>("outcome"); // 0 false, 1 true, 2 fails
        QTest::addColumn<bool>("entersBranch");
        QTest::addColumn<int>("boxes");
        QTest::newRow("holds") << 1 << true << 0;
        QTest::newRow("does not hold") << 0 << false << 0;
        // A condition that fails counts as true, so the branch is entered, and it also leaves one
        // report.
        QTest::newRow("fails: the branch runs") << 2 << true << 1;
    }
    void condition()
    {
        QFETCH(int, outcome);
        QFETCH(bool, entersBranch);
        QFETCH(int, boxes);
        ScriptedDialogs dialogs;
        GuardedHandler handler("PushButton4_Click");
        // test yields the condition's value; on failure it yields true after reporting.
        const bool entered = handler.test(102, [&]() -> bool {
            if (outcome == 2)
                throw RuntimeError::invalidArgument();
            return outcome == 1;
        });
        QCOMPARE(entered, entersBranch);
        QCOMPARE(dialogs.shown.size(), boxes);
        if (boxes)
            QCOMPARE(dialogs.messages().first(),
                     reportAt("Invalid procedure call or argument", 102));
    }

    void countedLoop_data()
    {
        // -99 is a marker that makes the bound lambda throw rather than return.
        QTest::addColumn<int>("bound"); // -99: reading the bound fails
        QTest::addColumn<int>("leaveAt");
        QTest::addColumn<QList<int>>("counters");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("three") << 3 << 0 << QList<int>{1, 2, 3} << QStringList{};
        QTest::newRow("empty") << 0 << 0 << QList<int>{} << QStringList{};
        // Counters run from 1 up to the bound, so a bound of 0 or below runs the body not at all.
        QTest::newRow("negative") << -1 << 0 << QList<int>{} << QStringList{};
        // The body returns false when i equals 2, after recording 2, which ends the loop there.
        QTest::newRow("left early") << 5 << 2 << QList<int>{1, 2} << QStringList{};
        QTest::newRow("header fails: body entered once")
            << -99 << 0 << QList<int>{1} << QStringList{reportAt("Subscript out of range", 104)};
    }
    void countedLoop()
    {
        QFETCH(int, bound);
        QFETCH(int, leaveAt);
        QFETCH(QList<int>, counters);
        QFETCH(QStringList, reports);
        ScriptedDialogs dialogs;
        GuardedHandler handler("PushButton4_Click");
        QList<int> seen;
        handler.forEach(
            104,
            [&] {
                if (bound == -99)
                    throw RuntimeError::subscriptOutOfRange();
                return bound;
            },
            [&](int i) {
                seen << i;
                // Returning false leaves the loop; leaveAt 0 never matches, so those rows run to
                // the bound.
                return i != leaveAt;
            });
        QCOMPARE(seen, counters);
        QCOMPARE(dialogs.messages(), reports);
    }

    // A failure inside the body is reported at its own line and the loop goes on.
    void failureInsideLoopBody()
    {
        ScriptedDialogs dialogs;
        GuardedHandler handler("PushButton4_Click");
        QList<int> finished;
        handler.forEach(
            104, [] { return 3; },
            [&](int i) {
                handler.run(106, [&] {
                    if (i == 2)
                        throw RuntimeError(53, "File not found");
                });
                handler.run(108, [&] { finished << i; });
                return true;
            });
        QCOMPARE(finished, (QList<int>{1, 2, 3}));
        QCOMPARE(dialogs.messages(), QStringList{reportAt("File not found", 106)});
    }

    // Once the window is closed the handler unwinds without another box.
    void closingSkipsTheRest_data()
    {
        QTest::addColumn<bool>("quitDuringBox");
        QTest::addColumn<int>("boxes");
        QTest::newRow("quit, then the statement fails") << false << 0;
        QTest::newRow("quit while a report is open") << true << 1;
    }
    void closingSkipsTheRest()
    {
        QFETCH(bool, quitDuringBox);
        QFETCH(int, boxes);
        ScriptedDialogs dialogs;
        // The quit is requested from inside the report box itself, so the box is shown once.
        if (quitDuringBox)
            dialogs.onShow = [](const ScriptedDialogs::Shown&) { EventPump::requestQuit(); };
        GuardedHandler handler("PushButton4_Click");
        QList<int> ran;
        handler.run(100, [&] {
            ran << 100;
            // Here the quit comes before the throw, so the failure raises no box at all.
            if (!quitDuringBox)
                EventPump::requestQuit();
            throw RuntimeError(5, "late");
        });
        handler.run(102, [&] { ran << 102; });
        const bool branch = handler.test(104, [&] {
            ran << 104;
            return true;
        });
        handler.forEach(
            106,
            [&] {
                ran << 106;
                return 2;
            },
            [&](int) {
                ran << 108;
                return true;
            });
        // After the stop nothing else runs: test returns false without evaluating its condition,
        // and forEach reads neither its bound nor its body.
        QCOMPARE(ran, QList<int>{100});
        QVERIFY(!branch);
        QVERIFY(handler.stopped());
        QCOMPARE(dialogs.shown.size(), boxes);
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, so EventPump and timers work without a display.
QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
