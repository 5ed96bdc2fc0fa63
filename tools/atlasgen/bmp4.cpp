/*
 * Encodes an indexed image as an uncompressed 4-bit BMP: a 14-byte file header, a 40-byte info
 * header, a 16-entry colour table, then pixel rows from the bottom up, each padded to 4 bytes with
 * two pixels per byte.
 */
#include "bmp4.h"

#include <QtEndian>

namespace atlasgen {

namespace {

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray encodeBmp4(const QImage &indexed)
{
    // Any other input yields an empty array, so callers can test isEmpty().
    if (indexed.format() != QImage::Format_Indexed8 || indexed.colorCount() > 16 || indexed.isNull())
        return {};

    const int width = indexed.width();
    const int height = indexed.height();
    // 4 bits a pixel, rounded up to whole 32-bit words: width 242 gives (968 + 31) / 32 * 4 = 124
    // bytes, 121 used.
    const quint32 rowBytes = quint32((width * 4 + 31) / 32 * 4);
    const quint32 headerBytes = 14 + 40 + 16 * 4;
    const quint32 imageBytes = rowBytes * quint32(height);

    QByteArray out;
    out.reserve(int(headerBytes + imageBytes));

    out.append("BM", 2);
    put32(out, headerBytes + imageBytes);
    put32(out, 0);
    put32(out, headerBytes);

    put32(out, 40);
    put32(out, quint32(width));
    put32(out, quint32(height)); // positive: rows are stored bottom-up
    put16(out, 1);
    put16(out, 4);
    put32(out, 0); // no compression
    put32(out, imageBytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, 16);
    put32(out, 0);

    const QList<QRgb> colours = indexed.colorTable();
    for (int i = 0; i < 16; ++i) {
        // The table always has 16 entries, stored as blue, green, red and a zero byte; absent
        // colours are written as 0.
        const QRgb rgb = i < colours.size() ? colours[i] : 0;
        out.append(char(qBlue(rgb)));
        out.append(char(qGreen(rgb)));
        out.append(char(qRed(rgb)));
        out.append('\0');
    }

    for (int y = height - 1; y >= 0; --y) {
        const uchar *line = indexed.constScanLine(y);
        QByteArray row(int(rowBytes), '\0');
        for (int x = 0; x < width; ++x) {
            // An even x writes the high nibble and clears the low one, which the odd x after it
            // then ORs in.
            const uchar index = uchar(line[x] & 0x0f);
            char &byte = row[x / 2];
            byte = char(x % 2 == 0 ? index << 4 : uchar(byte) | index);
        }
        out.append(row);
    }
    return out;
}

} // namespace atlasgen
