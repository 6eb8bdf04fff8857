#pragma once

#include <QLocale>
#include <QString>

// The number of seconds in the wait box's text, read the same way in every
// locale: blanks, tabs and line feeds are skipped wherever they stand, then a
// sign, digits with one full stop and an exponent (E or D), or "&H"/"&O" with
// a hexadecimal or octal whole number. Reading stops at the first character
// that does not fit; no number at all gives 0. A number too large for a
// double raises the overflow error.
double waitValue(const QString& text);

// Whether the wait box's text is a number under the user's regional settings:
// blanks around it, a sign, digits with the locale's thousands separators
// anywhere before its decimal separator, an exponent; or "&H"/"&O" with a
// whole number. The empty text is not numeric.
bool isNumericEntry(const QString& text, const QLocale& locale = QLocale());
