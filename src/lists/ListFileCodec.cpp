#include "ListFileCodec.h"

#include <QtGlobal>

// The Windows code page conversion lives in ListFileCodecWin.cpp.
#ifndef Q_OS_WIN

namespace
{

constexpr char16_t kEscapeBase = 0xDC00; // a stray byte b decodes to U+DC00 + b

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence that starts at `p` (1 to 4),
// or 0 when it is not one: a stray byte, an overlong form, a surrogate or a
// value beyond U+10FFFF.
int sequenceLength(const uchar* p, qsizetype left)
{
    const uchar lead = p[0];
    int length = 0;
    uchar low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (!isContinuation(p[i]))
            return 0;
    return length;
}

char32_t decodeSequence(const uchar* p, int length)
{
    switch (length) {
    case 2:
        return char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
    case 3:
        return char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    default:
        return char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
               char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    }
}

} // namespace

QString decodeListText(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype ascii = 0;
    while (ascii < size && p[ascii] < 0x80)
        ++ascii;
    if (ascii == size) // nearly every address: take the fast road
        return QString::fromLatin1(bytes);

    // UTF-8 never needs more UTF-16 units than it has bytes.
    QString text(size, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype written = 0;
    for (qsizetype i = 0; i < size;) {
        const int length = sequenceLength(p + i, size - i);
        if (length == 0) {
            out[written++] = char16_t(kEscapeBase + p[i]);
            ++i;
            continue;
        }
        const char32_t code = length == 1 ? p[i] : decodeSequence(p + i, length);
        if (code > 0xFFFF) {
            out[written++] = QChar::highSurrogate(code);
            out[written++] = QChar::lowSurrogate(code);
        } else {
            out[written++] = char16_t(code);
        }
        i += length;
    }
    text.resize(written);
    return text;
}

void appendEncodedListText(QByteArray& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size() * 3); // at most three bytes per UTF-16 unit
    auto* o = reinterpret_cast<uchar*>(out.data() + start);
    const qsizetype size = text.size();
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            *o++ = uchar(unit);
        } else if (unit < 0x800) {
            *o++ = uchar(0xC0 | unit >> 6);
            *o++ = uchar(0x80 | (unit & 0x3F));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size &&
                   QChar::isLowSurrogate(units[i + 1])) {
            const char32_t code = QChar::surrogateToUcs4(unit, units[++i]);
            *o++ = uchar(0xF0 | code >> 18);
            *o++ = uchar(0x80 | (code >> 12 & 0x3F));
            *o++ = uchar(0x80 | (code >> 6 & 0x3F));
            *o++ = uchar(0x80 | (code & 0x3F));
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            *o++ = uchar(unit - kEscapeBase); // a stray byte of a loaded file
        } else if (QChar::isSurrogate(unit)) {
            *o++ = '?';
        } else {
            *o++ = uchar(0xE0 | unit >> 12);
            *o++ = uchar(0x80 | (unit >> 6 & 0x3F));
            *o++ = uchar(0x80 | (unit & 0x3F));
        }
    }
    out.resize(reinterpret_cast<char*>(o) - out.data());
}

#endif
