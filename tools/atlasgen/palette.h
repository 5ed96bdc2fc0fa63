#pragma once

#include <QImage>
#include <QRgb>
#include <array>

// The standard 16-colour palette, in the order of a 4-bit device-independent bitmap.
namespace atlasgen {

inline constexpr std::array<QRgb, 16> standardPalette = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};

inline constexpr QRgb black = 0xff000000;
inline constexpr QRgb maroon = 0xff800000;
inline constexpr QRgb green = 0xff008000;
inline constexpr QRgb olive = 0xff808000;
inline constexpr QRgb navy = 0xff000080;
inline constexpr QRgb teal = 0xff008080;
inline constexpr QRgb silver = 0xffc0c0c0;
inline constexpr QRgb red = 0xffff0000;
inline constexpr QRgb lime = 0xff00ff00;
inline constexpr QRgb yellow = 0xffffff00;
inline constexpr QRgb blue = 0xff0000ff;
inline constexpr QRgb aqua = 0xff00ffff;
inline constexpr QRgb white = 0xffffffff;

// Maps every pixel to the nearest palette colour, warning about any that was not exact.
QImage toPalette(const QImage &image);

} // namespace atlasgen
