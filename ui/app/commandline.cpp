#include "ui/app/commandline.h"

#include "board/board.h"
#include "board/layout.h"
#include "fileio/fileio.h"
#include "puzzlefile/puzzlefile.h"
#include "ui/window/kovraview.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace kovra::ui {

namespace {

constexpr int unreadableMessage = 3;

const QString exportOption = QStringLiteral("export");
const QString pageSizeOption = QStringLiteral("page-size");
const QString scaleOption = QStringLiteral("scale");

int usageError(const QString& problem)
{
    std::fprintf(stderr, "kovra: %s\nTry 'kovra --help'.\n", qUtf8Printable(problem));
    return exportUsage;
}

std::optional<QPageSize> pageSizeNamed(const QString& name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("a4"))
        return QPageSize(QPageSize::A4);
    if (n == QLatin1String("letter"))
        return QPageSize(QPageSize::Letter);
    if (n == QLatin1String("b5"))  // the B5 of Japanese stationery and printers
        return QPageSize(QPageSize::JisB5);
    if (n == QLatin1String("a3"))
        return QPageSize(QPageSize::A3);
    return std::nullopt;
}

// The paints matter for what they do to the puzzle state (the reset, the fit); what they draw is
// thrown away.
void paintView(CKovraView& window, QImage& screen)
{
    QPainter painter(&screen);
    window.OnDraw(painter);
}

// Opens `path` as the window does when started with it: the first paint resets the board, the
// read command reads the file, the next paint shows it. Returns false when the read ends with
// message 3.
bool openAsWindow(CKovraView& window, QImage& screen, const QString& path)
{
    resetPuzzleState();
    paintView(window, screen);
    window.readProblem(path);
    // Decided before the paint: a stored initState of 0 would let it reset the board and clear
    // message 3 again.
    if (puzzle.messageIndex == unreadableMessage)
        return false;
    paintView(window, screen);
    return true;
}

// Why the read command ended with message 3; it does not say so itself.
QString whyUnreadable(const QString& path)
{
    const FileRead read = readFileLimited(path.toStdString(), maxPuzzleFileSize, ReadFrom::regularFile);
    if (!read.error.empty())
        return QString::fromStdString(read.error);
    const PuzzleState kept = puzzle;
    const bool complete = decodePuzzleFile(read.bytes.data(), read.bytes.size()).complete;
    puzzle = kept;
    return complete ? QStringLiteral("the file itself carries that message") : QStringLiteral("not a complete puzzle file");
}

class Progress {
public:
    Progress(bool shown, qsizetype total) : m_shown(shown), m_total(total) {}
    ~Progress()
    {
        if (m_shown)
            std::fputs("\r\033[K", stderr);
    }
    void step(qsizetype done, const QString& path) const
    {
        if (m_shown)
            std::fprintf(stderr, "\r\033[Kkovra: %lld/%lld %s", static_cast<long long>(done),
                         static_cast<long long>(m_total), qUtf8Printable(QFileInfo(path).fileName()));
    }

private:
    bool m_shown;
    qsizetype m_total;
};

}  // namespace

bool windowlessCommandLine(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--")
            return false;
        const std::string_view name = argument.substr(0, argument.find('='));
        for (std::string_view option : {"--export", "--page-size", "--scale", "--help", "--help-all", "-h", "-?"})
            if (name == option)
                return true;
    }
    return false;
}

bool standardOutputWritten()
{
    // errno is only looked at when a write or the flush failed, and then says why.
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout))
        return true;
    std::fprintf(stderr, "kovra: cannot write to standard output: %s\n", error != 0 ? std::strerror(error) : "write error");
    return false;
}

namespace {

QtMessageHandler passOn = nullptr;

void withoutRuntimeFolder(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    passOn(type, context, message);
}

}  // namespace

void quietWindowlessMessages()
{
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        passOn = qInstallMessageHandler(withoutRuntimeFolder);
}

void addExportOptions(QCommandLineParser& parser)
{
    parser.addOption({exportOption,
                      QStringLiteral("Write the puzzle files named after the options to OUT and exit, without a window "
                                     "or a display. OUT's extension chooses what: .pdf the printed page, one page a "
                                     "puzzle in the order given; .svg the printed page as a drawing (one puzzle); .png "
                                     "the window's picture of the board, the whole board at 1 : 1 (one puzzle)."),
                      QStringLiteral("OUT")});
    parser.addOption({pageSizeOption,
                      QStringLiteral("Paper of a .pdf or .svg export: A4 (the default), Letter, B5 (JIS, 182 x 257 mm) "
                                     "or A3, portrait."),
                      QStringLiteral("size")});
    parser.addOption({scaleOption,
                      QStringLiteral("Pixels of a .png export a window pixel, 1 (the default) to 4; the pictures are "
                                     "enlarged without smoothing."),
                      QStringLiteral("n")});
}

