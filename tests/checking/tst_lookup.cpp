// The MX lookup of one address, against the fake nslookup that records its
// arguments, or with the runner replaced where only the output matters.
#include "TestEnvironment.h"

#include "checking/CmdOutput.h"
#include "checking/ConsolePane.h"
#include "checking/mValidateEmail.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The separator CheckMailDomain appends after each lookup's output: 43 equals signs and a CR LF,
// the same text twoLookupsFillThePane writes out in full.
const QString kLineEnd = QString(43, QLatin1Char('=')) + QStringLiteral("\r\n");

// What the fake prints for one domain.
struct RunnerCall {
    // The whole command line as one string. It is kept beside the split program and arguments so
    // that commandLine can check both the text shown and what would actually be run.
    QString commandLine;
    QString program;
    QStringList arguments;
};

// Replaces the runner for its lifetime: records the calls, answers `output`.
class ScriptedRunner
{
public:
    // Installs the lambda through ScopedOverride on mValidateEmail::lookupRunner(), so no process
    // is started while this object lives. The lambda captures this, so every call lands in this
    // object's list. With the default empty output a lookup sees an empty answer, which marker
    // shows counts as 0.
    explicit ScriptedRunner(const QString& output = QString())
        : m_inPlace(mValidateEmail::lookupRunner(),
                    [this, output](const QString& commandLine, const QString& program,
                                   const QStringList& arguments) {
                        // Calls are recorded in the order CheckMailDomain makes them, then the
                        // scripted text is returned as the whole output.
                        calls.append({commandLine, program, arguments});
                        return output;
                    })
    {
    }

    // Declared before m_inPlace, so the list exists before the override is installed and outlives
    // it on destruction: the override is undone before the list goes.
    QList<RunnerCall> calls;

private:
    ScopedOverride<mValidateEmail::LookupRunner> m_inPlace;
};

} // namespace

class LookupTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the file the trap creates. It is set once in initTestCase inside m_dir and removed
    // after each test by cleanup, so one test's mark cannot make a later test fail.
    QString m_mark;

    // A program named in capitals that leaves a mark when anything runs it,
    // so that a domain which a shell got to see would show.
    void installTrap(const QString& binDir)
    {
#ifdef Q_OS_WIN
        // On Windows the trap is a cmd script that writes "x" into the mark file.
        QFile trap(binDir + QStringLiteral("/PWNED.cmd"));
        QVERIFY(trap.open(QIODevice::WriteOnly));
        trap.write("@echo x> \"" + QDir::toNativeSeparators(m_mark).toLocal8Bit() + "\"\r\n");
#else
        QFile trap(binDir + QStringLiteral("/PWNED"));
        QVERIFY(trap.open(QIODevice::WriteOnly));
        // Elsewhere it is a sh script that touches the mark; the path is single-quoted so blanks
        // in the temporary folder do not split it.
        trap.write("#!/bin/sh\ntouch '" + QFile::encodeName(m_mark) + "'\n");
#endif
        trap.close();
        // The shell in trapFires runs it by bare name, so it needs the owner's execute bit.
        QVERIFY(trap.setPermissions(trap.permissions() | QFile::ExeOwner));
    }

