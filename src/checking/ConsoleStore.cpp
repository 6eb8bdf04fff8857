#include "ConsoleStore.h"

#include <algorithm>
#include <cstring>

namespace
{

// Writes one UTF-16 unit, or a surrogate pair as one code point, as UTF-8.
// Returns the number of bytes written (at most 4).
int encodeOne(char32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// The code point that starts at text[i] and how many units it takes; an
// unpaired surrogate stands for itself.
char32_t codePointAt(QStringView text, qsizetype i, int& units)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    units = 1;
    return c.unicode();
}

// How many more bytes than units a sequence takes, counted at its lead byte.
int surplusOf(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return b < 0xC0 ? 0 : b < 0xE0 ? 1 : 2;
}

int sequenceLength(char lead)
{
    const auto b = static_cast<unsigned char>(lead);
    return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Reads what encodeOne wrote, a page at a time: a sequence may straddle two.
class Decoder
{
public:
    explicit Decoder(QChar* out) : m_out(out) {}

    void feed(const char* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            // Plain ASCII, the bulk of any console, eight bytes at a time.
            while (m_need == 0 && i + 8 <= count && isAscii(bytes + i)) {
                for (int k = 0; k < 8; ++k)
                    *m_out++ = QChar(char16_t(bytes[i + k]));
                i += 8;
            }
            if (i == count)
                break;
            const unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (m_need > 0) {
                m_code = (m_code << 6) | (b & 0x3F);
                if (--m_need == 0)
                    put(m_code);
            } else if (b < 0x80) {
                *m_out++ = QChar(b);
            } else {
                m_need = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
                m_code = b & (0x3F >> m_need);
            }
        }
    }
    void write(QStringView text)
    {
        for (QChar c : text)
            *m_out++ = c;
    }
    QChar* end() const { return m_out; }

private:
    static bool isAscii(const char* eight)
    {
        quint64 word;
        std::memcpy(&word, eight, sizeof word);
        return (word & 0x8080808080808080ull) == 0;
    }

    void put(char32_t c)
    {
        if (c >= 0x10000) {
            *m_out++ = QChar(QChar::highSurrogate(c));
            *m_out++ = QChar(QChar::lowSurrogate(c));
        } else {
            *m_out++ = QChar(char16_t(c));
        }
    }

    QChar* m_out;
    char32_t m_code = 0;
    int m_need = 0;
};

} // namespace

ConsoleStore::ConsoleStore()
{
    m_blockSurplus.push_back(0);
}

void ConsoleStore::append(QStringView text)
{
    // Encoded through a small buffer, so an append allocates nothing.
    char buffer[1024];
    std::size_t used = 0;
    quint64 surplus = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (used > sizeof buffer - 4) {
            store(buffer, used, surplus);
            used = 0, surplus = 0;
        }
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            buffer[used++] = char(u);
            ++i;
            if (u == u'\n')
                m_starts.push_back(m_bytes.size() + used);
            continue;
        }
        int units = 1;
        const int length = encodeOne(codePointAt(text, i, units), buffer + used);
        used += length, surplus += length - units;
        i += units;
    }
    store(buffer, used, surplus);
}

void ConsoleStore::store(const char* bytes, std::size_t count, quint64 surplus)
{
    const quint64 start = m_bytes.size();
    quint64 next = quint64(m_blockSurplus.size()) * kBlock;
    if (next <= start + count) { // a checkpoint falls in this run: about once per kBlock
        quint64 before = m_surplus;
        for (std::size_t i = 0; i < count; ++i) {
            before += surplusOf(bytes[i]);
            if (start + i + 1 == next) {
                m_blockSurplus.push_back(before);
                next += kBlock;
            }
        }
    }
    m_surplus += surplus;
    m_bytes.append(bytes, count);
}

QString ConsoleStore::text() const
{
    return decode(0, m_bytes.size());
}

quint64 ConsoleStore::lineEnd(qint64 index) const
{
    if (index + 1 == lineCount())
        return m_bytes.size();
    quint64 end = m_starts[index] - 1; // the LF
    if (end > lineStart(index) && m_bytes[end - 1] == '\r')
        --end;
    return end;
}

QString ConsoleStore::line(qint64 index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    return decode(lineStart(index), lineEnd(index));
}

ConsoleStore::Place ConsoleStore::end() const
{
    const qint64 last = lineCount() - 1;
    return {last, qsizetype(unitsBefore(m_bytes.size()) - unitsBefore(lineStart(last)))};
}

