// The command runner against a helper child whose behaviour each test picks.
#include "ProcessCensus.h"

#include "base/EventPump.h"
#include "base/ProgramFolder.h"
#include "base/RuntimeError.h"
#include "checking/ChildProcess.h"
#include "checking/CmdOutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#ifndef QUILLON_CHILD_HELPER
#error "QUILLON_CHILD_HELPER must name the helper child"
#endif

namespace
{

const QString kHelper = QStringLiteral(QUILLON_CHILD_HELPER);
const QString kRunOne = QStringLiteral("--run-one");

QString helper(const QString& arguments)
{
    return QLatin1Char('"') + kHelper + QStringLiteral("\" ") + arguments;
}

// What the helper prints for "bytes N".
QString alphabet(int count)
{
    QString text(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        text[i] = i % 64 == 63 ? QLatin1Char('\n') : QLatin1Char(char('a' + i % 26));
    return text;
}

#ifndef Q_OS_WIN
// What the helper prints for "utf8": é, € and the G clef, each one cut by a
// 1024-byte mark.
QString straddlingText()
{
    const QString characters[] = {QStringLiteral("\u00E9"), QStringLiteral("\u20AC"),
                                  QString::fromUtf8("\xF0\x9D\x84\x9E")};
    QString text;
    qsizetype bytes = 0;
    for (int k = 0; k < 3; ++k) {
        const qsizetype fill = 1024 * (k + 1) - 1 - bytes;
        text += QString(fill, QLatin1Char('x')) + characters[k];
        bytes += fill + characters[k].toUtf8().size();
    }
    return text + QLatin1Char('\n');
}
#endif

int pidIn(const QString& output)
{
    const auto match = QRegularExpression(QStringLiteral("^pid (\\d+)\n")).match(output);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Every process id printed, in order.
QList<int> pidsIn(const QString& output)
{
    QList<int> pids;
    const QRegularExpression line(QStringLiteral("^pid (\\d+)$"),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(output); it.hasNext();)
        pids << it.next().captured(1).toInt();
    return pids;
}

#ifdef Q_OS_WIN
bool processGone(int pid)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return true;
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

bool processEnded(int pid)
{
    return processGone(pid);
}

// Puts a pipe holding some bytes where this process's standard input was.
class FilledStdin
{
public:
    FilledStdin()
    {
        HANDLE read = nullptr, write = nullptr;
        QVERIFY(CreatePipe(&read, &write, nullptr, 0));
        DWORD written = 0;
        QVERIFY(WriteFile(write, "LEAK", 4, &written, nullptr) && written == 4);
        CloseHandle(write);
        SetStdHandle(STD_INPUT_HANDLE, read);
        m_pipe = read;
    }
    ~FilledStdin()
    {
        SetStdHandle(STD_INPUT_HANDLE, m_saved);
        if (m_pipe)
            CloseHandle(m_pipe);
    }

private:
    HANDLE m_saved = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE m_pipe = nullptr;
};
#else
bool processGone(int pid)
{
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}

// Gone, or a zombie that only waits to be reaped.
bool processEnded(int pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return processGone(pid);
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

// Puts a pipe holding some bytes where this process's standard input was.
class FilledStdin
{
public:
    FilledStdin()
    {
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        QVERIFY(::write(fds[1], "LEAK", 4) == 4);
        ::close(fds[1]);
        ::dup2(fds[0], 0);
        ::close(fds[0]);
    }
    ~FilledStdin()
    {
        ::dup2(m_saved, 0);
        ::close(m_saved);
    }

private:
    int m_saved = ::dup(0);
};
#endif

} // namespace

class RunnerTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(ProcessCensus::children().isEmpty(), 10000); }

    void output_data()
    {
        // clang-format off
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<int>("captureStdOut");
        QTest::addColumn<int>("captureStdErr");
        QTest::addColumn<int>("oemConvert");
        QTest::addColumn<QString>("expected");

        QTest::newRow("prints nothing") << "nothing" << -1 << 0 << -1 << QString();
        QTest::newRow("one short chunk") << "bytes 100" << -1 << 0 << -1 << alphabet(100);
        QTest::newRow("exactly one buffer") << "bytes 1024" << -1 << 0 << -1 << alphabet(1024);
        QTest::newRow("one byte over") << "bytes 1025" << -1 << 0 << -1 << alphabet(1025);
        QTest::newRow("many chunks") << "bytes 300000" << -1 << 0 << -1 << alphabet(300000);
        QTest::newRow("many chunks, no conversion") << "bytes 5000" << -1 << 0 << 0 << alphabet(5000);
        QTest::newRow("error output left out") << "stderr oops" << -1 << 0 << -1 << QString();
        QTest::newRow("error output only") << "stderr oops" << 0 << -1 << -1 << "oops";
        QTest::newRow("standard output left out") << "bytes 10" << 0 << -1 << -1 << QString();
        QTest::newRow("both streams joined") << "both" << -1 << -1 << -1 << "out1\nerr\nout2\n";
        QTest::newRow("both printed, output taken") << "both" << -1 << 0 << -1 << "out1\nout2\n";
        QTest::newRow("both printed, error taken") << "both" << 0 << -1 << -1 << "err\n";
#ifdef Q_OS_WIN
        // The console's code page is 437, the system's 1252 (Wine's defaults).
        QTest::newRow("console code page") << "console" << -1 << 0 << -1 << QString::fromUtf8("\u00FC\u00F6\u00DF\r\n");
        QTest::newRow("system code page") << "console" << -1 << 0 << 0 << QString::fromUtf8("\u0081\u201D\u00E1\r\n");
#else
        // Console and system both speak UTF-8.
        QTest::newRow("console code page") << "console" << -1 << 0 << -1 << QString::fromUtf8("\uFFFD\uFFFD\uFFFD\r\n");
        QTest::newRow("characters cut by reads") << "utf8" << -1 << 0 << -1 << straddlingText();
        QTest::newRow("characters cut, no conversion") << "utf8" << -1 << 0 << 0 << straddlingText();
#endif
        QTest::newRow("ended by a signal") << "signal" << -1 << 0 << -1 << "going\n";
        // clang-format on
    }

    void output()
    {
        QFETCH(QString, arguments);
        QFETCH(int, captureStdOut);
        QFETCH(int, captureStdErr);
        QFETCH(int, oemConvert);
        QFETCH(QString, expected);

        const QString result =
            RunConsoleCommand(helper(arguments), captureStdOut, captureStdErr, oemConvert);
        QCOMPARE(result.size(), expected.size());
        QCOMPARE(result, expected);
    }

    // A child that reads its input finds it empty, even when ours is not.
    void childGetsNoInput()
    {
        FilledStdin filled;
        QCOMPARE(RunConsoleCommand(helper("stdin"), -1, 0, -1), "stdin gave 0 bytes\n");
    }

    void startFailure_data()
    {
        // clang-format off
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("no such program") << "quillon-no-such-program -type=MX X";
        QTest::newRow("no such path") << "/nonexistent/dir/program";
        QTest::newRow("not executable") << QStringLiteral(__FILE__);
        QTest::newRow("a folder") << "/tmp";
        QTest::newRow("empty line") << "";
        QTest::newRow("blanks only") << "   ";
        // clang-format on
    }

    void startFailure()
    {
        QFETCH(QString, commandLine);
        QCOMPARE(RunConsoleCommand(commandLine, -1, 0, -1),
                 "Failed to create process, check the path of the command line.");
        QCOMPARE(RunConsoleCommand(commandLine, -1, -1, 0), CmdOutput::kCreateFailed);
    }

    void startFailingForAMoment_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<QString>("expected");
        QTest::newRow("once: the second try starts it") << 1 << alphabet(10);
        QTest::newRow("every time: given up") << 5 << CmdOutput::kCreateFailed;
    }

