#include "ui/picture/export.h"

#include "board/layout.h"
#include "fileio/fileio.h"
#include "ui/picture/atlas.h"
#include "ui/picture/paint.h"
#include "ui/picture/printpage.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <memory>
#include <string_view>

namespace kovra::ui {

namespace {

constexpr double unitsPerInch = 254.0;  // the printed page's unit is 0.1 mm

// The page the print command starts from when it prints to a file (portrait, Qt's PDF margins),
// on the chosen paper.
QPageLayout printedPageLayout(const QPageSize& paper)
{
    QBuffer nowhere;
    QPdfWriter writer(&nowhere);
    QPageLayout layout = writer.pageLayout();
    layout.setPageSize(paper);
    return layout;
}

void renderPdf(const std::vector<PuzzleState>& puzzles, const QPageLayout& page, QBuffer& buffer)
{
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(page);
    QPainter sheet(&pdf);
    for (std::size_t i = 0; i < puzzles.size(); ++i) {
        if (i > 0)
            pdf.newPage();
        OnPrintPage(sheet, pdf.resolution(), puzzles[i]);
    }
}

void renderSvg(const PuzzleState& state, const QPageLayout& page, const QString& title, QBuffer& buffer)
{
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setResolution(static_cast<int>(unitsPerInch));  // one drawing unit is one page unit
    const QSize paper = (page.fullRect(QPageLayout::Millimeter).size() * 10).toSize();
    svg.setSize(paper);
    svg.setViewBox(QRect(QPoint(0, 0), paper));
    svg.setTitle(title);
    svg.setDescription(QStringLiteral("簡易 Kovra"));
    QPainter painter(&svg);
    painter.fillRect(QRect(QPoint(0, 0), paper), Qt::white);  // the paper
    painter.translate(page.paintRect(QPageLayout::Millimeter).topLeft() * 10);
    OnPrintPage(painter, unitsPerInch, state);
}

void renderPng(const PuzzleState& state, int scale, QBuffer& buffer)
{
    const layout::Size shown = layout::paintScrollSize(state.boardWidth, state.boardHeight);
    QImage screen(shown.width * scale, shown.height * scale, QImage::Format_RGB32);
    screen.fill(viewBackground);  // the paint covers it all; this only keeps the image defined
    {
        QPainter painter(&screen);
        painter.scale(scale, scale);  // whole pixels: the atlas is copied without smoothing
        drawBoard(painter, atlas::pixmap(), state);
    }
    screen.save(&buffer, "PNG");
}

}  // namespace

QByteArray renderPuzzles(const std::vector<PuzzleState>& puzzles, const ExportOptions& options)
{
    QByteArray bytes;
    if (puzzles.empty())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (options.format) {
    case ExportFormat::Pdf: renderPdf(puzzles, printedPageLayout(options.pageSize), buffer); break;
    case ExportFormat::Svg: renderSvg(puzzles.front(), printedPageLayout(options.pageSize), options.title, buffer); break;
    case ExportFormat::Png: renderPng(puzzles.front(), options.scale, buffer); break;
    }
    return bytes;
}

bool writeOutputFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    const std::string error = writeFileAtomically(
        path.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (error.empty())
        return true;
    *reason = QString::fromStdString(error);
    return false;
}

}  // namespace kovra::ui
