#pragma once

#include <QImage>
#include <QString>

#include <array>

namespace atlasgen {

inline constexpr int atlasWidth = 242;
inline constexpr int atlasHeight = 283;

// Both drawings need a running QGuiApplication for their fonts and return indexed images
// in the standard 16-colour palette.
QImage drawAtlas();
// The same pictures drawn for a zoom: every atlas unit covers `scale` pixels, the region of a
// unit rectangle (x, y, w, h) being the pixels from round(x * scale) up to round((x + w) * scale).
// Unpaletted (RGB32), still two-level: no pixel is smoothed.
QImage drawScaledAtlas(double scale);
QImage drawIcon(); // 32 x 32

// The desktop's icons, square, at the standard theme sizes. The application icon at 32 is
// drawIcon() itself; 16 and 24 are drawn pixel by pixel the same way, larger ones smoothly.
// The file-type icon is a sheet holding a small puzzle. Both are ARGB images.
inline constexpr std::array<int, 7> iconSizes = {16, 24, 32, 48, 64, 128, 256};
QImage drawApplicationIcon(int size);
QImage drawFileIcon(int size);

// The lettering is only drawn with the IPA faces; empty when they are all there.
QString missingFonts();

} // namespace atlasgen
