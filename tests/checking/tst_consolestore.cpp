// The console's packed text read back as a screen reader and the clipboard
// read it: every place, offset and range near the store's checkpoints and
// page borders, where a multi-byte character may straddle one, against the
// same appends kept as a plain string.
#include "ConsoleModel.h"
#include "checking/ConsoleStore.h"

#include <QTest>

namespace
{

using Place = ConsoleStore::Place;

constexpr qint64 kCheckpoint = 4096; // bytes; a page is 16 of them

QString repeated(const char* utf8, int times)
{
    return QString::fromUtf8(utf8).repeated(times);
}

// How many bytes the store keeps for the unit at `i`.
int bytesOf(const ConsoleModel& model, qsizetype i)
{
    const char16_t u = model.text[i].unicode();
    if (model.secondOfPair[i])
        return 0;
    if (model.secondOfPair[i + 1])
        return 4;
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

} // namespace

class TestConsoleStore : public QObject
{
    Q_OBJECT
private slots:
    void readsBackAsAppended_data();
    void readsBackAsAppended();
};

void TestConsoleStore::readsBackAsAppended_data()
{
    QTest::addColumn<QStringList>("appends");
    QTest::newRow("ASCII lines across pages") << QStringList{repeated("line of text\r\n", 6000)};
    // 4096 is 1 more than a multiple of 3: the checkpoints fall at each of a
    // three-byte character's bytes in turn.
    QTest::newRow("CJK across checkpoints")
        << QStringList{repeated("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 9000) + "\r\n"};
    // Each run of 1,000 emoji and a letter moves the next checkpoint by a byte.
    QTest::newRow("emoji across checkpoints")
        << QStringList{"x" + repeated("\xF0\x9F\x98\x80", 1000),
                       ("y" + repeated("\xF0\x9F\x98\x80", 1000)).repeated(20)};
    QTest::newRow("two-byte letters, LF lines")
        << QStringList{repeated("caf\xC3\xA9 cr\xC3\xA8me\n", 5000)};
    QTest::newRow("lone surrogates, a pair split over appends")
        << QStringList{repeated("ab", 2047) + QChar(0xD83D), QString(QChar(0xDE00)) + "\r\n",
                       QString(QChar(0xDC00)) + repeated("z", 4090) + QChar(0xD800) + "\n"};
    QTest::newRow("CR alone, CR LF split, empty lines")
        << QStringList{"one\rtwo\r", "\n\n\r\n", repeated("\r\n", 5000), "last"};
}

void TestConsoleStore::readsBackAsAppended()
{
    QFETCH(QStringList, appends);
    ConsoleStore store;
    ConsoleModel model;
    for (const QString& text : appends) {
        store.append(text);
        model.append(text);
    }
    QCOMPARE(store.text(), model.text);
    QCOMPARE(store.unitCount(), model.text.size());
    QCOMPARE(store.lineCount(), model.lineStarts.size());
    QCOMPARE(store.offsetOf(store.end()), model.text.size());

    // The offsets within a few bytes of a checkpoint, and at both ends.
    QList<qint64> near;
    qint64 byte = 0;
    for (qsizetype i = 0; i <= model.text.size(); ++i) {
        const qint64 fromCheckpoint = byte % kCheckpoint;
        if (i < 8 || i > model.text.size() - 8 || fromCheckpoint < 6 ||
            fromCheckpoint > kCheckpoint - 6)
            near.append(i);
        if (i < model.text.size())
            byte += bytesOf(model, i);
    }
    for (qsizetype k = 0; k < near.size(); ++k) {
        const qint64 offset = near[k];
        const Place place = store.placeOf(offset);
        QCOMPARE(place, model.placeOf(offset));
        QCOMPARE(store.offsetOf(place), model.offsetOf(place));
        const qint64 start = model.lineStarts[place.line];
        QCOMPARE(store.line(place.line), model.text.mid(start, model.lineEnd(place.line) - start));
        QCOMPARE(store.lineLength(place.line), model.lineEnd(place.line) - start);
        // A range from here to a later checkpoint, either way round, as
        // appended and as copied with each platform's line end.
        const qint64 to = near[(k * 7 + 3) % near.size()];
        const qint64 a = model.offsetOf(place), b = model.offsetOf(model.placeOf(to));
        const Place there = store.placeOf(to);
        QCOMPARE(store.textBetween(there, place), model.text.mid(qMin(a, b), qAbs(b - a)));
        for (const QString& ending : {QStringLiteral("\n"), QStringLiteral("\r\n")})
            QCOMPARE(store.textBetween(place, there, ending),
                     model.copied(qMin(a, b), qMax(a, b), ending));
    }
}

QTEST_GUILESS_MAIN(TestConsoleStore)
#include "tst_consolestore.moc"
