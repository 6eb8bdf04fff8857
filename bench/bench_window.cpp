// Prints what the window costs: start-up to the shown window, appends to a
// long console, and a whole validation run beside a shell loop starting the
// same fake nslookup.
#include "BenchUtil.h"
#include "base/Dialogs.h"
#include "base/RandomDraw.h"
#include "lists/AddressList.h"
#include "shell/ConsoleView.h"
#include "shell/Form1.h"
#include "shell/Main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

namespace
{

// Answers every box at once.
class SilentDialogs : public Dialogs
{
public:
    Answer message(const QString&, const QString&, Buttons, Icon) override { return Answer::Ok; }
    QString input(const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QStringList&) override { return {}; }
    QString saveFile(const QString&, const QStringList&) override { return {}; }
};

class NeverSeven : public RandomDraw
{
public:
    int drawOneToHundred() override { return 1; }
};

void startUp(const QString& programDir)
{
    const ScopedOverride<QString> folder(programFolderOverride(), programDir);
    QElapsedTimer clock;
    clock.start();
    Form1 window;
    window.Form_Load();
    window.show();
    QCoreApplication::processEvents();
    std::printf("start-up to the shown window (no splash): %.3f s (goal < 0.3 s)\n",
                secondsSince(clock));
}

void consoleAppends()
{
    const int total = 100000, sample = 1000;
    const QString output = QStringLiteral("Server:\t\t127.0.0.1\nAddress:\t127.0.0.1#53\n\n"
                                          "EXAMPLE.COM\tmail exchanger = 10 mx.example.com.\n\n") +
                           QString(43, QLatin1Char('=')) + QStringLiteral("\r\n");
    QWidget parent;
    ConsoleView console(&parent);
    const double before = residentMegabytes();
    QElapsedTimer clock;
    double first = 0, last = 0;
    for (int i = 0; i < total; ++i) {
        if (i == 0 || i == total - sample)
            clock.start();
        console.appendText(output);
        if (i == sample - 1)
            first = secondsSince(clock) / sample;
        if (i == total - 1)
            last = secondsSince(clock) / sample;
    }
    std::printf("console: %d appends; per append first %d: %.1f us, last %d: %.1f us (ratio %.2f, "
                "goal <= 1.5); memory %.0f MB\n",
                total, sample, first * 1e6, sample, last * 1e6, last / first,
                residentMegabytes() - before);
}

void wholeRun(const QString& programDir)
{
#ifdef QUILLON_FAKE_NSLOOKUP
    const int count = 500;
    QTemporaryDir bin;
    QFile::link(QStringLiteral(QUILLON_FAKE_NSLOOKUP), bin.filePath(QStringLiteral("nslookup")));
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + qgetenv("PATH"));

    const ScopedOverride<QString> folder(programFolderOverride(), programDir);
    Form1 window;
    window.Form_Load();
    window.waitBox().setText(QStringLiteral("0"));
    QStringList addresses;
    for (int i = 0; i < count; ++i)
        addresses << QStringLiteral("user%1@valid%2.example").arg(i).arg(i % 7);
    window.list1().appendBatch(addresses);

    QElapsedTimer clock;
    clock.start();
    window.PushButton4_Click();
    const double run = secondsSince(clock);

    clock.start();
    QProcess::execute(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("i=0; while [ $i -lt %1 ]; do nslookup -type=MX VALID$((i%7)).EXAMPLE "
                        ">/dev/null; i=$((i+1)); done")
             .arg(count)});
    const double loop = secondsSince(clock);
    std::printf("whole run of %d addresses, wait 0: %.3f s; shell loop starting the same fake %d "
                "times: %.3f s; ratio %.2f (goal <= 1.10)\n",
                count, run, count, loop, run / loop);
#else
    Q_UNUSED(programDir);
    std::printf("whole run: skipped (build with tests for the fake nslookup)\n");
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings, programDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    SilentDialogs dialogs;
    const ScopedOverride<Dialogs*> silent(Dialogs::active(), &dialogs);
    NeverSeven draw;
    const ScopedOverride<RandomDraw*> neverSeven(RandomDraw::active(), &draw);

    // The run first: a child is started by forking, which costs more the
    // more memory the process holds, and the console figure holds a lot.
    startUp(programDir.path());
    wholeRun(programDir.path());
    consoleAppends();
    return 0;
}
