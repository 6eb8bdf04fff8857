// Hostile addresses and damaged settings: the program neither crashes nor
// runs anything it should not, and says nothing it should not.
#include "WindowTestHelpers.h"
#include "lists/AddressList.h"

#include <QDir>
#include <QFile>

class TestHostileInput : public QObject
{
    Q_OBJECT
private slots:
    void hostileAddressesGoThroughAWholeRun();
    void damagedSettingsStillStart_data();
    void damagedSettingsStillStart();
};

void TestHostileInput::hostileAddressesGoThroughAWholeRun()
{
    WindowFixture f;
    FakeNslookup nslookup;
    QTemporaryDir scratch;
    const QString marker = scratch.filePath("ran");
    const QStringList addresses{
        "a@" + QString(1 << 20, 'x'), // 1 MB
        QString(10000, '@'),          // nothing between the signs
        QStringLiteral("ctl@do\x01main\x1f.test"),
        QString("nul@dom") + QChar(0) + "ain.test",
        QStringLiteral("rtl@\u202Eliame.test"),
        "a@x.test; touch " + marker,
        "a@$(touch " + marker + ")",
        "a@`touch " + marker + "`",
        "a@x.test | touch " + marker,
        "a@example.com 127.0.0.9",
        "a@x -debug",
        "a@\"quoted\" 'single'",
    };
    Form1 window;
    window.Form_Load();
    window.waitBox().setText("0");
    window.list1().appendBatch(addresses);
    click(window, "PushButton4");

    QCOMPARE(f.dialogs.messages(), QStringList{"Done."});
    QCOMPARE(window.list2().items(), QStringList());
    QCOMPARE(window.list3().items(), addresses); // none has mail exchangers
    QVERIFY(!QFile::exists(marker));
    // Every lookup that started got the domain as one argument (none at all
    // when it is empty); the 1 MB one is too long to start.
    QStringList domains;
    for (const QStringList& call : nslookup.calls()) {
        QCOMPARE(call.first(), QStringLiteral("-type=MX"));
        QVERIFY(call.size() <= 2);
        domains << call.value(1);
    }
    // (Wine's command lines have no length limit: there it starts.)
    domains.removeIf([](const QString& domain) { return domain.startsWith(QString(1000, 'X')); });
    QCOMPARE(domains.size(), addresses.size() - 1);
    QCOMPARE(domains.mid(4),
             QStringList({"X.TEST; TOUCH " + marker.toUpper(), "$(TOUCH " + marker.toUpper() + ")",
                          "`TOUCH " + marker.toUpper() + "`", "X.TEST | TOUCH " + marker.toUpper(),
                          "EXAMPLE.COM 127.0.0.9", "X -DEBUG", "\"QUOTED\" 'SINGLE'"}));
    QVERIFY(window.console().text().endsWith(QString(43, '=') + "\r\n"));
}

// The store is a file here; the registry's counterpart is in tst_settings.
void TestHostileInput::damagedSettingsStillStart_data()
{
#ifdef Q_OS_WIN
    QSKIP("the settings live in the registry");
#endif
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("shownWait");
    static const char garbage[] = "\x00\xff[[[=\n==\x01garbage";
    QTest::newRow("garbage") << QByteArray(garbage, sizeof garbage - 1) << "2";
    QTest::newRow("long wait") << "[Quillon]\nWait=" + QByteArray(10000, '9') + "\n"
                               << QString(10000, '9');
    QTest::newRow("show again not a number") << QByteArray("[Quillon]\nShowAgain=abc\n") << "2";
    QTest::newRow("wait with commas") << QByteArray("[Quillon]\nWait=1,5\n") << "1,5";
}

void TestHostileInput::damagedSettingsStillStart()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, shownWait);
    WindowFixture f;
    QDir().mkpath(f.settings.path() + "/Tarnwick");
    QFile file(f.settings.path() + "/Tarnwick/Quillon.conf");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();

    Form1 window;
    window.Form_Load();
    QCOMPARE(window.waitBox().text(), shownWait);
    QVERIFY(f.dialogs.shown.isEmpty());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

QTEST_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
