/*
 * Tests the byte level of list files. splitListBytes turns a whole file into items,
 * ListLineSplitter does the same work from blocks fed one after another and then finished,
 * decodeListText and encodeListText turn bytes into text and back, and encodeListText writes '?'
 * for any character that has no byte form. The split rows fix the line-end rules: CR LF, a lone CR
 * and a lone LF each end a line. The decode rows differ by platform: other systems read list files
 * as UTF-8 and keep invalid bytes in escaped form, while Windows uses the ANSI code page.
 */
#include "lists/ListFileCodec.h"
#include "lists/ListFileFormat.h"

#include <QRandomGenerator>
#include <QTest>

// The bytes of an address list file and the items they give.
class TestListFileFormat : public QObject
{
    Q_OBJECT
private slots:
    void splitsLinesAsTheFileFormatSays_data();
    void splitsLinesAsTheFileFormatSays();
    void bytesSurviveDecodeAndEncode_data();
    void bytesSurviveDecodeAndEncode();
    void randomBytesSurviveDecodeAndEncode();
    void unwritableCharactersBecomeQuestionMarks_data();
    void unwritableCharactersBecomeQuestionMarks();
};

// Maps a byte to the single UTF-16 unit 0xDC00 plus the byte, so 0xFF gives 0xDCFF, the form the
// UTF-8 rows expect an undecodable byte to take. It is used only in the non-Windows rows.
[[maybe_unused]] static QString escaped(int byte)
{
    return QString(QChar(0xDC00 + byte));
}

void TestListFileFormat::splitsLinesAsTheFileFormatSays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("items");
    // A one-character string holding U+0000, built with QChar so the NUL is not taken as the end
    // of a C string.
    const QString nul(QChar(u'\0'));

    QTest::newRow("three CR LF lines") << QByteArray("a@x.com\r\nb@y.org\r\nc@z.net\r\n")
                                       << QStringList{"a@x.com", "b@y.org", "c@z.net"};
    QTest::newRow("last line without end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("LF lines, no LF at the end")
        << QByteArray("a\nb\nc") << QStringList{"a", "b", "c"};
    // A trailing LF yields an empty last item, while a trailing CR LF or CR yields none, as the
    // first and the CR rows show.
    QTest::newRow("LF lines, LF at the end gives an empty item")
        << QByteArray("a\nb\n") << QStringList{"a", "b", ""};
    QTest::newRow("CR lines") << QByteArray("a\rb\rc\r") << QStringList{"a", "b", "c"};
    QTest::newRow("mixed line ends")
        << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
    // LF followed by CR counts as two breaks around an empty line; only CR followed by LF joins
    // into one break.
    QTest::newRow("LF then CR") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("CR CR is an empty line") << QByteArray("a\r\rb") << QStringList{"a", "", "b"};
    QTest::newRow("empty line between")
        << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("blank line and tabs stay")
        << QByteArray("  a \r\n   \r\n\tb\t\r\n") << QStringList{"  a ", "   ", "\tb\t"};
    QTest::newRow("duplicates") << QByteArray("a\r\na\r\n") << QStringList{"a", "a"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // On its own, "\r\n" gives one empty item but "\n" gives two, which follows the same
    // trailing-LF rule.
    QTest::newRow("only CR LF") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("only LF") << QByteArray("\n") << QStringList{"", ""};
#ifdef Q_OS_WIN // three letters of the ANSI code page
    // Under the ANSI code page the three byte-order-mark bytes decode as three letters; elsewhere
    // they decode as U+FEFF. In both cases they stay in the first item rather than being stripped.
    QTest::newRow("byte-order mark stays in the first item")
        << QByteArray("\xEF\xBB\xBF"
                      "a\r\nb\r\n")
        << QStringList{QStringLiteral("\u00EF\u00BB\u00BFa"), "b"};
#else
    QTest::newRow("byte-order mark stays in the first item")
        << QByteArray("\xEF\xBB\xBF"
                      "a\r\nb\r\n")
        << QStringList{QStringLiteral("\uFEFFa"), "b"};
#endif
    // The explicit length of 8 keeps the embedded NUL bytes, which would otherwise end the
    // literal; each NUL becomes a U+0000 character.
    QTest::newRow("NUL bytes stay")
        << QByteArray("a\0b\r\n\0\r\n", 8) << QStringList{"a" + nul + "b", nul};
#ifndef Q_OS_WIN // UTF-8 is the code page of list files here
    QTest::newRow("UTF-8 letters")
        << QByteArray("j\xC3\xB6rg@m\xC3\xBCller.de\r\n\xF0\x9F\x93\xA7\r\n")
        << QStringList{QStringLiteral("jörg@müller.de"), QStringLiteral("\U0001F4E7")};
    // Each byte that is not part of valid UTF-8 becomes escaped(byte), including the truncated
    // pair before CR LF, while "(" after the 0xC3 lead byte stays plain ASCII.
    QTest::newRow("invalid UTF-8 keeps every byte")
        << QByteArray("a\xFF\xC3(\xE2\x82\r\n\x80")
        << QStringList{"a" + escaped(0xFF) + escaped(0xC3) + "(" + escaped(0xE2) + escaped(0x82),
                       escaped(0x80)};
#else // the ANSI code page, 1252 under Wine
    QTest::newRow("ANSI letters") << QByteArray("j\xF6rg@m\xFCller.de\r\n\x80\r\n")
                                  << QStringList{QStringLiteral("jörg@müller.de"), "€"};
#endif
}

// Checks the whole-buffer split, then every cut into two blocks, then feeding one byte at a time.
// To pass, ListLineSplitter must hold a CR at the end of one block until it sees whether LF
// follows, and finish must flush a last line that has no ending. For example, "a\r\nb" cut at 2
// feeds "a\r" then "\nb" and must still give a and b.
void TestListFileFormat::splitsLinesAsTheFileFormatSays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, items);
    QCOMPARE(splitListBytes(bytes), items);

    // The same bytes cut into two blocks anywhere, CR LF split included,
    // and fed byte by byte, give the same items.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        QStringList pieces;
        ListLineSplitter splitter;
        splitter.feed(QByteArrayView(bytes).first(cut), pieces);
        splitter.feed(QByteArrayView(bytes).sliced(cut), pieces);
        splitter.finish(pieces);
        QCOMPARE(pieces, items);
    }
    QStringList oneByOne;
    ListLineSplitter splitter;
    for (char byte : bytes)
        splitter.feed(QByteArrayView(&byte, 1), oneByOne);
    splitter.finish(oneByOne);
    QCOMPARE(oneByOne, items);
}

