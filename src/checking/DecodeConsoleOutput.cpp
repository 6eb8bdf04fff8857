/*
 * Turns a child's captured output bytes into text: on Windows through the console or system code
 * page, elsewhere through the system decoder, which ignores the flag.
 */
#include "DecodeConsoleOutput.h"

#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <qt_windows.h>

QString decodeConsoleOutput(const QByteArray& bytes, bool oem)
{
    if (bytes.isEmpty())
        return {};
    const UINT codePage = oem ? CP_OEMCP : CP_ACP;
    // The first call, with no buffer, returns the UTF-16 length; the second fills a string of
    // exactly that size.
    const int length =
        MultiByteToWideChar(codePage, 0, bytes.constData(), int(bytes.size()), nullptr, 0);
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(codePage, 0, bytes.constData(), int(bytes.size()),
                        reinterpret_cast<wchar_t*>(text.data()), length);
    return text;
}
#else
// Elsewhere the console and the system share the locale's encoding (UTF-8).
QString decodeConsoleOutput(const QByteArray& bytes, bool)
{
    QStringDecoder decoder(QStringDecoder::System);
    return decoder.decode(bytes);
}
#endif
