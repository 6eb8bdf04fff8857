#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// List files hold single-byte text in the system code page: the ANSI code
// page on Windows, UTF-8 elsewhere. Neither direction may lose a byte of a
// file, so that whatever is loaded saves back exactly.
//
// Elsewhere than on Windows, bytes that are not valid UTF-8 decode one by
// one to the lone surrogates U+DC80..U+DCFF and encode back to the same
// bytes. NUL bytes are characters like any other. A character that the
// code page cannot hold is written as '?'.

QString decodeListText(QByteArrayView bytes);

// Appends the encoded `text` to `out`.
void appendEncodedListText(QByteArray& out, QStringView text);

inline QByteArray encodeListText(QStringView text)
{
    QByteArray out;
    appendEncodedListText(out, text);
    return out;
}
