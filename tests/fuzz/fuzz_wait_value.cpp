// The wait box: its text read as seconds, and the test that it is a number.
#include "FuzzCheck.h"
#include "base/RuntimeError.h"
#include "checking/WaitValue.h"

#include <QLocale>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{

// Without a decimal digit, and without a letter that "&H" could read as a
// hexadecimal digit, there is no number at all.
bool mayHoldNumber(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f'))
            return true;
    }
    return false;
}

void checkWaitValue(const QString& text)
{
    double value = 0;
    bool overflowed = false;
    try {
        value = waitValue(text);
    } catch (const RuntimeError& error) {
        fuzzCheck(error.number() == 6, "the only error a wait value raises is the overflow");
        overflowed = true;
    }
    fuzzCheck(!std::isnan(value), "a wait value is never NaN");
    fuzzCheck(!std::isinf(value), "a wait value too large overflows instead of being infinite");
    if (!mayHoldNumber(text))
        fuzzCheck(!overflowed && value == 0, "a text without digits waits 0 seconds");
}

void checkNumericEntry(const QString& text)
{
    static const QLocale locales[] = {QLocale::c(), QLocale(QStringLiteral("de_DE")),
                                      QLocale(QStringLiteral("en_US"))};
    const bool blank = text.trimmed().isEmpty();
    for (const QLocale& locale : locales) {
        const bool numeric = isNumericEntry(text, locale);
        fuzzCheck(!(blank && numeric), "a blank text is not a number");
    }
}

void check(const QString& text)
{
    checkWaitValue(text);
    checkNumericEntry(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    check(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));

    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    check(QString::fromUtf16(units.data(), qsizetype(units.size())));
    return 0;
}
