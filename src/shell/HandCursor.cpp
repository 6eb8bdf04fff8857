#include "HandCursor.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

std::optional<QCursor> loadCursorFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The hot spot stands in the first directory entry, where an icon file
    // keeps its planes and bit count.
    const QByteArray head = file.peek(22);
    if (head.size() < 22 || qFromLittleEndian<quint16>(head.constData() + 2) != 2)
        return std::nullopt;
    const int hotX = qFromLittleEndian<quint16>(head.constData() + 10);
    const int hotY = qFromLittleEndian<quint16>(head.constData() + 12);

    QImageReader reader(&file, "cur");
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}