    // A program that is there fails to start for a moment (under Wine now and
    // then): one more try, and the address is not given up at once.
    void startFailingForAMoment()
    {
        QFETCH(int, failures);
        QFETCH(QString, expected);
        int attempts = 0;
        const ScopedOverride<CmdOutput::ChildStart> failing(
            CmdOutput::childStart(),
            [&](ChildProcess& child, const QString& path, const QStringList& arguments) {
                return ++attempts > failures && child.start(path, arguments);
            });
        QCOMPARE(RunConsoleCommand(helper("bytes 10"), -1, 0, -1), expected);
        QCOMPARE(attempts, CmdOutput::kStartAttempts);
    }

    void unrunnableFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a program") << QByteArray("just some text\n");
        QTest::newRow("missing interpreter") << QByteArray("#!/nonexistent/interpreter\n");
        QTest::newRow("empty") << QByteArray();
    }

    // Executable by its permissions, yet nothing the system can start.
    void unrunnableFile()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QFile file(dir.filePath("program"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
        QCOMPARE(RunConsoleCommand('"' + file.fileName() + '"', -1, 0, -1),
                 CmdOutput::kCreateFailed);
    }

#ifndef Q_OS_WIN
    // With every descriptor in use no pipe can be made: the text says so,
    // instead of an empty answer that would file the address as invalid.
    void noPipeSaysSo()
    {
        const int lowestFree = ::open("/dev/null", O_RDONLY); // all below are in use
        QVERIFY(lowestFree >= 0);
        ::close(lowestFree);
        rlimit limit{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &limit) == 0);
        const rlimit before = limit;
        limit.rlim_cur = rlim_t(lowestFree);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &limit) == 0);
        const QString text = RunConsoleCommand(helper("bytes 10"), -1, 0, -1);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &before) == 0);
        QCOMPARE(text, CmdOutput::kPipeFailed);
    }
