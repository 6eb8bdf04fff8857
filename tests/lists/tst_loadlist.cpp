/*
 * Tests the "Load Emails From Text File" command (PushButton3_Click) and LoadListFile on real
 * files in a fresh temporary folder. Scripted open-dialog results choose the paths. The tests
 * check that lines are appended after the items already there, that files load in dialog order,
 * that each failure gives one report while later files still load, and that the pointer goes back
 * to Default. init resets the folder, the shared list and the pointer record before every test.
 */
#include "ListTestHelpers.h"
#include "ScriptedDialogs.h"
#include "base/EventPump.h"
#include "lists/AddressList.h"
#include "lists/FileToListview1.h"
#include "lists/ListCommands.h"
#include "lists/ListFileFormat.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using ListCommands::PushButton3_Click;

// Loading address files with "Load Emails From Text File", on real files.
class TestLoadList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void appendsTheLinesAfterTheItemsThere_data();
    void appendsTheLinesAfterTheItemsThere();
    void blocksGiveTheSameItemsAsTheWholeFile();
    void aFiftyMegabyteLineIsOneItem();
    void theSameFileTwiceGivesEveryLineTwice();
    void severalFilesLoadInDialogOrder();
    void missingNameSaysFileNotFoundAndGoesOn_data();
    void missingNameSaysFileNotFoundAndGoesOn();
    void notAFileIsReportedAtTheCallingLine_data();
    void notAFileIsReportedAtTheCallingLine();
    void readFailureIsReportedOnce();
    void unreadableFileIsReported();
    void cancelDoesNothing();

private:
    // Writes the bytes under the given name in the test folder and returns the full path.
    QString file(const QString& name, const QByteArray& bytes);
    // The paths of `names` in the test's folder, where "good.txt" holds "good".
    QStringList pathsIn(const QStringList& names);
    // Kept in an optional so that init can emplace a new folder for each test, which removes the
    // previous one.
    std::optional<QTemporaryDir> m_dir;         // a fresh folder for every test
    std::optional<ScopedOverride<bool>> m_live; // each test starts with a live program
    // Shared by all tests, which is why init clears it.
    AddressList m_list{QStringLiteral("Email(s)")};
    FakePointer m_pointer;
};

// Order matters only in that every test starts live, with an empty folder, an empty list and no
// recorded pointer changes.
void TestLoadList::init()
{
    m_live.emplace(EventPump::quittingState(), false);
    m_dir.emplace();
    m_list.Clear();
    m_pointer.changes.clear();
}

QString TestLoadList::file(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    writeBytes(path, bytes);
    return path;
}

// Always writes good.txt first, so any name list that includes it finds a file, while other names
// are only joined to the folder and may point at nothing.
QStringList TestLoadList::pathsIn(const QStringList& names)
{
    file("good.txt", "good");
    QStringList paths;
    for (const QString& name : names)
        paths << m_dir->filePath(name);
    return paths;
}

void TestLoadList::appendsTheLinesAfterTheItemsThere_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("added");
    QTest::newRow("three CR LF lines") << QByteArray("a@x.com\r\nb@y.org\r\nc@z.net\r\n")
                                       << QStringList{"a@x.com", "b@y.org", "c@z.net"};
    QTest::newRow("LF lines ended by LF") << QByteArray("a\nb\n") << QStringList{"a", "b", ""};
    QTest::newRow("empty and blank lines")
        << QByteArray("a\r\n\r\n  \r\nb") << QStringList{"a", "", "  ", "b"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestLoadList::appendsTheLinesAfterTheItemsThere()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, added);
    ScriptedDialogs dialogs;
    dialogs.openResults.enqueue({file("list.txt", bytes)});
    m_list.Append("already@there.com");
    // The pointer is busy while items arrive, and no events run meanwhile.
    QList<PointerSetting::Mode> pointerWhileAdding;
    // Records the pointer mode at each rowsInserted signal; if none is Default, the pointer went
    // busy before the first row and stayed busy until the last one.
    connect(&m_list, &AddressList::rowsInserted, this,
            [&] { pointerWhileAdding << m_pointer.pointer(); });

    PushButton3_Click(m_list, m_pointer);

    QCOMPARE(m_list.items(), QStringList{"already@there.com"} + added);
    QCOMPARE(dialogs.shown.size(), 1); // the dialog, and no message after it
    // The open dialog's text and filters must match the values the command and the list file
    // format export.
    QCOMPARE(dialogs.shown[0].text, ListCommands::kLoadDialogTitle);
    QCOMPARE(dialogs.shown[0].filters, listFileFilters());
    QVERIFY(!pointerWhileAdding.contains(PointerSetting::Default));
    QCOMPARE(m_pointer.pointer(), PointerSetting::Default);
    // m_list outlives this test, so the lambda, which captures a local, must be disconnected.
    disconnect(&m_list, nullptr, this, nullptr);
}

