#include "CursorFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

std::optional<QCursor> loadCursorFile(const QString& path)
{
    // Opening a named pipe or a device would wait for a writer, perhaps for
    // ever; only a regular file can hold a pointer.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The hot spot stands in the first directory entry, where an icon file
    // keeps its planes and bit count.
    uchar head[22];
    if (file.peek(reinterpret_cast<char*>(head), sizeof head) != sizeof head ||
        qFromLittleEndian<quint16>(head + 2) != 2)
        return std::nullopt;
    const int hotX = qFromLittleEndian<quint16>(head + 10);
    const int hotY = qFromLittleEndian<quint16>(head + 12);

    QImageReader reader(&file, "cur");
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}