// Every row must survive decode then encode byte for byte. The UTF-8 rows cover overlong forms,
// encoded surrogates, values past U+10FFFF, a sequence cut off at the end, lone continuation bytes
// and one valid four-byte sequence.
void TestListFileFormat::bytesSurviveDecodeAndEncode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << QByteArray("someone@example.com");
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xE9");
#ifdef Q_OS_WIN
    QTest::newRow("bytes code page 1252 leaves unassigned") << QByteArray("\x81\x8D\x8F\x90\x9D");
#else
    QTest::newRow("overlong NUL") << QByteArray("\xC0\x80");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80\xED\xB2\x80");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80\xF5\x80");
    QTest::newRow("truncated at the end") << QByteArray("ok\xF0\x9F\x93");
    QTest::newRow("lone continuations") << QByteArray("\x80\xBF\x80");
    QTest::newRow("valid four bytes") << QByteArray("\xF0\x9F\x93\xA7");
#endif
    // Immediately invoked lambda that builds the 256 byte values 0 to 255 in order as one row.
    QTest::newRow("every byte") << [] {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        return all;
    }();
}

void TestListFileFormat::bytesSurviveDecodeAndEncode()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeListText(decodeListText(bytes)), bytes);
}

void TestListFileFormat::randomBytesSurviveDecodeAndEncode()
{
    // The fixed seed makes all 5000 rounds draw the same byte strings on every run, so a failure
    // can be repeated.
    QRandomGenerator random(20131107);
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes(random.bounded(1, 24), Qt::Uninitialized);
        for (char& byte : bytes) // lean on the bytes that start and continue sequences
            byte = char(random.bounded(4) == 0 ? random.bounded(128) : 0x80 + random.bounded(128));
        QCOMPARE(encodeListText(decodeListText(bytes)), bytes);
    }
}

// Each row pairs text with the bytes encodeListText must write; each character that has no byte
// form becomes one '?'.
void TestListFileFormat::unwritableCharactersBecomeQuestionMarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
#ifdef Q_OS_WIN
    // No look-alikes: "Ā" does not become "A".
    QTest::newRow("letters 1252 lacks") << QStringLiteral("Ā✓€") << QByteArray("??\x80");
#endif
    // A lone high surrogate becomes '?', and the 'a' after it is still written normally.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + "a" << QByteArray("?a");
    // 0xDC41 has the escaped form of byte 0x41, but that byte decodes to a plain letter, so no
    // decode ever yields this unit, and it is written as '?' rather than as the byte.
    QTest::newRow("low surrogate that no byte decodes to")
        << QString(QChar(0xDC41)) << QByteArray("?");
    QTest::newRow("high surrogate at the end") << "a" + QString(QChar(0xD800)) << QByteArray("a?");
}

void TestListFileFormat::unwritableCharactersBecomeQuestionMarks()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeListText(text), bytes);
}

QTEST_GUILESS_MAIN(TestListFileFormat)
#include "tst_listfileformat.moc"
