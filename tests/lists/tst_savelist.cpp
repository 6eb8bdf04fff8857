/*
 * Tests the two "Save List" commands: PushButton6_Click saves the list it is given as valid
 * addresses, and PushButton1_Click the one given as invalid. Each item is written followed by CR
 * LF. The commands ask before overwriting a file, write the list as it stood when the save began,
 * and report each failure once. ListFileSlot keeps other file commands out while a save runs and
 * must be free again afterwards. Several tests act while a save is running through duringTheSave,
 * which hooks the save dialog and runs code once the command pumps events.
 */
#include "ListTestHelpers.h"
#include "ScriptedDialogs.h"
#include "base/EventPump.h"
#include "lists/AddressList.h"
#include "lists/ListCommands.h"
#include "lists/ListFileFormat.h"
#include "lists/ListFileSlot.h"

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace ListCommands;

// Saving the result lists with the two "Save List" buttons, on real files.
class TestSaveList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void savedListLoadsBackExactly_data();
    void savedListLoadsBackExactly();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void nameWithoutExtensionIsUsedAsTyped();
    void eachButtonWritesOnlyItsOwnList();
    void cancelWritesNothing();
    void theListAsItStoodIsWritten_data();
    void theListAsItStoodIsWritten();
    void fileThatCannotBeCreatedIsReportedOnce_data();
    void fileThatCannotBeCreatedIsReportedOnce();
    void fullDiskIsReportedOnceAndEndsTheSave();
    void linesWrittenBeforeAFailureStay();
    void anotherFileCommandWaitsForTheSave();
    void closingTheWindowKeepsTheLinesWritten();

private:
    // Runs `whenWriting` at the save's first pass of events.
    void duringTheSave(ScriptedDialogs& dialogs, std::function<void()> whenWriting);
    QStringList manyAddresses(int count) const;

    std::optional<QTemporaryDir> m_dir;         // a fresh folder for every test
    std::optional<ScopedOverride<bool>> m_live; // each test starts with a live program
    // The leading space in the name is part of the list's name and is used as it stands.
    AddressList m_valid{QStringLiteral(" Valid Email(s)")};
    AddressList m_invalid{QStringLiteral("Invalid Email(s)")};
    FakePointer m_pointer;
};

void TestSaveList::init()
{
    m_live.emplace(EventPump::quittingState(), false);
    m_dir.emplace();
    m_valid.Clear();
    m_invalid.Clear();
    m_pointer.changes.clear();
}

// Replaces any earlier onShow. When the save dialog shows, a zero-timer is queued, so whenWriting
// runs only when the command first pumps events, which is during the writing.
void TestSaveList::duringTheSave(ScriptedDialogs& dialogs, std::function<void()> whenWriting)
{
    dialogs.onShow = [whenWriting](const ScriptedDialogs::Shown& box) {
        if (box.kind == ScriptedDialogs::Kind::SaveFile)
            QTimer::singleShot(0, whenWriting);
    };
}

QStringList TestSaveList::manyAddresses(int count) const
{
    QStringList addresses;
    for (int i = 0; i < count; ++i)
        addresses << QStringLiteral("address%1@example.com").arg(i);
    return addresses;
}

// Each row pairs the items with the exact file bytes: every item, the last included, ends in CR
// LF, and an empty list writes an empty file.
void TestSaveList::savedListLoadsBackExactly_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("three addresses") << QStringList{"a@x.com", "b@y.org", "c@z.net"}
                                     << QByteArray("a@x.com\r\nb@y.org\r\nc@z.net\r\n");
    QTest::newRow("blanks and empty items")
        << QStringList{" a ", "", "   ", ""} << QByteArray(" a \r\n\r\n   \r\n\r\n");
    QTest::newRow("duplicates") << QStringList{"a", "a"} << QByteArray("a\r\na\r\n");
#ifndef Q_OS_WIN // UTF-8 is the code page of list files here
    QTest::newRow("non-ASCII") << QStringList{QStringLiteral("jörg@müller.de"), QStringLiteral("✉")}
                               << QByteArray("j\xC3\xB6rg@m\xC3\xBCller.de\r\n\xE2\x9C\x89\r\n");
    // The items come from splitListBytes, so the bytes that are not UTF-8 are in escaped form and
    // must be written back as the original bytes.
    QTest::newRow("bytes that are not UTF-8")
        << splitListBytes("caf\xE9\r\n\xFF\xFE@x\r\n") << QByteArray("caf\xE9\r\n\xFF\xFE@x\r\n");