private slots:
    void initTestCase()
    {
        // m_dir is a member, so the mark's folder lives for the whole test case.
        m_mark = m_dir.filePath(QStringLiteral("trap-was-run"));
    }

    void cleanup()
    {
        QFile::remove(m_mark);
    }

    // The trap works: a shell given such a domain would run it.
    void trapFires()
    {
        // The control case: it proves a shell given such text really runs PWNED, so the absent
        // mark in domainIsOneArgument means something.
        FakeNslookup fake;
        installTrap(fake.binDir());
#ifdef Q_OS_WIN
        QProcess shell;
        shell.setProgram(QStringLiteral("cmd.exe"));
        // setNativeArguments hands the text to cmd unquoted, so "&" separates two commands.
        shell.setNativeArguments(QStringLiteral("/c X.COM&PWNED"));
        shell.start();
        shell.waitForFinished();
#else
        QProcess::execute(QStringLiteral("sh"),
                          {QStringLiteral("-c"), QStringLiteral("X.COM;PWNED")});
#endif
        QVERIFY(QFile::exists(m_mark));
    }

    void domainIsOneArgument_data()
    {
        // clang-format off
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("domain");

        // The domain is the text after the first "@", cut at any second "@", upper-cased, and not
        // trimmed. For example "a@b@c@d" gives "B".
        QTest::newRow("lower case") << "someone@example.com" << "EXAMPLE.COM";
        QTest::newRow("mixed case") << "Some.One@Mail.Example.Org" << "MAIL.EXAMPLE.ORG";
        QTest::newRow("accented") << "a@b\u00fccher.de" << "B\u00dcCHER.DE";
        QTest::newRow("two @") << "a@first.com@second.org" << "FIRST.COM";
        QTest::newRow("three @") << "a@b@c@d" << "B";
        QTest::newRow("@ first") << "@example.net" << "EXAMPLE.NET";
        // Leading and trailing blanks stay part of the single argument.
        QTest::newRow("blanks kept") << "a@ example.com " << " EXAMPLE.COM ";
        // As one argument, the server address cannot be taken by nslookup as a second argument
        // naming another server.
        QTest::newRow("another server") << "a@example.com 127.0.0.9" << "EXAMPLE.COM 127.0.0.9";
        QTest::newRow("an option") << "a@x -debug" << "X -DEBUG";
        QTest::newRow("an option alone") << "a@-debug" << "-DEBUG";
        QTest::newRow("double quotes") << "a@\"x.com\" \"PWNED\"" << "\"X.COM\" \"PWNED\"";
        QTest::newRow("single quotes") << "a@'x.com' 'PWNED'" << "'X.COM' 'PWNED'";
        QTest::newRow("semicolon") << "a@x.com;PWNED" << "X.COM;PWNED";
        QTest::newRow("pipe") << "a@x.com|PWNED" << "X.COM|PWNED";
        QTest::newRow("and-and") << "a@x.com && PWNED" << "X.COM && PWNED";
        QTest::newRow("substitution") << "a@$(PWNED)" << "$(PWNED)";
        QTest::newRow("backticks") << "a@`PWNED`.com" << "`PWNED`.COM";
        QTest::newRow("tab") << "a@x.com\tPWNED" << "X.COM\tPWNED";
        QTest::newRow("redirection") << "a@x.com >PWNED" << "X.COM >PWNED";
        // clang-format on
    }

    // The domain reaches nslookup as one upper-cased argument, and nothing
    // in it is ever run.
    void domainIsOneArgument()
    {
        QFETCH(QString, address);
        QFETCH(QString, domain);
        FakeNslookup fake;
        installTrap(fake.binDir());
        StringConsolePane pane;

        QCOMPARE(CheckMailDomain(address, pane), 0);
        const QList<QStringList> calls = fake.calls();
        QCOMPARE(calls.size(), 1);
        // The exact argument list: the type option, then the whole domain, metacharacters and
        // blanks included, as one entry.
        QCOMPARE(calls.first(), (QStringList{"-type=MX", domain}));
        // The fake's output is appended unchanged, followed by the separator.
        QCOMPARE(pane.text(), fakeNslookupOutput(domain, false) + kLineEnd);
        QVERIFY(!QFile::exists(m_mark));
        // This also covers the redirection row, which would have created PWNED in the current
        // folder.
        QVERIFY(!QFile::exists(QDir::current().filePath("PWNED")));
    }

    // The command line handed to the runner reads as it always has.
    void commandLine_data()
    {
        // Reuses the same rows, so both tests see every address.
        domainIsOneArgument_data();
    }

    void commandLine()
    {
        QFETCH(QString, address);
        QFETCH(QString, domain);
        ScriptedRunner runner;
        StringConsolePane pane;

        CheckMailDomain(address, pane);
        QCOMPARE(runner.calls.size(), 1);
        // The command line is only joined with single spaces and the domain is not quoted; what is
        // really passed is checked on the next two lines.
        QCOMPARE(runner.calls.first().commandLine, "nslookup -type=MX " + domain);
        QCOMPARE(runner.calls.first().program, "nslookup");
        QCOMPARE(runner.calls.first().arguments, (QStringList{"-type=MX", domain}));
    }

    // A trailing "@" looks up nothing: nslookup gets the type option alone.
    void trailingAt()
    {
        FakeNslookup fake(QStringLiteral("EXAMPLE.COM"));
        StringConsolePane pane;
        QCOMPARE(CheckMailDomain(QStringLiteral("someone@"), pane), 0);
        // An empty domain is left out, not passed as an empty argument.
        QCOMPARE(fake.calls(), (QList<QStringList>{{"-type=MX"}}));
        QCOMPARE(pane.text(), fakeNslookupOutput(QString(), false) + kLineEnd);

        // The pane already holds the first lookup's text; this part checks only the command line.
        ScriptedRunner runner;
        CheckMailDomain(QStringLiteral("someone@"), pane);
        // Even so, the command line keeps its trailing space.
        QCOMPARE(runner.calls.first().commandLine, "nslookup -type=MX ");
    }

    void noAtSign_data()
    {
        // clang-format off
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        QTest::newRow("no @") << "someone.example.com";
        // The full-width "@" (U+FF20) is not taken for "@".
        QTest::newRow("full-width @") << "someone\uff20example.com";
        // clang-format on
    }

    // No "@": invalid at once, nothing is started, the pane stays as it was.
    void noAtSign()
    {
        QFETCH(QString, address);
        FakeNslookup fake;
        StringConsolePane pane;
        // Text that is already there shows that nothing at all is appended.
        pane.appendText(QStringLiteral("earlier output\r\n"));

        QCOMPARE(CheckMailDomain(address, pane), 0);
        QVERIFY(fake.calls().isEmpty());
        QCOMPARE(pane.text(), "earlier output\r\n");
    }

    void marker_data()
    {
        // clang-format off
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("result");

        // The result is -1 only when "mail exchanger" appears in any case with exactly one space
        // between the words; every other output gives 0.
        QTest::newRow("as nslookup prints it") << "x.com\tmail exchanger = 10 mx.x.com.\n" << -1;
        QTest::newRow("capitals") << "X.COM\tMAIL EXCHANGER = 10 MX.X.COM.\r\n" << -1;
        QTest::newRow("mixed case") << "Mail ExChAnGeR" << -1;
        QTest::newRow("at the very start") << "mail exchanger" << -1;
        QTest::newRow("no answer") << "*** Can't find x.com: No answer\n" << 0;
        QTest::newRow("words apart") << "mail  exchanger" << 0;
        QTest::newRow("hyphenated") << "mail-exchanger" << 0;
        QTest::newRow("cut short") << "mail exchange" << 0;
        QTest::newRow("empty") << "" << 0;
        // A start failure gives 0 as well, so the address is filed as invalid.
        QTest::newRow("failure text") << CmdOutput::kCreateFailed << 0;
        // clang-format on
    }

    void marker()
    {
        QFETCH(QString, output);
        QFETCH(int, result);
        ScriptedRunner runner(output);
        StringConsolePane pane;
        pane.appendText(QStringLiteral("before"));

        QCOMPARE(CheckMailDomain(QStringLiteral("a@x.com"), pane), result);
        // Whatever the runner answers, failure text included, is appended as it stands, followed
        // by the separator.
        QCOMPARE(pane.text(), "before" + output + kLineEnd);
    }

    // The answer of the real child decides: its domain has MX records or not.
    void fakeAnswers_data()
    {
        // clang-format off
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("result");
        QTest::newRow("listed") << "a@example.com" << -1;
        QTest::newRow("listed, typed in lower case") << "a@Example.Com" << -1;
        QTest::newRow("not listed") << "a@example.org" << 0;
        // Only the domain before the second "@" is looked up, so the listed one after it does not
        // count.
        QTest::newRow("listed after a second @") << "a@example.org@example.com" << 0;
        // clang-format on
    }

    void fakeAnswers()
    {
        QFETCH(QString, address);
        QFETCH(int, result);
        FakeNslookup fake(QStringLiteral("EXAMPLE.COM"));
        StringConsolePane pane;
        QCOMPARE(CheckMailDomain(address, pane), result);
    }

    // Output one, separator, line end, output two, separator, line end.
    void twoLookupsFillThePane()
    {
        FakeNslookup fake(QStringLiteral("EXAMPLE.COM"));
        StringConsolePane pane;
        QCOMPARE(CheckMailDomain(QStringLiteral("a@example.com"), pane), -1);
        QCOMPARE(CheckMailDomain(QStringLiteral("b@nowhere.test"), pane), 0);

        // The second argument of fakeNslookupOutput is true for the listed domain and false for
        // the other.
        const QString expected = fakeNslookupOutput("EXAMPLE.COM", true) +
                                 "===========================================\r\n" +
                                 fakeNslookupOutput("NOWHERE.TEST", false) +
                                 "===========================================\r\n";
        QCOMPARE(pane.text(), expected);
    }

    // Without nslookup the failure text is shown, and the address is invalid.
    void nslookupMissing()
    {
        QTemporaryDir emptyBin;
        const QByteArray path = qgetenv("PATH");
        // PATH names only an empty folder, so nslookup cannot be found. It is restored before the
        // checks, because a failing QCOMPARE returns at once and would leave PATH broken for the
        // tests after it.
        qputenv("PATH", QFile::encodeName(emptyBin.path()));
        StringConsolePane pane;
        const int result = CheckMailDomain(QStringLiteral("a@example.com"), pane);
        qputenv("PATH", path);

        QCOMPARE(result, 0);
        // The failure text is shown and then the separator, as for a normal answer.
        QCOMPARE(pane.text(),
                 "Failed to create process, check the path of the command line." + kLineEnd);
    }
};

QTEST_GUILESS_MAIN(LookupTest)
#include "tst_lookup.moc"