quint64 ConsoleStore::byteOf(Place place) const
{
    const qint64 line = std::clamp<qint64>(place.line, 0, lineCount() - 1);
    quint64 offset = lineStart(line);
    const quint64 end = lineEnd(line);
    // Counted over the bytes as stored: a pair appended in two halves is two
    // three-byte sequences there, not one of four.
    for (qsizetype units = 0; units < place.column && offset < end;) {
        const int length = sequenceLength(m_bytes[offset]);
        units += length == 4 ? 2 : 1;
        offset += length;
    }
    return offset;
}

QString ConsoleStore::textBetween(Place from, Place to) const
{
    if (to < from)
        std::swap(from, to);
    return decode(byteOf(from), byteOf(to));
}

QString ConsoleStore::textBetween(Place from, Place to, QStringView ending) const
{
    if (to < from)
        std::swap(from, to);
    const quint64 first = byteOf(from), last = byteOf(to);
    if (first >= last)
        return {};
    const qint64 firstLine = lineOfByte(first), lastLine = lineOfByte(last);
    // No more units than bytes, but for line ends that grow.
    const qint64 growth = (lastLine - firstLine) * qMax<qsizetype>(0, ending.size() - 1);
    QString text(qsizetype(last - first + growth), Qt::Uninitialized);
    Decoder decoder(text.data());
    auto feed = [&](const char* bytes, std::size_t count) { decoder.feed(bytes, count); };
    quint64 at = first;
    for (qint64 line = firstLine; line < lastLine; ++line) {
        m_bytes.visit(at, lineEnd(line), feed);
        decoder.write(ending);
        at = m_starts[line];
    }
    m_bytes.visit(at, last, feed);
    text.truncate(decoder.end() - text.constData());
    return text;
}

qsizetype ConsoleStore::lineLength(qint64 index) const
{
    if (index < 0 || index >= lineCount())
        return 0;
    return qsizetype(unitsBefore(lineEnd(index)) - unitsBefore(lineStart(index)));
}

qint64 ConsoleStore::unitsBefore(quint64 byte) const
{
    const quint64 block = byte / kBlock;
    quint64 surplus = m_blockSurplus[block];
    m_bytes.visit(block * kBlock, byte, [&](const char* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            surplus += surplusOf(bytes[i]);
    });
    return qint64(byte - surplus);
}

qint64 ConsoleStore::offsetOf(Place place) const
{
    return unitsBefore(byteOf(place));
}

qint64 ConsoleStore::lineOfByte(quint64 byte) const
{
    // The number of lines that start at or before the byte, but the first.
    std::size_t low = 0, high = m_starts.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (m_starts[middle] <= byte)
            low = middle + 1;
        else
            high = middle;
    }
    return qint64(low);
}

ConsoleStore::Place ConsoleStore::placeOf(qint64 offset) const
{
    offset = std::clamp<qint64>(offset, 0, unitCount());
    // The last checkpoint at or before the offset.
    std::size_t low = 0, high = m_blockSurplus.size() - 1;
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (qint64(middle * kBlock - m_blockSurplus[middle]) <= offset)
            low = middle;
        else
            high = middle - 1;
    }
    // From the first sequence that starts in its block, on to the offset. The
    // search above counts a sequence that straddles the checkpoint as if it
    // ended there, so the offset can lie up to two units before that first
    // start: step back a sequence at a time (inside a pair: before it).
    quint64 byte = low * kBlock;
    while (byte < m_bytes.size() && isContinuation(m_bytes[byte]))
        ++byte;
    qint64 units = qint64(byte - m_blockSurplus[low]);
    if (units > offset) {
        while (units > offset) {
            while (isContinuation(m_bytes[--byte])) {
            }
            units -= sequenceLength(m_bytes[byte]) == 4 ? 2 : 1;
        }
    } else {
        while (units < offset && byte < m_bytes.size()) {
            const int length = sequenceLength(m_bytes[byte]);
            units += length == 4 ? 2 : 1;
            if (units > offset)
                break; // inside a pair: before it
            byte += length;
        }
    }
    const qint64 line = lineOfByte(byte);
    const quint64 at = qMin(byte, lineEnd(line));
    return {line, qsizetype(unitsBefore(at) - unitsBefore(lineStart(line)))};
}

QString ConsoleStore::decode(quint64 from, quint64 to) const
{
    if (from >= to)
        return {};
    // Never more units than bytes.
    QString text(qsizetype(to - from), Qt::Uninitialized);
    Decoder decoder(text.data());
    m_bytes.visit(from, to,
                  [&](const char* bytes, std::size_t count) { decoder.feed(bytes, count); });
    text.truncate(decoder.end() - text.constData());
    return text;
}
