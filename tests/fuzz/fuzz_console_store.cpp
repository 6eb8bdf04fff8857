// The console's packed text against a plain string given the same appends:
// lines, ranges and offsets read back after appends with CR, LF, surrogates,
// long lines and text that straddles the store's pages.
#include "ConsoleModel.h"
#include "FuzzCheck.h"
#include "checking/ConsoleStore.h"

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

using Model = ConsoleModel;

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
        fuzzCheck(store.textBetween(from, to, u"\r\n") ==
                      model.copied(std::min(a, b), std::max(a, b), QStringLiteral("\r\n")),
                  "copied, with one kind of line end");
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
