// Pictures and printed sheets of puzzles, drawn in memory by the same code as the screen and the
// printed page. Each puzzle is a state as the window shows it after its paints (the command line
// reads files into such states, the window passes its `puzzle`):
//   Pdf  the printed page, one page a puzzle, in the order given
//   Svg  the printed page as a vector drawing (one puzzle)
//   Png  the view's picture: the whole scrollable area at 1 : 1, or scaled without smoothing
#pragma once

#include "board/board.h"

#include <QByteArray>
#include <QPageSize>
#include <QString>

#include <vector>

namespace kovra::ui {

enum class ExportFormat { Pdf, Svg, Png };

struct ExportOptions {
    ExportFormat format = ExportFormat::Pdf;
    QPageSize pageSize{QPageSize::A4};  // Pdf and Svg
    int scale = 1;                      // Png, 1..4
    QString title;                      // Svg: the drawing's title
};

inline constexpr int largestExportScale = 4;

// The whole output file; writes nothing. Svg and Png draw the first puzzle only.
QByteArray renderPuzzles(const std::vector<PuzzleState>& puzzles, const ExportOptions& options);

// Writes `bytes` to `path` through a temporary file in the same folder, renamed into place only
// when complete, so `path` is either untouched or whole. On failure `reason` says why.
bool writeOutputFile(const QString& path, const QByteArray& bytes, QString* reason);

}  // namespace kovra::ui
