#include "WaitValue.h"

#include "base/RuntimeError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{

bool isSkipped(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// "&H" and "&O" numbers are whole numbers of 16 bits, or 32 bits when they
// need more, read as signed: "&HFFFF" is -1.
double radixValue(const QString& digits, int radix)
{
    uint64_t value = 0;
    for (QChar c : digits) {
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
        if (digit < 0 || digit >= radix)
            break;
        value = value * radix + digit;
        if (value > 0xFFFFFFFFull)
            throw RuntimeError::overflow();
    }
    if (value <= 0xFFFF)
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

double waitValue(const QString& text)
{
    QString compact;
    compact.reserve(text.size());
    for (QChar c : text)
        if (!isSkipped(c))
            compact += c;

    if (compact.size() >= 2 && compact.at(0) == QLatin1Char('&')) {
        const QChar kind = compact.at(1).toUpper();
        if (kind == QLatin1Char('H'))
            return radixValue(compact.mid(2), 16);
        if (kind == QLatin1Char('O'))
            return radixValue(compact.mid(2), 8);
        return 0;
    }

    // Gather the longest prefix that forms a number, then convert it.
    std::string number;
    qsizetype i = 0;
    auto at = [&](qsizetype k) { return k < compact.size() ? compact.at(k).unicode() : u'\0'; };
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    if (at(i) == u'+' || at(i) == u'-')
        number += char(at(i++));
    bool digits = false;
    while (isDigit(at(i))) {
        number += char(at(i++));
        digits = true;
    }
    if (at(i) == u'.') {
        number += char(at(i++));
        while (isDigit(at(i))) {
            number += char(at(i++));
            digits = true;
        }
    }
    if (!digits)
        return 0;
    const char16_t e = at(i);
    if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
        qsizetype k = i + 1;
        std::string exponent = "e";
        if (at(k) == u'+' || at(k) == u'-')
            exponent += char(at(k++));
        if (isDigit(at(k))) {
            while (isDigit(at(k)))
                exponent += char(at(k++));
            number += exponent;
        }
    }
    // Read the C locale's way, whatever the user's settings are. An
    // underflow comes back as 0, an overflow as infinity (QByteArray's own
    // conversion would give 0 for both).
    const double value =
        QLocale::c().toDouble(QLatin1StringView(number.data(), qsizetype(number.size())));
    if (std::isinf(value))
        throw RuntimeError::overflow();
    return value;
}

bool isNumericEntry(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    // Whole numbers in hexadecimal or octal notation count as numbers too.
    if (trimmed.size() > 2 && trimmed.at(0) == QLatin1Char('&')) {
        const QChar kind = trimmed.at(1).toUpper();
        const int radix = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (radix) {
            bool ok = false;
            trimmed.mid(2).toULongLong(&ok, radix);
            return ok;
        }
    }
    // No digit, no number: neither a separator nor a sign alone, nor the
    // words for infinity that the conversion below would take.
    if (std::none_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit(); }))
        return false;
    // The thousands separator may stand anywhere among the digits before the
    // decimal separator: a help to the eye that carries no value, it goes
    // before the locale converts what is left.
    QString plain = trimmed;
    const QString group = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    if (!group.isEmpty() && group != decimal) {
        const qsizetype point = decimal.isEmpty() ? -1 : plain.indexOf(decimal);
        QString whole = point < 0 ? plain : plain.left(point);
        whole.remove(group);
        plain = point < 0 ? whole : whole + plain.mid(point);
    }
    bool ok = false;
    locale.toDouble(plain, &ok);
    return ok;
}