#endif
    QTest::newRow("NUL") << QStringList{QString(QChar(u'\0'))} << QByteArray("\0\r\n", 3);
    QTest::newRow("empty list") << QStringList{} << QByteArray();
}

void TestSaveList::savedListLoadsBackExactly()
{
    QFETCH(QStringList, items);
    QFETCH(QByteArray, bytes);
    // The file is removed first so that no overwrite question shows; the same path is then queued
    // for the load back.
    const QString path = m_dir->filePath("valid.txt");
    QFile::remove(path);
    ScriptedDialogs dialogs;
    dialogs.saveResults.enqueue(path);
    dialogs.openResults.enqueue({path});
    m_valid.appendBatch(items);

    PushButton6_Click(m_valid, m_pointer);
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(m_valid.items(), items); // the saved list keeps its items

    AddressList loaded(QStringLiteral("Email(s)"));
    PushButton3_Click(loaded, m_pointer);
    QCOMPARE(loaded.items(), items);
    QCOMPARE(dialogs.messages(), QStringList{}); // no question, no message
    // The first pointer change of the save must be Busy, and the pointer must end at Default.
    QCOMPARE(m_pointer.changes.first(), PointerSetting::Busy);
    QCOMPARE(m_pointer.pointer(), PointerSetting::Default);
}

void TestSaveList::overwriteQuestion_data()
{
    QTest::addColumn<Dialogs::Answer>("answer");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("yes") << Dialogs::Answer::Yes << QByteArray("new\r\n");
    // Answering No must leave the old bytes, line ends and all, untouched.
    QTest::newRow("no") << Dialogs::Answer::No << QByteArray("old\nfile\xFF");
}

