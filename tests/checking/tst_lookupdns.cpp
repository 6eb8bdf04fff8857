// The lookup with the real nslookup, answered by our own dnsmasq. Runs under
// with_private_dns.sh, which serves: mx-ok.test with an MX record, a-only.test
// with an A record only, nothing else under test.
#include "checking/ConsolePane.h"
#include "checking/mValidateEmail.h"

#include <QElapsedTimer>
#include <QTest>

class LookupDnsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("QUILLON_PRIVATE_DNS"))
            QSKIP("needs the private DNS server: run through with_private_dns.sh");
    }

    void realLookup_data()
    {
        // clang-format off
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("shown");

        QTest::newRow("MX record") << "someone@mx-ok.test" << -1 << "mail exchanger = 10 mail.mx-ok.test.";
        QTest::newRow("MX record, mixed case") << "Someone@Mx-Ok.Test" << -1 << "mail exchanger";
        QTest::newRow("A record only") << "someone@a-only.test" << 0 << "No answer";
        QTest::newRow("no such domain") << "someone@none.test" << 0 << "NXDOMAIN";
        QTest::newRow("a second @") << "a@none.test@mx-ok.test" << 0 << "NONE.TEST";
        // With the domain split into words this would ask 127.0.0.9 instead
        // and wait for its time-out.
        QTest::newRow("another server") << "a@mx-ok.test 127.0.0.9" << 0 << "REFUSED";
        // clang-format on
    }

    void realLookup()
    {
        QFETCH(QString, address);
        QFETCH(int, result);
        QFETCH(QString, shown);
        StringConsolePane pane;
        QElapsedTimer clock;
        clock.start();

        QCOMPARE(CheckMailDomain(address, pane), result);
        QVERIFY2(pane.text().contains(shown), qPrintable(pane.text()));
        QVERIFY(pane.text().endsWith(mValidateEmail::kSeparator + QStringLiteral("\r\n")));
        QVERIFY2(clock.elapsed() < 5000, QByteArray::number(clock.elapsed()));
    }

    // One run over several addresses fills the pane in order.
    void severalAddresses()
    {
        StringConsolePane pane;
        QCOMPARE(CheckMailDomain(QStringLiteral("a@mx-ok.test"), pane), -1);
        QCOMPARE(CheckMailDomain(QStringLiteral("b@a-only.test"), pane), 0);
        QCOMPARE(CheckMailDomain(QStringLiteral("c@none.test"), pane), 0);
        const QStringList parts = pane.text().split(mValidateEmail::kSeparator + "\r\n");
        QCOMPARE(parts.size(), 4);
        QVERIFY(parts.at(0).contains("MX-OK.TEST"));
        QVERIFY(parts.at(1).contains("A-ONLY.TEST", Qt::CaseInsensitive));
        QVERIFY(parts.at(2).contains("NONE.TEST"));
        QVERIFY(parts.at(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(LookupDnsTest)
#include "tst_lookupdns.moc"