#endif

    void noCaptureIsAnError()
    {
        QTemporaryDir dir;
        const QString mark = dir.filePath("started");
        auto expectError5 = [](auto&& call) {
            try {
                call();
                QFAIL("no run-time error");
            } catch (const RuntimeError& error) {
                QCOMPARE(error.number(), 5);
                QCOMPARE(error.description(), "Invalid procedure call or argument");
            }
        };
        expectError5([&] { RunConsoleCommand(helper("touch " + mark), 0, 0, -1); });
        expectError5([&] { RunConsoleCommand(helper("touch " + mark), 0, 0, 0); });
        expectError5([&] { RunConsoleProgram(kHelper, {"touch", mark}, 0, 0, -1); });
        QTest::qWait(100);
        QVERIFY(!QFile::exists(mark));
        QVERIFY(ProcessCensus::children().isEmpty());
    }

    void hungChildIsKilled_data()
    {
        // clang-format off
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<int>("quitAfterMs"); // the window is closed then; -1: never
        QTest::newRow("silent, at the limit") << "hang" << -1;
        QTest::newRow("printing without end, at the limit") << "stream" << -1;
        // Everything stops at once when the window closes.
        QTest::newRow("silent, at the close") << "hang" << 1500;
        QTest::newRow("printing without end, at the close") << "stream" << 1500;
        // A child that has started another and gone: what it started holds
        // the output and goes with it.
        QTest::newRow("grandchild, at the limit") << "spawn hang" << -1;
        QTest::newRow("grandchild printing, at the close") << "spawn stream" << 1500;
        // clang-format on
    }

    void hungChildIsKilled()
    {
        QFETCH(QString, arguments);
        QFETCH(int, quitAfterMs);
        // The close, when there is one, comes well before the limit.
        const int limitMs = quitAfterMs < 0 ? 1000 : 30000;
        const ScopedOverride<int> limit(CmdOutput::timeLimitMs(), limitMs);
        const ScopedOverride<bool> live(EventPump::quittingState(), false);
        QElapsedTimer clock, sinceQuit;
        clock.start();
        if (quitAfterMs >= 0)
            QTimer::singleShot(quitAfterMs, [&] {
                sinceQuit.start();
                EventPump::requestQuit();
            });
        const QString result = RunConsoleCommand(helper(arguments), -1, 0, -1);
        const qint64 elapsed = clock.elapsed();

        if (quitAfterMs < 0) // a coarse timer may come a little early
            QVERIFY2(elapsed >= limitMs - 50 && elapsed < limitMs + 4000,
                     QByteArray::number(elapsed));
        else // what a user would notice: a close that takes its time
            QVERIFY2(sinceQuit.isValid() && sinceQuit.elapsed() < 200,
                     QByteArray::number(sinceQuit.elapsed()));
        const QList<int> pids = pidsIn(result); // what they printed before the end
        QVERIFY2(pids.size() == arguments.count(' ') + 1, qPrintable(result.left(100)));
        for (int pid : pids)
            QTRY_VERIFY(processEnded(pid)); // killed, every one of them
        QVERIFY(processGone(pids[0]));      // and reaped: not even a zombie is left
    }

    void childClosingItsOutputEarly_data()
    {
        QTest::addColumn<int>("limitMs");
        QTest::newRow("usual limit") << CmdOutput::kDefaultTimeLimitMs;
        QTest::newRow("no limit") << -1;
    }

    // The output ends before the child does: the call returns at once and
    // does not spin meanwhile; the child is left to end by itself and is
    // reaped when it does.
    void childClosingItsOutputEarly()
    {
        QFETCH(int, limitMs);
        const ScopedOverride<int> limit(CmdOutput::timeLimitMs(), limitMs);
        const double cpuBefore = ProcessCensus::cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        const QString result = RunConsoleCommand(helper("close-stdout 2"), -1, -1, -1);
        const qint64 elapsed = clock.elapsed();
        const double cpu = ProcessCensus::cpuSeconds() - cpuBefore;

        const int pid = pidIn(result);
        QCOMPARE(result, QStringLiteral("pid %1\n").arg(pid));
        QVERIFY2(elapsed < 1000, QByteArray::number(elapsed));
        QVERIFY2(cpu < 0.2, QByteArray::number(cpu));
        QTest::qWait(300);
        QVERIFY(!processGone(pid)); // not killed before its time
        QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), 10000);
        QVERIFY2(clock.elapsed() >= 2000, QByteArray::number(clock.elapsed()));
    }

    // ... and when it never ends, the time limit still applies to it.
    void closedOutputAndHungChild()
    {
        // Long enough that a slow start (Wine under load) still closes the
        // output well before it.
        const int limitMs = 4000;
        const ScopedOverride<int> limit(CmdOutput::timeLimitMs(), limitMs);
        QElapsedTimer clock;
        clock.start();
        const QString result = RunConsoleCommand(helper("close-stdout 3600"), -1, 0, -1);
        QVERIFY2(clock.elapsed() < limitMs, QByteArray::number(clock.elapsed()));
        const int pid = pidIn(result);
        QVERIFY2(pid > 0, qPrintable(result));
        QVERIFY(!processGone(pid));
        QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), limitMs + 5000);
        QVERIFY2(clock.elapsed() >= limitMs, QByteArray::number(clock.elapsed()));
    }

    void flood()
    {
        const int mebibytes = 48;
        const QString result =
            RunConsoleCommand(helper(QString::number(mebibytes).prepend("flood ")), -1, 0, -1);
        QCOMPARE(result.size(), qsizetype(mebibytes) << 20);
        const QString block = alphabet(1 << 20);
        for (int i : {0, mebibytes / 2, mebibytes - 1})
            QVERIFY(QStringView(result).mid(qsizetype(i) << 20, 1 << 20) == block);
    }

    void commandLineWithoutShell_data()
    {
        // clang-format off
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("expected");

        QTest::newRow("quotes and metacharacters") << R"(args "a b" ; $(x))" << "[a b]\n[;]\n[$(x)]\n";
        QTest::newRow("single quotes are plain characters") << "args 'a b' ';'" << "['a]\n[b']\n[';']\n";
        QTest::newRow("a second command") << "args one ; touch MARK" << "[one]\n[;]\n[touch]\n[MARK]\n";
        QTest::newRow("a pipe and redirection") << "args a|b > MARK" << "[a|b]\n[>]\n[MARK]\n";
        QTest::newRow("backticks and and-and") << "args `touch MARK` && touch MARK" << "[`touch]\n[MARK`]\n[&&]\n[touch]\n[MARK]\n";
        QTest::newRow("substitution") << "args $(touch MARK)" << "[$(touch]\n[MARK)]\n";
        QTest::newRow("variables and globs") << "args $HOME * ~" << "[$HOME]\n[*]\n[~]\n";
        // Each argument arrives as given, however the system's command line
        // has to quote it (on Windows: backslashes count before a quote).
        QTest::newRow("quotes inside arguments") << "args \"\"\"quoted\"\"\" a\"\"\"b" << "[\"quoted\"]\n[a\"b]\n";
        QTest::newRow("backslash before a quote") << "args back\\\"\"\"slash" << "[back\\\"slash]\n";
        QTest::newRow("backslashes ending a quoted argument") << "args \"with space\\\\\" x" << "[with space\\\\]\n[x]\n";
        QTest::newRow("plain backslashes") << "args C:\\dir\\ x\\\\y" << "[C:\\dir\\]\n[x\\\\y]\n";
        QTest::newRow("a tab inside") << "args \"a\tb\"" << "[a\tb]\n";
        // clang-format on
    }

    void commandLineWithoutShell()
    {
        QFETCH(QString, arguments);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString mark = dir.filePath("MARK");
        arguments.replace("MARK", mark);
        expected.replace("MARK", mark);

        QCOMPARE(RunConsoleCommand(helper(arguments), -1, 0, -1), expected);
        QVERIFY(!QFile::exists(mark));
    }

    // A bare name is looked for by the platform's own rules (on Windows in
    // the program's folder first, elsewhere on PATH only), and again once
    // the program found is taken away or PATH changes.
    void bareNameIsSearchedFor()
    {
        QTemporaryDir own, first, second, empty;
        const QString name = QStringLiteral("own_helper");
        const QString suffix = QFileInfo(kHelper).suffix();
        const QString file = suffix.isEmpty() ? name : name + '.' + suffix;
        for (const QTemporaryDir* dir : {&own, &first, &second})
            QVERIFY(QFile::copy(kHelper, dir->filePath(file)));
        const ScopedOverride<QString> folder(programFolderOverride(), own.path());
        const QByteArray path = qgetenv("PATH");
        const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
        const auto searchOnly = [](const QStringList& folders) {
            qputenv("PATH",
                    QDir::toNativeSeparators(folders.join(QDir::listSeparator())).toLocal8Bit());
        };
        const auto run = [&] { return RunConsoleCommand(name + " args x", -1, 0, -1); };
        const QString ran = QStringLiteral("[x]\n");

        searchOnly({empty.path()});
#ifdef Q_OS_WIN
        QCOMPARE(run(), ran);
        QVERIFY(QFile::remove(own.filePath(file)));
#endif
        QCOMPARE(run(), CmdOutput::kCreateFailed);
        searchOnly({first.path(), second.path()});
        QCOMPARE(run(), ran);
        QVERIFY(QFile::remove(first.filePath(file)));
        QCOMPARE(run(), ran);
        searchOnly({empty.path()});
        QCOMPARE(run(), CmdOutput::kCreateFailed);
    }

    // Quillon killed during a lookup (by the user, the system or a crash):
    // the child goes with it, whatever it is doing.
    void childEndsWithAKilledProgram()
    {
        // This test again, running one lookup of a hung child. The child's
        // mark shows that it runs its own code: past the moment it joined
        // the runner's job, or asked to die with its parent.
        QTemporaryDir dir;
        const QString mark = dir.filePath("running");
        QProcess program;
        program.start(QCoreApplication::applicationFilePath(), {kRunOne, "hang " + mark});
        QVERIFY(program.waitForStarted());
        int helperPid = 0; // its child; on Windows a console host may come first
        auto findHelper = [&] {
            for (const ProcessCensus::Child& child : ProcessCensus::children(program.processId()))
                if (child.name.startsWith(QLatin1String("child_helper")) && QFile::exists(mark))
                    helperPid = child.pid;
            return helperPid != 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(findHelper(), 10000);
        program.kill();
        QVERIFY(program.waitForFinished());
        // Orphaned, it is no longer ours to reap: ended is enough.
        QTRY_VERIFY_WITH_TIMEOUT(processEnded(helperPid), 5000);
    }

    // Every run is reaped and leaves no pipe or handle behind.
    void thousandRunsLeaveNothing()
    {
        RunConsoleCommand(helper("bytes 10"), -1, 0,
                          -1); // first-use set-up of the process machinery
        const qsizetype descriptors = ProcessCensus::openDescriptors();

        for (int i = 0; i < 1000; ++i) {
            switch (i % 4) {
            case 0:
                QCOMPARE(RunConsoleCommand(helper("bytes 10"), -1, 0, -1), alphabet(10));
                break;
            case 1:
                QCOMPARE(RunConsoleCommand(helper("both"), -1, -1, -1), "out1\nerr\nout2\n");
                break;
            case 2:
                QCOMPARE(RunConsoleCommand(helper("stderr x"), 0, -1, 0), "x");
                break;
            default:
                QCOMPARE(RunConsoleCommand("quillon-no-such-program", -1, 0, -1),
                         CmdOutput::kCreateFailed);
            }
        }

        QCOMPARE(ProcessCensus::zombies(), 0);
        QVERIFY(ProcessCensus::children().isEmpty());
        QCOMPARE(ProcessCensus::openDescriptors(), descriptors);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The program under test, as childEndsWithAKilledProgram starts it.
    if (argc == 3 && argv[1] == kRunOne) {
        RunConsoleCommand(helper(QString::fromLocal8Bit(argv[2])), -1, 0, -1);
        return 0;
    }
    RunnerTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_runner.moc"