void TestLoadList::blocksGiveTheSameItemsAsTheWholeFile()
{
    // Three megabytes of mixed line ends, with CR LF pairs and long lines
    // falling across the boundaries of the blocks the file is read in.
    QByteArray bytes;
    // The ends cycle through CR LF, LF, CR and a doubled CR LF that adds an empty line.
    const char* ends[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
    for (int i = 0; bytes.size() < 3 * 1024 * 1024 + 7; ++i) {
        bytes += "address" + QByteArray::number(i) + "@example.com";
        // Every thousandth line gets 5000 extra x's, so long lines also cross block boundaries.
        if (i % 1000 == 0)
            bytes += QByteArray(5000, 'x');
        bytes += ends[i % 4];
    }
    // Forces a CR at the last byte before each 1, 2 and 3 MiB mark and an LF right after it, so a
    // CR LF pair straddles each boundary. It may cut into an address, which is harmless because
    // the expected items come from splitListBytes on the same bytes.
    for (qsizetype boundary : {1 << 20, 2 << 20, 3 << 20}) {
        bytes[boundary - 1] = '\r';
        bytes[boundary] = '\n';
    }
    const QString path = file("big.txt", bytes);

    // LoadListFile is called directly, with no dialog, to compare the block-wise load with the
    // whole-buffer split.
    LoadListFile(m_list, path);
    QCOMPARE(m_list.items(), splitListBytes(bytes));
}

void TestLoadList::aFiftyMegabyteLineIsOneItem()
{
    const QByteArray line(50 * 1024 * 1024, 'a');
    const QString path = file("long.txt", "first\r\n" + line + "\r\nlast");
    LoadListFile(m_list, path);
    QCOMPARE(m_list.Count(), 3);
    // Text is 1-based, so position 2 is the long line; since it is all 'a', it can be compared
    // with a Latin-1 view of the bytes.
    QCOMPARE(m_list.Text(2).size(), line.size());
    QVERIFY(m_list.Text(2) == QLatin1StringView(line));
    QCOMPARE(m_list.Text(3), QStringLiteral("last"));
}

// Loading the same path again appends its lines again; nothing is deduplicated.
void TestLoadList::theSameFileTwiceGivesEveryLineTwice()
{
    ScriptedDialogs dialogs;
    const QString path = file("twice.txt", "a\r\nb\r\n");
    dialogs.openResults.enqueue({path});
    dialogs.openResults.enqueue({path});
    PushButton3_Click(m_list, m_pointer);
    PushButton3_Click(m_list, m_pointer);
    QCOMPARE(m_list.items(), (QStringList{"a", "b", "a", "b"}));
}

// The files are queued as b, a, c and must load in that order, not by name. "a1\n" contributes
// both a1 and an empty item, by the trailing-LF rule.
void TestLoadList::severalFilesLoadInDialogOrder()
{
    ScriptedDialogs dialogs;
    dialogs.openResults.enqueue(
        {file("b.txt", "b1\r\nb2\r\n"), file("a.txt", "a1\n"), file("c.txt", "c1")});
    PushButton3_Click(m_list, m_pointer);
    QCOMPARE(m_list.items(), (QStringList{"b1", "b2", "a1", "", "c1"}));
    QCOMPARE(dialogs.messages(), QStringList{});
}

void TestLoadList::missingNameSaysFileNotFoundAndGoesOn_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("the one file") << QStringList{"missing.txt"} << QStringList{};
    QTest::newRow("first of several")
        << QStringList{"missing.txt", "good.txt"} << QStringList{"good"};
}

