// The window's words for why a text or a file could not be read: the formats' and the file
// layer's reasons, which kovra-cli gives in English, in Japanese. One table of the reasons'
// shapes, their values (cells, numbers, characters) carried over.
#pragma once

#include <QString>

#include <string>

class QFont;

namespace kovra::ui {

// A reason of formats/ (a Fault's message) in Japanese; one the table does not know becomes a
// plain Japanese sentence, never English.
QString japaneseReason(const std::string& reason);

// `text` with line breaks where a line would pass `width` pixels in `font`: a box showing it is
// no wider than the window it belongs to.
QString fitToWidth(const QString& text, const QFont& font, int width);

}  // namespace kovra::ui
