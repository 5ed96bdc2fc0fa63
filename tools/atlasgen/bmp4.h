#pragma once

#include <QByteArray>
#include <QImage>

namespace atlasgen {

// An uncompressed 4-bit bitmap file of an indexed image with at most 16 colours; Qt's own
// writer only writes 1, 8, 24 and 32 bits per pixel. Empty on an image it cannot encode.
QByteArray encodeBmp4(const QImage &indexed);

} // namespace atlasgen