void TestSaveList::overwriteQuestion()
{
    QFETCH(Dialogs::Answer, answer);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir->filePath("existing.txt");
    writeBytes(path, "old\nfile\xFF");
    ScriptedDialogs dialogs;
    dialogs.saveResults.enqueue(path);
    dialogs.answers.enqueue(answer);
    m_invalid.Append("new");

    // Only the invalid list has an item, so the new file holds exactly "new" and CR LF.
    PushButton1_Click(m_invalid, m_pointer);

    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(dialogs.messages(), QStringList{"Are you sure you wish to overwrite " + path + " ?"});
    const auto& box = dialogs.shown.last();
    QCOMPARE(box.buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(box.icon, Dialogs::Icon::None);
    QCOMPARE(box.title, QStringLiteral("Quillon"));
    QCOMPARE(m_pointer.pointer(), PointerSetting::Default);
}

// A name typed without an extension is used as it is, with no ".txt" added. The save dialog shows
// "Save" and the same filters as the load dialog.
void TestSaveList::nameWithoutExtensionIsUsedAsTyped()
{
    ScriptedDialogs dialogs;
    dialogs.saveResults.enqueue(m_dir->filePath("results"));
    m_valid.Append("a@x.com");
    PushButton6_Click(m_valid, m_pointer);
    QCOMPARE(readBytes(m_dir->filePath("results")), QByteArray("a@x.com\r\n"));
    QVERIFY(!QFile::exists(m_dir->filePath("results.txt")));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Save"));
    QCOMPARE(dialogs.shown[0].filters, listFileFilters());
}

void TestSaveList::eachButtonWritesOnlyItsOwnList()
{
    ScriptedDialogs dialogs;
    dialogs.saveResults << m_dir->filePath("valid-only") << m_dir->filePath("invalid-only");
    m_valid.Append("good@gmail.com");
    m_invalid.Append("bad@nowhere");
    PushButton6_Click(m_valid, m_pointer);
    PushButton1_Click(m_invalid, m_pointer);
    QCOMPARE(readBytes(m_dir->filePath("valid-only")), QByteArray("good@gmail.com\r\n"));
    QCOMPARE(readBytes(m_dir->filePath("invalid-only")), QByteArray("bad@nowhere\r\n"));
}

// No queued save result means the dialog was cancelled: no file is created and the pointer never
// changes.
void TestSaveList::cancelWritesNothing()
{
    ScriptedDialogs dialogs; // the dialog gives no name: cancelled
    m_valid.Append("a");
    PushButton6_Click(m_valid, m_pointer);
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QVERIFY(m_pointer.changes.isEmpty());
}

void TestSaveList::theListAsItStoodIsWritten_data()
{
    QTest::addColumn<bool>("clearAll");
    QTest::newRow("first item removed") << false;
    QTest::newRow("list emptied") << true;
}

// 20000 items give the save enough work that the hook runs before it finishes; removing the first
// item or clearing the list at that point must not change what is written.
void TestSaveList::theListAsItStoodIsWritten()
{
    QFETCH(bool, clearAll);
    const QStringList items = manyAddresses(20000);
    m_valid.appendBatch(items);
    QItemSelectionModel selection(&m_valid);
    selection.select(m_valid.index(0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ScriptedDialogs dialogs;
    dialogs.saveResults.enqueue(m_dir->filePath("snapshot.txt"));
    bool changed = false;
    duringTheSave(dialogs, [&] {
        // The comma expression clears the list and then yields true, so both branches set changed.
        changed = clearAll ? (m_valid.Clear(), true) : m_valid.RemoveSelected(&selection);
    });

    PushButton6_Click(m_valid, m_pointer);

    QVERIFY(changed);
    QCOMPARE(m_valid.Count(), clearAll ? 0 : items.size() - 1);
    QCOMPARE(splitListBytes(readBytes(m_dir->filePath("snapshot.txt"))), items);
    QCOMPARE(dialogs.messages(), QStringList{});
}

// Only the folder row names a path that exists, so only that row gets the overwrite question,
// answered Yes from the queue.
void TestSaveList::fileThatCannotBeCreatedIsReportedOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("a folder chosen as the name") << "folder" << true;
    QTest::newRow("a folder that is not there") << "nowhere/list.txt" << false;
    QTest::newRow("a read-only folder") << "locked/list.txt" << false;
    QTest::newRow("a name too long for the file system") << QString(300, 'n') + ".txt" << false;
    // Even root cannot create a file among the kernel's process files.
    QTest::newRow("a place nobody may write") << "/proc/quillon-list.txt" << false;
}

// The locked folder gets only read and execute permission for its owner; if a probe file can still
// be created there, the locked row is skipped. Each row must give one report naming
// PushButton1_Click at a fixed line, and it must leave the pointer at Default and the slot free.
void TestSaveList::fileThatCannotBeCreatedIsReportedOnce()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QDir(m_dir->path()).mkpath("folder");
    QDir(m_dir->path()).mkpath("locked");
    QFile::setPermissions(m_dir->filePath("locked"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (name.startsWith("locked") &&
        QFile(m_dir->filePath("locked/probe")).open(QIODevice::WriteOnly))
        QSKIP("this user writes into read-only folders");
    ScriptedDialogs dialogs;
    // Absolute names are used as they are; the others are placed in the test folder.
    dialogs.saveResults.enqueue(name.startsWith('/') ? name : m_dir->filePath(name));
    dialogs.answers.enqueue(Dialogs::Answer::Yes);
    m_invalid.appendBatch(manyAddresses(1000));

    PushButton1_Click(m_invalid, m_pointer);

    QStringList reports = dialogs.messages();
    if (exists)
        reports.removeFirst(); // the overwrite question
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports[0].contains("PushButton1_Click " + atLine(124)));
    QCOMPARE(m_pointer.pointer(), PointerSetting::Default);
    QVERIFY(!ListFileSlot::taken());
}

void TestSaveList::fullDiskIsReportedOnceAndEndsTheSave()
{
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full here");
    // With 3 items everything fails in the final write, while 100000 items need many writes; both
    // cases must give exactly two boxes, the overwrite question for the existing /dev/full and one
    // "Disk full" report.
    for (int count : {3, 100000}) { // all in the last write, and many writes
        ScriptedDialogs dialogs;
        dialogs.saveResults.enqueue("/dev/full");
        dialogs.answers.enqueue(Dialogs::Answer::Yes);
        // The list is cleared each round so that only that round's addresses are saved.
        m_valid.Clear();
        m_valid.appendBatch(manyAddresses(count));

        PushButton6_Click(m_valid, m_pointer);

        const QStringList messages = dialogs.messages();
        QCOMPARE(messages.size(), 2); // the overwrite question, then one report
        QVERIFY(messages[1].startsWith("Disk full\r\n"));
        QVERIFY(messages[1].contains("PushButton6_Click " + atLine(130)));
        QCOMPARE(m_pointer.pointer(), PointerSetting::Default);
        QVERIFY(!ListFileSlot::taken());
    }
}

void TestSaveList::linesWrittenBeforeAFailureStay()
{
#ifdef Q_OS_LINUX
    // A file size limit makes the disk "full" after 100,000 bytes.
    const QStringList items = manyAddresses(50000);
    m_valid.appendBatch(items);
    const QString path = m_dir->filePath("limited.txt");
    ScriptedDialogs dialogs;
    dialogs.saveResults.enqueue(path);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 100000;
    setrlimit(RLIMIT_FSIZE, &limited);

    PushButton6_Click(m_valid, m_pointer);

    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.messages()[0].contains(atLine(130)));
    const QByteArray written = readBytes(path);
    // The file must keep exactly the 100000 bytes written before the failure, and they must be a
    // prefix of the full output.
    QCOMPARE(written.size(), 100000);
    const QByteArray whole = items.join("\r\n").toLatin1() + "\r\n";
    QVERIFY(whole.startsWith(written));
#else
    QSKIP("needs a file size limit");
#endif
}

// While the first save runs, both other file commands must show only ListFileSlot::kBusyMessage.
// Since three boxes are shown, the refused save shows no dialog and leaves "second.txt" queued for
// the retry below, while toCheck stays empty.
void TestSaveList::anotherFileCommandWaitsForTheSave()
{
    const QStringList items = manyAddresses(1000);
    m_valid.appendBatch(items);
    m_invalid.Append("other");
    AddressList toCheck(QStringLiteral("Email(s)"));
    ScriptedDialogs dialogs;
    dialogs.saveResults << m_dir->filePath("first.txt") << m_dir->filePath("second.txt");
    dialogs.openResults.enqueue({m_dir->filePath("first.txt")});
    duringTheSave(dialogs, [&] {
        PushButton1_Click(m_invalid, m_pointer);
        PushButton3_Click(toCheck, m_pointer);
    });

    PushButton6_Click(m_valid, m_pointer);

    QCOMPARE(dialogs.messages(), QStringList(2, ListFileSlot::kBusyMessage));
    QCOMPARE(dialogs.shown.size(), 3); // one save dialog and the two refusals
    QCOMPARE(splitListBytes(readBytes(m_dir->filePath("first.txt"))), items);
    QVERIFY(!QFile::exists(m_dir->filePath("second.txt")));
    QCOMPARE(toCheck.Count(), 0);

    // Once the save is done, both commands work again.
    dialogs.onShow = nullptr;
    PushButton1_Click(m_invalid, m_pointer);
    PushButton3_Click(toCheck, m_pointer);
    QCOMPARE(readBytes(m_dir->filePath("second.txt")), QByteArray("other\r\n"));
    QCOMPARE(toCheck.items(), items);
}

void TestSaveList::closingTheWindowKeepsTheLinesWritten()
{
    // A million items make the save long enough for the timer to fire before it ends.
    const QStringList items = manyAddresses(1000000);
    m_valid.appendBatch(items);
    const QString path = m_dir->filePath("closed.txt");
    ScriptedDialogs dialogs;
    dialogs.saveResults.enqueue(path);
    // The window closes as soon as lines are on the disk: a save writes as it
    // goes, so that a full disk shows before the last line.
    QTimer onTheDisk;
    // The timer polls the file size at each pass of events and requests quit once any bytes are on
    // disk. The save must then stop early, with no message and the slot freed, keeping only whole
    // lines that end in CR LF and form a prefix of the full output.
    QObject::connect(&onTheDisk, &QTimer::timeout, [&] {
        if (QFileInfo(path).size() > 0) {
            onTheDisk.stop();
            EventPump::requestQuit();
        }
    });
    duringTheSave(dialogs, [&] { onTheDisk.start(0); });

    PushButton6_Click(m_valid, m_pointer);

    // A stopped timer shows that the quit was actually requested during the save.
    QVERIFY(!onTheDisk.isActive());
    const QByteArray written = readBytes(path);
    const QByteArray whole = items.join("\r\n").toLatin1() + "\r\n";
    QVERIFY(written.size() > 0);
    QVERIFY(written.size() < whole.size());
    QVERIFY(written.endsWith("\r\n"));
    QVERIFY(whole.startsWith(written));
    QCOMPARE(dialogs.messages(), QStringList{});
    QVERIFY(!ListFileSlot::taken());
}

QTEST_GUILESS_MAIN(TestSaveList)
#include "tst_savelist.moc"
