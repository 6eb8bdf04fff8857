// Renders the application icon's SVG into the images a desktop needs:
// PNGs for Linux and a Windows .ico holding 32 x 32 at 24 bits and
// 256, 128 and 48 at 32 bits.
//
//   make_icons ICON.svg OUTPUT_FOLDER
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdio>

namespace
{

QImage render(QSvgRenderer& svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // The image is cleared to transparent first, so pixels the SVG leaves undrawn have alpha 0.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    return image;
}

template <typename T> void put(QByteArray& bytes, T value)
{
    // Fields go out little-endian, as the ICO and bitmap formats require, whatever the host's byte
    // order.
    value = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// One icon image as a bottom-up device-independent bitmap with its mask.
QByteArray bitmapEntry(const QImage& image, int bits)
{
    const int size = image.width();
    // Rows are padded to 4 bytes. At 48 px and 32 bits a row is 192 bytes; at 32 px and 24 bits it
    // is 96, already aligned.
    const int rowBytes = ((size * bits / 8) + 3) & ~3;
    // One mask bit per pixel, rounded up to 32-bit words: 4 bytes a row at 32 px, 8 at 48.
    const int maskRow = ((size + 31) / 32) * 4;
    QByteArray bytes;
    // This is the 40-byte BITMAPINFOHEADER: width, doubled height, one plane, then bit depth.
    put<quint32>(bytes, 40);
    put<qint32>(bytes, size);
    put<qint32>(bytes, size * 2); // the colour image and the mask
    put<quint16>(bytes, 1);
    put<quint16>(bytes, quint16(bits));
    // Compression 0 means uncompressed. The size that follows covers the colour rows and the mask
    // rows.
    put<quint32>(bytes, 0);
    put<quint32>(bytes, quint32((rowBytes + maskRow) * size));
    for (int i = 0; i < 4; ++i)
        put<quint32>(bytes, 0);
    // A 24-bit image has no alpha: blend onto white.
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < size; ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (bits == 32) {
                // Bitmaps store blue, green, red, then alpha.
                row.append(char(c.blue()))
                    .append(char(c.green()))
                    .append(char(c.red()))
                    .append(char(c.alpha()));
            } else {
                const auto over = [&](int v) {
                    // For example, blue 0 at alpha 128 gives (0 + 255 * 127) / 255 = 127, half way
                    // to white.
                    return char((v * c.alpha() + 255 * (255 - c.alpha())) / 255);
                };
                row.append(over(c.blue())).append(over(c.green())).append(over(c.red()));
            }
        }
        // The padding brings the row up to rowBytes.
        row.append(QByteArray(rowBytes - row.size(), '\0'));
        bytes += row;
    }
    bytes += QByteArray(maskRow * size, '\0'); // every pixel drawn
    return bytes;
}

QByteArray pngEntry(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Only the 256-pixel entry is stored as PNG.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char* argv[])
{
    // Set before QGuiApplication is made, so rendering needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icons ICON.svg OUTPUT_FOLDER\n");
        return 2;
    }
    QSvgRenderer svg{QString::fromLocal8Bit(argv[1])};
    if (!svg.isValid()) {
        std::fprintf(stderr, "make_icons: cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    // This creates the output folder, parents included, if it is missing.
    out.mkpath(QStringLiteral("."));

    struct Entry {
        int size;
        int bits;
        QByteArray data;
    };
    QList<Entry> entries;
    // The order here is also the order of the .ico directory and its data.
    for (int size : {256, 128, 48, 32}) {
        const QImage image = render(svg, size);
        if (!image.save(out.filePath(QStringLiteral("quillon-%1.png").arg(size))))
            return 1;
        const int bits = size == 32 ? 24 : 32;
        entries.append({size, bits, size == 256 ? pngEntry(image) : bitmapEntry(image, bits)});
    }

    QByteArray ico;
    put<quint16>(ico, 0);
    put<quint16>(ico, 1); // an icon
    put<quint16>(ico, quint16(entries.size()));
    // The header is 6 bytes and each directory entry 16, so with four entries the first image
    // starts at byte 70.
    quint32 offset = 6 + 16 * quint32(entries.size());
    for (const Entry& e : entries) {
        // Width and height are single bytes, so 256 is written as 0.
        ico.append(char(e.size == 256 ? 0 : e.size)).append(char(e.size == 256 ? 0 : e.size));
        ico.append('\0').append('\0');
        // The colour count and reserved byte above are 0; this is one plane.
        put<quint16>(ico, 1);
        put<quint16>(ico, quint16(e.bits));
        put<quint32>(ico, quint32(e.data.size()));
        put<quint32>(ico, offset);
        offset += quint32(e.data.size());
    }
    for (const Entry& e : entries)
        ico += e.data;
    QFile file(out.filePath(QStringLiteral("quillon.ico")));
    // A short write counts as failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size())
        return 1;
    return 0;
}