std::optional<int> runExport(const QCommandLineParser& parser)
{
    if (!parser.isSet(exportOption)) {
        for (const QString& option : {pageSizeOption, scaleOption})
            if (parser.isSet(option))
                return usageError(QStringLiteral("--%1 goes with --export").arg(option));
        return std::nullopt;
    }

    ExportRequest request;
    const QString out = parser.value(exportOption);
    const QString extension = QFileInfo(out).suffix().toLower();
    if (extension == QLatin1String("pdf"))
        request.format = ExportFormat::Pdf;
    else if (extension == QLatin1String("svg"))
        request.format = ExportFormat::Svg;
    else if (extension == QLatin1String("png"))
        request.format = ExportFormat::Png;
    else
        return usageError(QStringLiteral("--export %1: the name must end in .pdf, .svg or .png").arg(out));

    request.inputs = parser.positionalArguments();
    if (request.inputs.isEmpty())
        return usageError(QStringLiteral("--export %1: no puzzle file named").arg(out));
    if (request.format != ExportFormat::Pdf && request.inputs.size() > 1)
        return usageError(QStringLiteral("--export %1: a .%2 holds one puzzle; a .pdf takes several").arg(out, extension));

    if (parser.isSet(pageSizeOption)) {
        if (request.format == ExportFormat::Png)
            return usageError(QStringLiteral("--page-size goes with a .pdf or .svg export"));
        const std::optional<QPageSize> paper = pageSizeNamed(parser.value(pageSizeOption));
        if (!paper)
            return usageError(QStringLiteral("--page-size %1: use A4, Letter, B5 or A3").arg(parser.value(pageSizeOption)));
        request.pageSize = *paper;
    }
    if (parser.isSet(scaleOption)) {
        if (request.format != ExportFormat::Png)
            return usageError(QStringLiteral("--scale goes with a .png export"));
        bool number = false;
        request.scale = parser.value(scaleOption).toInt(&number);
        if (!number || request.scale < 1 || request.scale > largestExportScale)
            return usageError(QStringLiteral("--scale %1: use a whole number from 1 to %2")
                                  .arg(parser.value(scaleOption))
                                  .arg(largestExportScale));
    }
    request.progress = request.inputs.size() > 1 && ::isatty(STDERR_FILENO) == 1;

    const ExportResult result = renderExport(request);
    if (!result.unreadable.isEmpty()) {
        for (const QString& fault : result.unreadable)
            std::fprintf(stderr, "kovra: %s\n", qUtf8Printable(fault));
        return exportUnreadable;
    }
    QString reason;
    if (!writeOutputFile(out, result.bytes, &reason)) {
        std::fprintf(stderr, "kovra: cannot write %s: %s\n", qUtf8Printable(out), qUtf8Printable(reason));
        return exportCannotWrite;
    }
    return exportDone;
}

ExportResult renderExport(const ExportRequest& request)
{
    ExportResult result;
    CKovraView window(nullptr);  // never shown: it only reads and paints, as in the window
    const layout::Size largest = layout::paintScrollSize(maxBoardWidth, maxBoardHeight);
    QImage screen(largest.width, largest.height, QImage::Format_RGB32);
    const QString message = QString::fromUtf8(statusMessageText(unreadableMessage)).trimmed();

    std::vector<PuzzleState> shown;
    const Progress progress(request.progress, request.inputs.size());
    for (qsizetype i = 0; i < request.inputs.size(); ++i) {
        const QString& path = request.inputs[i];
        progress.step(i + 1, path);
        if (!openAsWindow(window, screen, path)) {
            result.unreadable << QStringLiteral("%1: %2 (%3)").arg(path, message, whyUnreadable(path));
            continue;
        }
        if (result.unreadable.isEmpty())
            shown.push_back(puzzle);
    }
    if (!result.unreadable.isEmpty())
        return result;  // nothing will be written; every input was read to name every fault

    ExportOptions options;
    options.format = request.format;
    options.pageSize = request.pageSize;
    options.scale = request.format == ExportFormat::Png ? request.scale : 1;
    options.title = QFileInfo(request.inputs.constFirst()).fileName();
    result.bytes = renderPuzzles(shown, options);
    return result;
}

}  // namespace kovra::ui
