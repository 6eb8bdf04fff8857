// The list file reader: any bytes in, items out.
#include "FuzzCheck.h"
#include "lists/ListFileCodec.h"
#include "lists/ListFileFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{

// Reads the bytes in blocks as a load does, with block sizes taken from the
// input's own bytes read backwards: mostly 1 to 7 bytes, so that line ends
// fall across block ends, now and then a few hundred, and some empty reads.
QStringList splitInBlocks(QByteArrayView bytes)
{
    QStringList items;
    ListLineSplitter splitter;
    qsizetype at = 0;
    for (qsizetype k = 0; at < bytes.size(); ++k) {
        const auto pick = uchar(bytes[bytes.size() - 1 - k % bytes.size()]);
        if (pick % 7 == 0)
            splitter.feed({}, items);
        const qsizetype wanted = pick >= 0xF0 ? (pick - 0xEF) * 37 : pick % 7 + 1;
        const qsizetype size = std::min(wanted, bytes.size() - at);
        splitter.feed(bytes.sliced(at, size), items);
        at += size;
    }
    splitter.finish(items);
    return items;
}

// What a save writes: each item's text, then CR LF.
QByteArray savedFile(const QStringList& items)
{
    QByteArray file;
    for (const QString& item : items) {
        appendEncodedListText(file, item);
        file.append("\r\n", 2);
    }
    return file;
}

QByteArray withoutLineEnds(QByteArrayView bytes)
{
    QByteArray kept;
    for (char byte : bytes)
        if (byte != '\r' && byte != '\n')
            kept.append(byte);
    return kept;
}

bool holdsLineEnd(const QStringList& items)
{
    return std::any_of(items.begin(), items.end(), [](const QString& item) {
        return item.contains(QLatin1Char('\r')) || item.contains(QLatin1Char('\n'));
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const QStringList items = splitListBytes(bytes);

    fuzzCheck(splitInBlocks(bytes) == items, "reading in blocks gives the same items");
    fuzzCheck(QByteArrayView(encodeListText(decodeListText(bytes))) == bytes,
              "decoding and encoding keeps every byte");

    if (!holdsLineEnd(items)) {
        const QByteArray saved = savedFile(items);
        fuzzCheck(splitListBytes(saved) == items, "saved items read back the same");
        // Only the line ends may differ between a file and its save.
        fuzzCheck(withoutLineEnds(saved) == withoutLineEnds(bytes),
                  "saving keeps every byte of every item");
    }

    // Any text, lone surrogates included, encodes to bytes that then stay
    // the same through a load and a save.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    const QByteArray encoded = encodeListText(QStringView(units));
    fuzzCheck(encodeListText(decodeListText(encoded)) == encoded,
              "encoded text is stable through decode and encode");
    return 0;
}
