#pragma once

#include <QImage>
#include <QString>

namespace atlasgen {

inline constexpr int atlasWidth = 242;
inline constexpr int atlasHeight = 283;

// Both drawings need a running QGuiApplication for their fonts and return indexed images
// in the standard 16-colour palette.
QImage drawAtlas();
QImage drawIcon(); // 32 x 32

// The lettering is only drawn with the IPA faces; empty when they are all there.
QString missingFonts();

} // namespace atlasgen
