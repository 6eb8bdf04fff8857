// Prints how long the address lists take at a million items, and how much
// memory they need. Each measurement runs in a process of its own, so that
// the memory figures start clean:
//   bench_lists            all of them
//   bench_lists append | load | save
#include "BenchUtil.h"
#include "base/Dialogs.h"
#include "base/PointerSetting.h"
#include "lists/AddressList.h"
#include "lists/FileToListview1.h"
#include "lists/ListCommands.h"

#include "shell/AddressListView.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

constexpr int kItems = 1000000;

// About 25 characters each, all different.
QStringList addresses()
{
    QStringList list;
    list.reserve(kItems);
    char text[32];
    for (int i = 0; i < kItems; ++i) {
        std::snprintf(text, sizeof text, "u%07d.name@example.com", i);
        list << QString::fromLatin1(text);
    }
    return list;
}

// The list as the window shows it.
struct ShownList {
    // Members are built in declaration order, so the list exists before the view takes its
    // address. It is also destroyed after the view.
    AddressList list{QStringLiteral("Email(s)")};
    AddressListView view{&list, nullptr};
    ShownList()
    {
        view.resize(500, 400);
        // Shown and flushed before any clock starts, so the first layout is not counted in the
        // figures.
        view.show();
        QApplication::processEvents();
    }
    // Lays out and paints the first screen of rows.
    void makeReady()
    {
        // Scrolling to the last row before painting makes the view lay out all the rows. The
        // timing therefore covers the view catching up with the whole list.
        view.scrollToBottom();
        QApplication::processEvents();
        view.viewport()->repaint();
    }
};

// Keeps the pointer mode in a member, so ListCommands can read and set it during the save.
class BenchPointer : public PointerSetting
{
public:
    Mode pointer() const override { return m_mode; }
    void setPointer(Mode mode) override { m_mode = mode; }

private:
    Mode m_mode = Default;
};

// Answers Yes to every message and hands back `path` from both file choosers. Loading and saving
// therefore use the file that main chose.
class BenchDialogs : public Dialogs
{
public:
    QString path;
    Answer message(const QString&, const QString&, Buttons, Icon) override { return Answer::Yes; }
    QString input(const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QStringList&) override { return {path}; }
    QString saveFile(const QString&, const QStringList&) override { return path; }
};

void figure(const char* what, double value, const char* unit, const char* goal)
{
    std::printf("%-52s %9.3f %-3s (goal %s)\n", what, value, unit, goal);
    // Flushing after each line keeps a child's lines in order with the parent's, since both write
    // to the same forwarded output.
    std::fflush(stdout);
}

void benchAppend()
{
    QStringList texts;
    {
        ShownList shown;
        // Taken before the strings are generated, so the growth counts the strings that the list
        // ends up holding.
        const double rssBefore = residentMegabytes();
        texts = addresses();
        QElapsedTimer clock;
        clock.start();
        shown.list.appendBatch(texts);
        shown.makeReady();
        const double seconds = clock.elapsed() / 1000.0;
        texts = QStringList(); // the list holds the only copy now
        figure("append 1M in one batch, view ready", seconds, "s", "<= 0.5 s");
        figure("memory of the list of 1M (RSS growth)", residentMegabytes() - rssBefore, "MB",
               "<= 150 MB");
        // Copied back out before the block ends. The first view and list are then gone, and the
        // one-by-one run reuses the same strings.
        texts = shown.list.items();
    }
    ShownList shown;
    QElapsedTimer clock;
    clock.start();
    // std::as_const stops the range-for from detaching the shared QStringList.
    for (const QString& text : std::as_const(texts))
        shown.list.Append(text);
    shown.makeReady();
    figure("append 1M one by one, view ready", clock.elapsed() / 1000.0, "s", "-");
}

void benchLoad(const QString& path)
{
    ShownList shown;
    const double rssBefore = residentMegabytes();
    QElapsedTimer clock;
    clock.start();
    LoadListFile(shown.list, path);
    shown.makeReady();
    const double seconds = clock.elapsed() / 1000.0;
    // A short or long load stops the run, rather than printing a time for the wrong amount of
    // work.
    if (shown.list.Count() != kItems)
        qFatal("loaded %d items", shown.list.Count());
    figure("load a 25 MB file of 1M lines, view ready", seconds, "s", "<= 1 s");
    figure("memory of the loaded list (RSS growth)", residentMegabytes() - rssBefore, "MB",
           "<= 150 MB");
}

void benchSave(const QString& path)
{
    AddressList list(QStringLiteral(" Valid Email(s)"));
    list.appendBatch(addresses());
    BenchPointer pointer;
    QElapsedTimer clock;
    clock.start();
    ListCommands::PushButton6_Click(list, pointer);
    const double seconds = clock.elapsed() / 1000.0;
    figure("save 1M items", seconds, "s", "<= 0.5 s");
    // Reads the file at `path`, the one BenchDialogs::saveFile returned.
    std::printf("%-52s %9.1f MB\n", "  file written", QFile(path).size() / 1048576.0);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With no argument, `mode` is empty and the else branch runs every measurement.
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir dir;
    BenchDialogs dialogs;
    const ScopedOverride<Dialogs*> scripted(Dialogs::active(), &dialogs);

    if (mode == "append") {
        benchAppend();
    } else if (mode == "load") {
        // Requires a second argument; the parent passes the file it wrote.
        dialogs.path = QString::fromLocal8Bit(argv[2]);
        benchLoad(dialogs.path);
    } else if (mode == "save") {
        dialogs.path = dir.filePath(QStringLiteral("saved.txt"));
        benchSave(dialogs.path);
    } else {
        const QString file = dir.filePath(QStringLiteral("million.txt"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file));
        // CRLF after each line, including the last: 27 bytes a line, so 27,000,000 bytes, about
        // 25.7 MB.
        out.write(addresses().join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        out.close();
        std::printf("1,000,000 addresses of %lld characters each\n",
                    static_cast<long long>(addresses().first().size()));
        for (const QStringList& args :
             {QStringList{"append"}, QStringList{"load", file}, QStringList{"save"}}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), args);
            child.waitForFinished(-1);
        }
    }
    return 0;
}