// A missing path gives one "File not found" box with a plain OK and no icon, and loading goes on
// with the next path.
void TestLoadList::missingNameSaysFileNotFoundAndGoesOn()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, items);
    ScriptedDialogs dialogs;
    dialogs.openResults.enqueue(pathsIn(names));

    PushButton3_Click(m_list, m_pointer);

    QCOMPARE(m_list.items(), items);
    QCOMPARE(dialogs.messages(), QStringList{"File not found"});
    const auto& box = dialogs.shown.last();
    QCOMPARE(box.title, QStringLiteral("Quillon"));
    QCOMPARE(box.icon, Dialogs::Icon::None);
    QCOMPARE(box.buttons, Dialogs::Buttons::Ok);
    QCOMPARE(m_pointer.pointer(), PointerSetting::Default);
}

void TestLoadList::notAFileIsReportedAtTheCallingLine_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("items");
    // The reported line expected for a bad path differs between a lone path and a path among
    // several.
    QTest::newRow("the one file") << QStringList{"folder"} << 118 << QStringList{};
    QTest::newRow("one of several")
        << QStringList{"good.txt", "folder", "good.txt"} << 132 << QStringList{"good", "good"};
#ifdef Q_OS_UNIX
    // Opening a pipe would wait for a writer: the load must not hang on one.
    QTest::newRow("a named pipe") << QStringList{"pipe"} << 118 << QStringList{};
    QTest::newRow("a named pipe among files")
        << QStringList{"good.txt", "pipe", "good.txt"} << 132 << QStringList{"good", "good"};
#endif
}

void TestLoadList::notAFileIsReportedAtTheCallingLine()
{
    QFETCH(QStringList, names);
    QFETCH(int, line);
    QFETCH(QStringList, items);
    // Creates the folder and, on Unix, a pipe that only the owner may read and write, before any
    // path to them is queued.
    QDir(m_dir->path()).mkpath("folder");
#ifdef Q_OS_UNIX
    QVERIFY(::mkfifo(QFile::encodeName(m_dir->filePath("pipe")).constData(), 0600) == 0);
#endif
    ScriptedDialogs dialogs;
    dialogs.openResults.enqueue(pathsIn(names));

    PushButton3_Click(m_list, m_pointer);

    QCOMPARE(m_list.items(), items);
    QCOMPARE(dialogs.messages().size(), 1);
    // Unlike a missing file, a path that is not a regular file is reported as an application error
    // naming the calling function and a fixed line.
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Application Error"));
    QVERIFY(dialogs.messages()[0].contains("PushButton3_Click " + atLine(line)));
    QCOMPARE(m_pointer.pointer(), PointerSetting::Default);
}

void TestLoadList::readFailureIsReportedOnce()
{
    // A file that opens but fails at the first read, for root too.
    const QString path = QStringLiteral("/proc/self/mem");
    if (!QFile::exists(path))
        QSKIP("no /proc here");
    ScriptedDialogs dialogs;
    dialogs.openResults.enqueue({path, file("after.txt", "next\r\n")});
    PushButton3_Click(m_list, m_pointer);
    QCOMPARE(m_list.items(), QStringList{"next"});
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.messages()[0].startsWith("Device I/O error\r\n"));
    QVERIFY(dialogs.messages()[0].contains(atLine(132)));
    QCOMPARE(m_pointer.pointer(), PointerSetting::Default);
}

void TestLoadList::unreadableFileIsReported()
{
    const QString path = file("secret.txt", "a\r\n");
    // Leaves the owner only write permission; if the file still opens for reading, as it can for a
    // privileged user, the test is skipped.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    if (QFile(path).open(QIODevice::ReadOnly))
        QSKIP("this user reads every file");
    ScriptedDialogs dialogs;
    dialogs.openResults.enqueue({path});
    PushButton3_Click(m_list, m_pointer);
    QCOMPARE(m_list.Count(), 0);
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.messages()[0].startsWith("Permission denied\r\n"));
    QVERIFY(dialogs.messages()[0].contains(atLine(118)));
}

void TestLoadList::cancelDoesNothing()
{
    // With no open result queued the dialog gives no paths, which counts as cancel: one dialog, no
    // items added, and the pointer at Default.
    ScriptedDialogs dialogs; // no paths: cancelled
    m_list.Append("kept");
    PushButton3_Click(m_list, m_pointer);
    QCOMPARE(m_list.items(), QStringList{"kept"});
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(m_pointer.pointer(), PointerSetting::Default);
}

QTEST_GUILESS_MAIN(TestLoadList)
#include "tst_loadlist.moc"
