// "Start Validating" from the user's side: a fake nslookup answers, the
// boxes are scripted, and the window is driven through its buttons.
#include "ProcessCensus.h"
#include "WindowTestHelpers.h"
#include "checking/CmdOutput.h"
#include "checking/RunProgress.h"
#include "checking/ValidationRun.h"
#include "lists/AddressList.h"
#include "shell/AddressListView.h"
#include "shell/PaintPacing.h"
#include "shell/TaskbarProgress.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace
{

const QString kSeparatorLine = QString(43, '=') + "\r\n";

void start(Form1& window)
{
    click(window, "PushButton4");
}

QStringList lookedUp(const FakeNslookup& nslookup)
{
    QStringList domains;
    for (const QStringList& call : nslookup.calls())
        domains << call.join(' ');
    return domains;
}

// How often a widget was painted.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Domains whose lookup takes the fake nslookup 3 seconds, for its lifetime.
class SlowDomains
{
public:
    explicit SlowDomains(const QByteArray& domains) { qputenv("FAKE_NSLOOKUP_SLOW", domains); }
    ~SlowDomains() { qunsetenv("FAKE_NSLOOKUP_SLOW"); }
};

// What the run tells the desktop, with the boxes shown by then: "1/3",
// "error 0" (the first box about to open), "back 1" (and closed), "cleared 1".
class RecordedProgress : public RunProgress
{
public:
    explicit RecordedProgress(const ScriptedDialogs& dialogs) : m_dialogs(dialogs) {}
    QStringList calls;
    void setPosition(int done, int count) override
    {
        calls << QStringLiteral("%1/%2").arg(done).arg(count);
    }
    void setError(bool open) override { calls << (open ? "error " : "back ") + boxes(); }
    void clear() override { calls << "cleared " + boxes(); }

private:
    QString boxes() const { return QString::number(m_dialogs.shown.size()); }
    const ScriptedDialogs& m_dialogs;
};

// A click as the window system delivers one: queued, and so held back with
// the user's input while a lookup runs.
void clickAsTheSystemDoes(QWidget* widget)
{
    QWindow* window = widget->window()->windowHandle();
    const QPoint centre = widget->rect().center();
    const QPointF local = widget->mapTo(widget->window(), centre);
    const QPointF global = widget->mapToGlobal(centre);
    using System = QWindowSystemInterface;
    System::handleMouseEvent<System::AsynchronousDelivery>(
        window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    System::handleMouseEvent<System::AsynchronousDelivery>(
        window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

enum class CloseBy { Window, AltF4, SystemMenu, Posted };

void requestClose(Form1& window, CloseBy by)
{
#ifdef Q_OS_WIN
    // Wine without a display makes message-only windows only: the request
    // goes to one of this thread, through the same queue as the window's.
    if (by != CloseBy::Window) {
        HWND target = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      nullptr, nullptr);
        if (by == CloseBy::AltF4)
            PostMessageW(target, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
        else if (by == CloseBy::SystemMenu) // and the taskbar's "Close window"
            PostMessageW(target, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            PostMessageW(target, WM_CLOSE, 0, 0);
        return;
    }
#endif
    Q_UNUSED(by);
    window.close();
}

} // namespace

Q_DECLARE_METATYPE(CloseBy)

class TestValidationRun : public QObject
{
    Q_OBJECT
private slots:
    void threeAddressesInOrder();
    void secondRunEmptiesTheResultsFirst();
    void emptyListOnlySaysSo();
    void addressWithoutAtLeavesTheConsoleAlone();
    void waitsTheBoxsSecondsAfterEachAddress_data();
    void waitsTheBoxsSecondsAfterEachAddress();
    void secondPressDuringARunIsIgnored();
    void removingItemsDuringARunEndsItAtTheNewEnd();
    void itemsAddedDuringARunAreNotTested();
    void closingTheWindowStopsTheRun_data();
    void closingTheWindowStopsTheRun();
    void commandsWaitForTheLookup_data();
    void commandsWaitForTheLookup();
    void lookupFailureIsReportedAndTheRunGoesOn();
    void missingNslookupMakesEverythingInvalid();
    void paintsAtAnEvenPaceAndShowsTheLastResult();
    void paintsEarlierResultsDuringASlowLookup();
    void progressOutsideTheWindow_data();
    void progressOutsideTheWindow();
#ifdef Q_OS_WIN
    void progressReachesTheTaskbar();
#endif
};

void TestValidationRun::threeAddressesInOrder()
{
    RunFixture f;
    const QStringList addresses{"anna@good.test", "bob@bad.test", "carl@Good.Test"};
    f.window.list1().appendBatch(addresses);
    start(f.window);
    QCOMPARE(lookedUp(f.nslookup),
             QStringList({"-type=MX GOOD.TEST", "-type=MX BAD.TEST", "-type=MX GOOD.TEST"}));
    QCOMPARE(f.window.list2().items(), QStringList({"anna@good.test", "carl@Good.Test"}));
    QCOMPARE(f.window.list3().items(), QStringList({"bob@bad.test"}));
    QCOMPARE(f.window.list1().items(), addresses);
    QCOMPARE(f.window.console().text(), fakeNslookupOutput("GOOD.TEST", true) + kSeparatorLine +
                                            fakeNslookupOutput("BAD.TEST", false) + kSeparatorLine +
                                            fakeNslookupOutput("GOOD.TEST", true) + kSeparatorLine);
    QCOMPARE(f.dialogs.messages(), QStringList{"Done."});
    QCOMPARE(f.dialogs.shown.first().title, QStringLiteral("Quillon"));
    QCOMPARE(f.dialogs.shown.first().icon, Dialogs::Icon::None);
    QCOMPARE(f.window.pointer(), PointerSetting::Default);
}

void TestValidationRun::secondRunEmptiesTheResultsFirst()
{
    RunFixture f;
    f.window.list1().appendBatch({"a@good.test", "b@bad.test"});
    start(f.window);
    const QString firstConsole = f.window.console().text();
    start(f.window);
    QCOMPARE(f.window.list2().items(), QStringList{"a@good.test"});
    QCOMPARE(f.window.list3().items(), QStringList{"b@bad.test"});
    QCOMPARE(f.window.console().text(), firstConsole + firstConsole);
    QCOMPARE(f.dialogs.messages(), QStringList({"Done.", "Done."}));
}

void TestValidationRun::emptyListOnlySaysSo()
{
    RunFixture f;
    f.window.list2().Append("kept@good.test");
    f.window.list3().Append("kept@bad.test");
    f.window.setPointer(PointerSetting::Custom);
    start(f.window);
    QCOMPARE(f.dialogs.messages(), QStringList{"No Email(s) added."});
    QCOMPARE(f.window.list2().Count(), 1);
    QCOMPARE(f.window.list3().Count(), 1);
    QCOMPARE(f.window.pointer(), PointerSetting::Custom);
    QVERIFY(f.nslookup.calls().isEmpty());
}

void TestValidationRun::addressWithoutAtLeavesTheConsoleAlone()
{
    RunFixture f;
    f.window.list1().appendBatch({"no-at-sign", "", "   "});
    start(f.window);
    QCOMPARE(f.window.list3().items(), QStringList({"no-at-sign", "", "   "}));
    QVERIFY(f.window.console().text().isEmpty());
    QVERIFY(f.nslookup.calls().isEmpty());
}

void TestValidationRun::waitsTheBoxsSecondsAfterEachAddress_data()
{
    QTest::addColumn<QString>("wait");
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<int>("atMostMs");
    QTest::newRow("fraction") << "0.3" << 600 << 2000;
    QTest::newRow("number then letters") << "0.2abc" << 400 << 2000;
    QTest::newRow("letters") << "abc" << 0 << 1000;
    QTest::newRow("empty") << "" << 0 << 1000;
    QTest::newRow("negative") << "-5" << 0 << 1000;
}

void TestValidationRun::waitsTheBoxsSecondsAfterEachAddress()
{
    QFETCH(QString, wait);
    QFETCH(int, atLeastMs);
    QFETCH(int, atMostMs);
    RunFixture f;
    f.window.list1().appendBatch({"a@good.test", "b@good.test"});
    f.window.waitBox().setText(wait);
    QElapsedTimer clock;
    clock.start();
    start(f.window);
    QVERIFY2(clock.elapsed() >= atLeastMs, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(clock.elapsed() <= atMostMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(f.dialogs.messages(), QStringList{"Done."});
}

void TestValidationRun::secondPressDuringARunIsIgnored()
{
    RunFixture f;
    f.window.list1().appendBatch({"a@good.test", "b@bad.test", "c@good.test"});
    f.window.waitBox().setText("0.2");
    QTimer::singleShot(100, &f.window, [&] { click(f.window, "PushButton4"); });
    start(f.window);
    QCOMPARE(f.window.list2().items(), QStringList({"a@good.test", "c@good.test"}));
    QCOMPARE(f.window.list3().items(), QStringList{"b@bad.test"});
    QCOMPARE(f.nslookup.calls().size(), 3);
    QCOMPARE(f.dialogs.messages(), QStringList{"Done."});
}

void TestValidationRun::removingItemsDuringARunEndsItAtTheNewEnd()
{
    RunFixture f;
    f.window.list1().appendBatch({"a@good.test", "b@bad.test", "c@good.test", "d@good.test"});
    f.window.waitBox().setText("0.2");
    // While the first address's wait runs, the user empties all but two.
    QTimer::singleShot(100, &f.window, [&] {
        f.window.list1().Clear();
        f.window.list1().appendBatch({"x@good.test", "y@bad.test"});
    });
    start(f.window);
    QCOMPARE(f.window.list2().items(), QStringList({"a@good.test"}));
    QCOMPARE(f.window.list3().items(), QStringList({"y@bad.test"}));
    QCOMPARE(f.dialogs.messages(), QStringList{"Done."}); // no error box, nothing tested twice
}

void TestValidationRun::itemsAddedDuringARunAreNotTested()
{
    RunFixture f;
    f.window.list1().appendBatch({"a@good.test", "b@bad.test"});
    f.window.waitBox().setText("0.2");
    QTimer::singleShot(100, &f.window, [&] { f.window.list1().Append("late@good.test"); });
    start(f.window);
    QCOMPARE(f.nslookup.calls().size(), 2);
    QCOMPARE(f.window.list1().Count(), 3);
}

void TestValidationRun::closingTheWindowStopsTheRun_data()
{
    QTest::addColumn<QString>("wait");
    QTest::addColumn<int>("closeAfterMs"); // after the first address is filed
    QTest::addColumn<int>("lookups");
    QTest::addColumn<CloseBy>("by");
    QTest::addColumn<int>("times"); // the run and the close, again and again
    // The close comes while the first address's 0.5 s wait runs ...
    QTest::newRow("during the wait") << "0.5" << 100 << 1 << CloseBy::Window << 1;
    // ... or while the second address's lookup waits 3 s for its answer.
    QTest::newRow("during a slow lookup") << "0" << 300 << 2 << CloseBy::Window << 1;
#ifdef Q_OS_WIN
    // The requests Qt holds back with the input, queued as the system
    // queues them, from a timer inside the waiting pass.
    QTest::newRow("Alt+F4 during a slow lookup") << "0" << 300 << 2 << CloseBy::AltF4 << 20;
    QTest::newRow("system menu's close") << "0" << 300 << 2 << CloseBy::SystemMenu << 20;
    QTest::newRow("posted close racing the pass") << "0" << 300 << 2 << CloseBy::Posted << 20;
#endif
}

void TestValidationRun::closingTheWindowStopsTheRun()
{
    QFETCH(QString, wait);
    QFETCH(int, closeAfterMs);
    QFETCH(int, lookups);
    QFETCH(CloseBy, by);
    QFETCH(int, times);
    for (int time = 0; time < times; ++time) {
        RunFixture f;
        const SlowDomains slow("SLOW.TEST");
        f.window.show();
        f.window.list1().appendBatch({"a@good.test", "b@slow.test", "c@good.test"});
        f.window.waitBox().setText(wait);
        QElapsedTimer sinceClose;
        QObject::connect(&f.window.list2(), &QAbstractItemModel::rowsInserted, &f.window, [&] {
            // Each time at another point of the waiting pass.
            QTimer::singleShot(closeAfterMs + 7 * time, &f.window, [&] {
                sinceClose.start();
                requestClose(f.window, by);
            });
        });
        start(f.window);
        // Neither the wait nor the lookup ran on: what a user would notice.
        QVERIFY(sinceClose.isValid());
        QVERIFY2(sinceClose.elapsed() < 200, QByteArray::number(sinceClose.elapsed()));
        QVERIFY(EventPump::quitting());
        QCOMPARE(f.nslookup.calls().size(), lookups);
        QVERIFY(ProcessCensus::children().isEmpty()); // no nslookup left running
        QCOMPARE(f.window.list2().items(), QStringList{"a@good.test"});
        QVERIFY(f.window.list3().items().isEmpty());
        QVERIFY(f.dialogs.shown.isEmpty()); // no "Done."
        if (by == CloseBy::Window)
            QVERIFY(!f.window.isVisible());
    }
}

void TestValidationRun::commandsWaitForTheLookup_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("saved");
    // The click is held with the input and reaches the window once the
    // address is filed; the screen reader's press acts as the lookup ends,
    // and so does a drop, which Qt does not hold back on X11: its missing
    // file is reported only then.
    QTest::newRow("a click on Save List") << "click" << QStringList{"a@slow.test"};
    QTest::newRow("a screen reader's press on Save List") << "screen reader" << QStringList{};
    QTest::newRow("a drop of a missing file") << "drop" << QStringList{};
}

// A command started while a lookup waits for its answer: its box opens only
// once the lookup has ended, and the run goes on after it.
void TestValidationRun::commandsWaitForTheLookup()
{
    QFETCH(QString, how);
    QFETCH(QStringList, saved);
    RunFixture f(QStringLiteral("GOOD.TEST,SLOW.TEST"));
    const SlowDomains slow("SLOW.TEST");
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.window.list1().appendBatch({"a@slow.test", "b@good.test"});
    QTemporaryDir dir;
    const QString path = dir.filePath("valid.txt");
    f.dialogs.saveResults.enqueue(path);
    bool boxDuringLookup = false;
    f.dialogs.onShow = [&](const ScriptedDialogs::Shown&) {
        boxDuringLookup = boxDuringLookup || EventPump::childRunning();
    };
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(dir.filePath("gone.txt"))});
    Qt::DropAction told = Qt::IgnoreAction;
    QTimer::singleShot(500, &f.window, [&] {
        QPushButton* save = button(f.window, "PushButton6");
        if (how == "drop")
            told = dragAndDrop(f.window, "ListView1", dropped);
        else if (how == "screen reader")
            QAccessible::queryAccessibleInterface(save)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
        else
            clickAsTheSystemDoes(save);
    });
    start(f.window);
    QVERIFY(!boxDuringLookup);
    QCOMPARE(f.dialogs.shown.size(), 2); // the command's box, then "Done."
    if (how == "drop") {
        QCOMPARE(told, Qt::CopyAction);
        QCOMPARE(f.dialogs.messages(), QStringList({"File not found", "Done."}));
    } else {
        QCOMPARE(f.dialogs.shown[0].kind, ScriptedDialogs::Kind::SaveFile);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts), saved);
    }
    QCOMPARE(f.window.list2().items(), QStringList({"a@slow.test", "b@good.test"}));
}

void TestValidationRun::lookupFailureIsReportedAndTheRunGoesOn()
{
    RunFixture f;
    f.window.list1().appendBatch({"a@good.test", "b@bad.test"});
    // An overflowing wait value fails at line 120 for every address.
    f.window.waitBox().setText("1e999");
    start(f.window);
    const QStringList messages = f.dialogs.messages();
    QCOMPARE(messages.size(), 3);
    for (int i = 0; i < 2; ++i)
        QVERIFY(messages[i].startsWith(
            "Overflow\r\nin QuillonApp11/7/2013.Form1.PushButton4_Click at line 120\r\r"));
    QCOMPARE(f.dialogs.shown[0].title, QStringLiteral("Application Error"));
    QCOMPARE(messages[2], QStringLiteral("Done."));
    QCOMPARE(f.window.list2().items(), QStringList{"a@good.test"});
    QCOMPARE(f.window.list3().items(), QStringList{"b@bad.test"});
}

void TestValidationRun::missingNslookupMakesEverythingInvalid()
{
    RunFixture f;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    f.window.list1().appendBatch({"a@good.test"});
    start(f.window);
    qputenv("PATH", path);
    QCOMPARE(f.window.list3().items(), QStringList{"a@good.test"});
    QCOMPARE(f.window.console().text(), CmdOutput::kCreateFailed + kSeparatorLine);
    QCOMPARE(f.dialogs.messages(), QStringList{"Done."});
}

void TestValidationRun::paintsAtAnEvenPaceAndShowsTheLastResult()
{
    RunFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QStringList addresses;
    for (int i = 0; i < 60; ++i)
        addresses << QStringLiteral("user%1@good.test").arg(i);
    f.window.list1().appendBatch(addresses);
    QWidget* valid = f.window.findChild<AddressListView*>("ListView2")->viewport();

    PaintLog paints(valid);
    int paintsBeforeLastResult = -1;
    QObject::connect(&f.window.list2(), &QAbstractItemModel::rowsInserted, valid,
                     [&] { paintsBeforeLastResult = paints.count; });
    QElapsedTimer clock;
    clock.start();
    start(f.window);
    const qint64 runMs = clock.elapsed();
    const int paintsDuringRun = paints.count;

    QCOMPARE(f.window.list2().Count(), 60);
    // A lookup takes a few milliseconds; the lists are painted once per
    // interval, not once per address.
    QVERIFY2(paintsDuringRun <= runMs / PaintPacing::kIntervalMs + 3,
             qPrintable(QStringLiteral("%1 paints in %2 ms").arg(paintsDuringRun).arg(runMs)));
    // And the last address filed is on screen soon after.
    QTRY_VERIFY_WITH_TIMEOUT(paints.count > paintsBeforeLastResult, 1000);
}

// A dead DNS server keeps one lookup waiting for seconds: the window still
// paints what the run filed before it, as it does between lookups.
void TestValidationRun::paintsEarlierResultsDuringASlowLookup()
{
    RunFixture f;
    const SlowDomains slow("SLOW.TEST");
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QStringList fast{"a@good.test", "b@good.test", "c@good.test", "d@good.test"};
    f.window.list1().appendBatch(fast + QStringList{"e@slow.test"});
    QWidget* valid = f.window.findChild<AddressListView*>("ListView2")->viewport();

    PaintLog paints(valid);
    int paintsBeforeLastResult = -1;
    // 1.5 s after the last fast result, well inside the slow lookup: what is
    // filed, and was it painted?
    int slowLookups = 0, filed = 0;
    bool painted = false;
    QObject::connect(&f.window.list2(), &QAbstractItemModel::rowsInserted, valid, [&] {
        paintsBeforeLastResult = paints.count;
        if (f.window.list2().Count() < fast.size())
            return;
        QTimer::singleShot(1500, &f.window, [&] {
            slowLookups = f.nslookup.calls().size() - fast.size();
            filed = f.window.list2().Count() + f.window.list3().Count();
            painted = paints.count > paintsBeforeLastResult;
        });
    });
    start(f.window);

    QCOMPARE(slowLookups, 1); // the timer came during the slow lookup
    QCOMPARE(filed, fast.size());
    QVERIFY(painted);
    QCOMPARE(f.window.list3().items(), QStringList{"e@slow.test"});
}

void TestValidationRun::progressOutsideTheWindow_data()
{
    QTest::addColumn<QString>("wait");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("three addresses") << "0" << QStringList{"1/3", "2/3", "3/3", "cleared 0"};
    // An overflowing wait fails at line 120, after each address is filed.
    QTest::newRow("an error box after each")
        << "1e999" << QStringList{"1/3",    "error 0", "back 1",  "2/3",    "error 1",
                                  "back 2", "3/3",     "error 2", "back 3", "cleared 3"};
}

void TestValidationRun::progressOutsideTheWindow()
{
    QFETCH(QString, wait);
    QFETCH(QStringList, calls);
    RunFixture f;
    RecordedProgress progress(f.dialogs);
    Form1& w = f.window;
    ValidationRun run(
        {w.list1(), w.list2(), w.list3(), w.console(), w, [&] { return wait; }, progress});
    w.list1().appendBatch({"a@good.test", "b@bad.test", "c@good.test"});
    run.PushButton4_Click();
    // Cleared before "Done." shows, and the window shows no count.
    QCOMPARE(progress.calls, calls);
    QCOMPARE(f.dialogs.messages().last(), QStringLiteral("Done."));
    QCOMPARE(w.list2().Count() + w.list3().Count(), 3);
}

#ifdef Q_OS_WIN
// The real taskbar button: under Wine every COM call runs and succeeds, and
// the list is made again for the new button Explorer makes after a restart.
// (On Linux the smoke tests hear the dock's signal, and see nothing printed
// where there is no session bus.)
void TestValidationRun::progressReachesTheTaskbar()
{
    RunFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.window.list1().appendBatch({"a@good.test", "b@bad.test", "c@good.test"});
    start(f.window);
    const int oneRun = f.window.progress().callsMade();
    QVERIFY(oneRun > 0);
    MSG created{};
    created.hwnd = reinterpret_cast<HWND>(f.window.winId());
    created.message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &created,
                                                            &result);
    start(f.window);
    QCOMPARE(f.window.progress().callsMade(), 2 * oneRun);
    QCOMPARE(f.window.progress().callsFailed(), 0);
}
#endif

QTEST_MAIN(TestValidationRun)
#include "tst_validationrun.moc"
