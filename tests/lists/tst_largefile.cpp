// A 200 MB list file: it loads whole, its memory stays within about three
// times the file's size, and a save writes it back byte for byte.
#include "ListTestHelpers.h"
#include "ScriptedDialogs.h"
#include "lists/AddressList.h"
#include "lists/FileToListview1.h"
#include "lists/ListCommands.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <psapi.h> // after windows.h, which it needs
#else
#include <malloc.h>
#endif

namespace
{

constexpr qint64 kFileBytes = 200ll * 1024 * 1024;

#ifdef Q_OS_WIN
double residentBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(),
                              reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters))
        return 0;
    return double(counters.PrivateUsage);
}
#else
double residentBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toDouble() * 4096;
}
#endif

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return hash.result();
}

// The sanitizer's shadow memory would count against the limit. GCC and
// clang tell of it in different ways.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuringMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMeasuringMemory = false;
#else
constexpr bool kMeasuringMemory = true;
#endif
#else
constexpr bool kMeasuringMemory = true;
#endif

} // namespace

class TestLargeFile : public QObject
{
    Q_OBJECT
private slots:
    void twoHundredMegabytes();
};

void TestLargeFile::twoHundredMegabytes()
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("big.txt"));
    // One block of different addresses, written again and again.
    QByteArray block;
    int blockLines = 0;
    for (; block.size() < 1024 * 1024; ++blockLines)
        block +=
            "user" + QByteArray::number(blockLines).rightJustified(9, '0') + "@example.com\r\n";
    qint64 lines = 0;
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (qint64 written = 0; written < kFileBytes; written += block.size(), lines += blockLines)
            QCOMPARE(file.write(block), block.size());
    }

    const double before = residentBytes();
    AddressList list(QStringLiteral("Email(s)"));
    LoadListFile(list, input);
    const double grown = residentBytes() - before;
    QCOMPARE(list.Count(), int(lines));
    QCOMPARE(list.Text(int(lines)),
             QStringLiteral("user%1@example.com").arg(blockLines - 1, 9, 10, QChar('0')));
    const double fileSize = double(QFile(input).size());
    qInfo("%lld lines, %.0f MB file, list %.0f MB (%.2f times)", lines, fileSize / 1048576,
          grown / 1048576, grown / fileSize);
    if (kMeasuringMemory)
        QVERIFY2(grown <= 3.2 * fileSize, qPrintable(QString::number(grown / fileSize)));

    ScriptedDialogs dialogs;
    FakePointer pointer;
    const QString output = dir.filePath(QStringLiteral("saved.txt"));
    dialogs.saveResults << output;
    ListCommands::PushButton6_Click(list, pointer);
    QVERIFY(dialogs.shown.size() == 1); // the save dialog, and no report
    QCOMPARE(fileHash(output), fileHash(input));
}

QTEST_GUILESS_MAIN(TestLargeFile)
#include "tst_largefile.moc"
