// The console's packed text against a plain string given the same appends:
// lines, ranges and offsets read back after appends with CR, LF, surrogates,
// long lines and text that straddles the store's pages.
#include "FuzzCheck.h"
#include "checking/ConsoleStore.h"

#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace
{

using Place = ConsoleStore::Place;

// The characters appends are made of: ASCII, line ends, two- and three-byte
// characters, a pair, and its halves alone.
const char16_t kPalette[] = {u'a', u'\t', u'\r', u'\n', 0xE9, 0x2713, 0xD83D, 0xDE00};

// Reads the fuzzer's bytes as a stream of small numbers.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    unsigned next() { return at < size ? data[at++] : 0; }
    unsigned next16() { return next() | next() << 8; }
};

// The plain string and what a reader of it expects of the store.
struct Model {
    QString text;
    QList<qint64> lineStarts{0};
    QList<bool> secondOfPair; // a low surrogate appended with its high one

    void append(const QString& added)
    {
        const qsizetype from = text.size();
        text += added;
        secondOfPair.resize(text.size() + 1);
        for (qsizetype i = from; i < text.size(); ++i) {
            if (text[i] == u'\n')
                lineStarts.append(i + 1);
            secondOfPair[i] = i > from && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate();
        }
    }
    qint64 lineEnd(qint64 line) const
    {
        if (line + 1 == lineStarts.size())
            return text.size();
        qint64 end = lineStarts[line + 1] - 1;
        if (end > lineStarts[line] && text[end - 1] == u'\r')
            --end;
        return end;
    }
    // A column past the end counts as the end; inside a pair, after it.
    qint64 offsetOf(Place place) const
    {
        const qint64 line = std::clamp<qint64>(place.line, 0, lineStarts.size() - 1);
        qint64 at = std::min(lineStarts[line] + std::max<qint64>(place.column, 0), lineEnd(line));
        return secondOfPair[at] ? at + 1 : at;
    }
    // Inside a line end, at the line's end; inside a pair, before it.
    Place placeOf(qint64 offset) const
    {
        offset = std::clamp<qint64>(offset, 0, text.size());
        if (secondOfPair[offset])
            --offset;
        const qint64 line =
            std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin() - 1;
        return {line, qsizetype(std::min(offset, lineEnd(line)) - lineStarts[line])};
    }
};

void checkReads(const ConsoleStore& store, const Model& model, Input& in)
{
    fuzzCheck(store.lineCount() == model.lineStarts.size(), "as many lines as LFs, plus one");
    fuzzCheck(store.unitCount() == model.text.size(), "as many units as appended");
    const qint64 lines = store.lineCount();
    for (int read = 0; read < 2; ++read) {
        const qint64 line = qint64(in.next16()) % lines;
        const qint64 start = model.lineStarts[line];
        fuzzCheck(store.line(line) == model.text.mid(start, model.lineEnd(line) - start),
                  "a line reads as appended, without its line end");
        const Place from{line, qsizetype(in.next16() % 300)};
        const Place to{qint64(in.next16()) % lines, qsizetype(in.next16() % 300)};
        const qint64 a = model.offsetOf(from), b = model.offsetOf(to);
        fuzzCheck(store.offsetOf(from) == a, "a place's offset");
        fuzzCheck(store.textBetween(from, to) == model.text.mid(std::min(a, b), std::abs(b - a)),
                  "the text between two places, either way round");
        const qint64 offset = (qint64(in.next16()) << 8 | in.next()) % (model.text.size() + 2);
        fuzzCheck(store.placeOf(offset) == model.placeOf(offset), "an offset's place");
        fuzzCheck(store.offsetOf(store.placeOf(offset)) == model.offsetOf(model.placeOf(offset)),
                  "an offset there and back");
    }
    const Place end = store.end();
    fuzzCheck(store.offsetOf(end) == model.text.size() && end.line == lines - 1,
              "the end is after the last unit");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    ConsoleStore store;
    Model model;
    while (in.more()) {
        // A run of up to 16 characters, appended once or, to cross pages, up
        // to 6,145 times.
        const unsigned head = in.next();
        QString run;
        for (unsigned i = 0; i <= (head & 15); ++i)
            run += QChar(kPalette[in.next() % std::size(kPalette)]);
        const QString added = head & 0x80 ? run.repeated((head >> 4 & 3) * 2048 + 1) : run;
        store.append(added);
        model.append(added);
        checkReads(store, model, in);
    }
    fuzzCheck(store.text() == model.text, "the text reads back as appended");
    return 0;
}
