#include "ui/tools/tools.h"

#include "assist/assist.h"
#include "board/board.h"
#include "cli/cli.h"
#include "fileio/fileio.h"
#include "formats/formats.h"
#include "generate/generate.h"
#include "play/play.h"
#include "ui/dialogs/newpuzzledlg.h"
#include "ui/picture/export.h"
#include "ui/system/texts.h"
#include "ui/window/commands.h"
#include "ui/window/kovraview.h"
#include "ui/window/mainframe.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <cstring>
#include <optional>
#include <random>

namespace kovra::ui {

namespace {

// The progress window waits this long, so quick work shows none.
constexpr int progressDelayMs = 500;
// The most text the clipboard read takes, as import takes from a file.
constexpr std::size_t largestPastedText = 1 << 20;

const char* gradeText(complete::Grade grade)
{
    switch (grade) {
    case complete::Grade::deduction: return "やさしい";
    case complete::Grade::trial: return "ふつう";
    case complete::Grade::search: return "むずかしい";
    }
    return "ふつう";
}

QString cellText(const assist::Cell& cell)
{
    return QStringLiteral("左から%1列目、上から%2行目").arg(cell.x).arg(cell.y);
}

const QString tooLong = QStringLiteral("10秒以内に解を調べきれませんでした。");

// Whether two states hold the same islands (done or not) on the same board.
bool sameIslands(const PuzzleState& a, const PuzzleState& b)
{
    if (a.boardWidth != b.boardWidth || a.boardHeight != b.boardHeight)
        return false;
    for (int x = 0; x < gridColumns; ++x)
        for (int y = 0; y < gridRows; ++y)
            if (islandNumberOf(a.grid[x][y]) != islandNumberOf(b.grid[x][y]))
                return false;
    return true;
}

bool sameBoard(const PuzzleState& a, const PuzzleState& b)
{
    return a.boardWidth == b.boardWidth && a.boardHeight == b.boardHeight && a.mode == b.mode &&
           std::memcmp(a.grid, b.grid, sizeof a.grid) == 0;
}

complete::SearchLimits limitsFor(const std::atomic<bool>& stop, std::chrono::milliseconds patience)
{
    complete::SearchLimits limits;
    limits.deadline = std::chrono::steady_clock::now() + patience;
    limits.stop = &stop;
    return limits;
}

}  // namespace

CTools::CTools(CKovraView& view, CMainFrame* frame) : m_view(view), m_frame(frame)
{
    m_view.attachTools(this, this);
    if (m_frame && m_frame->toolsMenu())
        connect(m_frame->toolsMenu(), &QMenu::aboutToShow, this, &CTools::updateItems);
}

CTools::~CTools()
{
    m_view.attachTools(nullptr, nullptr);
    if (m_stop) {
        m_stop->store(true);
        m_waitForJob();
    }
}

bool CTools::handles(int id)
{
    return id >= ID_TOOLS_NEW_PUZZLE && id <= ID_TOOLS_EXPORT;
}

void CTools::onCommand(int id)
{
    switch (id) {
    case ID_TOOLS_NEW_PUZZLE: newPuzzle(); break;
    case ID_TOOLS_CHECK: checkSolutions(); break;
    case ID_TOOLS_HINT: hint(); break;
    case ID_TOOLS_PASTE: pasteFromClipboard(); break;
    case ID_TOOLS_COPY_URL: copyUrl(); break;
    case ID_TOOLS_EXPORT: exportPicture(); break;
    default: break;
    }
}

void CTools::updateItems()
{
    if (!m_frame)
        return;
    for (int id : {ID_TOOLS_NEW_PUZZLE, ID_TOOLS_CHECK, ID_TOOLS_HINT, ID_TOOLS_PASTE})
        if (QAction* action = m_frame->action(id))
            action->setEnabled(!busy() && (id != ID_TOOLS_HINT || puzzle.mode != modeCreate));
}

void CTools::inform(const QString& text) const
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok, m_frame);
    box.exec();
}

template <typename Result>
void CTools::run(const QString& label, std::function<Result(const std::atomic<bool>& stop)> work,
                 std::function<void(const Result& result, bool cancelled)> done)
{
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stop = stop;
    auto* progress = new QProgressDialog(label, QStringLiteral("ｷｬﾝｾﾙ"), 0, 0, m_frame);
    progress->setWindowTitle(QApplication::applicationName());
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(progressDelayMs);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    connect(progress, &QProgressDialog::canceled, this, [stop] { stop->store(true); });

    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, progress, stop, done] {
        // At once, not later: its delayed show would fire in the message box's loop.
        delete progress;
        const Result result = watcher->result();
        watcher->deleteLater();
        m_stop.reset();
        m_waitForJob = nullptr;
        done(result, stop->load());
    });
    QFuture<Result> future = QtConcurrent::run([work, stop] { return work(*stop); });
    m_waitForJob = [future]() mutable { future.waitForFinished(); };
    watcher->setFuture(future);
    progress->setValue(0);  // starts the delay
}

// --- New puzzle ----------------------------------------------------------------------------------

void CTools::newPuzzle()
{
    if (busy())
        return;
    CNewPuzzleDlg dialog(m_frame);
    dialog.m_width = puzzle.boardWidth;
    dialog.m_height = puzzle.boardHeight;
    if (dialog.DoModal() != QDialog::Accepted || !m_view.SaveModified())
        return;
    generate::Request request;
    request.width = dialog.m_width;
    request.height = dialog.m_height;
    request.grade = dialog.m_grade;
    const std::uint64_t seed = (std::uint64_t{std::random_device{}()} << 32) | std::random_device{}();
    run<std::optional<generate::Puzzle>>(
        QStringLiteral("問題を作っています…"),
        [request, seed, patience = m_patience](const std::atomic<bool>& stop) {
            generate::Limits limits;
            limits.deadline = std::chrono::steady_clock::now() + patience;
            limits.stop = &stop;
            return generate::generate(request, seed, limits);
        },
        [this, asked = puzzle](const std::optional<generate::Puzzle>& made, bool cancelled) {
            // A puzzle changed before the progress window came up was not offered to be saved.
            if (cancelled || std::memcmp(&asked, &puzzle, sizeof puzzle) != 0)
                return;
            if (!made) {
                inform(QStringLiteral("10秒以内に問題が見つかりませんでした。\n大きさか難しさを変えて、もう一度お試しください。"));
                return;
            }
            m_view.openPuzzleBytes(cli::importedPuzzleFile(cli::islandsOf(made->board)));
        });
}

// --- Check and hint --------------------------------------------------------------------------------

void CTools::checkSolutions()
{
    if (busy())
        return;
    const PuzzleState asked = puzzle;
    run<assist::Check>(
        QStringLiteral("解を調べています…"),
        [asked, patience = m_patience](const std::atomic<bool>& stop) {
            return assist::check(asked, limitsFor(stop, patience));
        },
        [this, asked](const assist::Check& check, bool cancelled) {
            if (cancelled || !sameIslands(asked, puzzle))
                return;
            switch (check.count) {
            case complete::Count::unique:
                inform(QStringLiteral("解はひとつです（難しさ：%1）").arg(QString::fromUtf8(gradeText(check.grade))));
                break;
            case complete::Count::several:
                puzzle.messageIndex = 5;
                m_view.viewport()->update();
                inform(QStringLiteral("解が複数あります。\n%1のマスで解が分かれます。").arg(cellText(check.difference)));
                break;
            case complete::Count::none:
                puzzle.messageIndex = 1;
                m_view.viewport()->update();
                inform(QStringLiteral("この問題には解がありません。"));
                break;
            case complete::Count::unknown:
                inform(tooLong);
                break;
            }
        });
}

void CTools::hint()
{
    if (busy() || puzzle.mode == modeCreate)
        return;
    const PuzzleState asked = puzzle;
    run<assist::Hint>(
        QStringLiteral("ヒントを探しています…"),
        [asked, patience = m_patience](const std::atomic<bool>& stop) {
            return assist::hint(asked, limitsFor(stop, patience));
        },
        [this, asked](const assist::Hint& hint, bool cancelled) {
            if (cancelled || !sameBoard(asked, puzzle))
                return;
            using Kind = assist::Hint::Kind;
            switch (hint.kind) {
            case Kind::remove: {
                const QString which =
                    hint.from == assist::Cell{}
                        ? QStringLiteral("%1の橋").arg(cellText(hint.press))
                        : QStringLiteral("%1の島と%2の島の間の橋").arg(cellText(hint.from), cellText(hint.to));
                QMessageBox box(QMessageBox::Information, QApplication::applicationName(),
                                QStringLiteral("%1は、解にありません。").arg(which), QMessageBox::NoButton, m_frame);
                QPushButton* remove = box.addButton(QStringLiteral("外す"), QMessageBox::AcceptRole);
                QPushButton* close = box.addButton(QStringLiteral("閉じる"), QMessageBox::RejectRole);
                box.setDefaultButton(remove);
                box.setEscapeButton(close);
                box.exec();
                if (box.clickedButton() == remove && sameBoard(asked, puzzle) &&
                    solveRightPress(hint.press.x, hint.press.y).kind != Repaint::None)
                    m_view.viewport()->update();
                break;
            }
            case Kind::lay:
                if (solveLeftPress(hint.press.x, hint.press.y).kind != Repaint::None)
                    m_view.viewport()->update();
                break;
            case Kind::complete:
                inform(QStringLiteral("解の橋はすべてかかっています。"));
                break;
            case Kind::blocked:
                inform(QStringLiteral("残りの橋は、完了にした島につながります。\n島の完了を外してから、もう一度お試しください。"));
                break;
            case Kind::notUnique:
            case Kind::noSolution:
                inform(QStringLiteral("ヒントは、解がひとつの問題でだけ出せます。"));
                break;
            case Kind::unknown:
                inform(tooLong);
                break;
            }
        });
}

// --- Clipboard ---------------------------------------------------------------------------------------

bool CTools::openImported(const QString& text, const QString& from)
{
    const QByteArray bytes = text.toUtf8();
    if (static_cast<std::size_t>(bytes.size()) > largestPastedText) {
        inform(QStringLiteral("%1の問題を読み込めません。\n1 MiB より長い文字は読みません。").arg(from));
        return false;
    }
    const std::string_view source(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const formats::Decoded decoded = formats::decode(formats::detect(source), source);
    if (decoded.fault) {
        // The place in Japanese; the reason is import's own.
        const QString place = decoded.fault.line > 0
                                  ? QStringLiteral("%1行目、%2文字目").arg(decoded.fault.line).arg(decoded.fault.column)
                                  : QStringLiteral("%1文字目").arg(decoded.fault.column);
        inform(QStringLiteral("%1の問題を読み込めません（%2）。\n%3")
                   .arg(from, place, QString::fromStdString(decoded.fault.message)));
        return false;
    }
    if (!m_view.SaveModified())
        return false;
    m_view.openPuzzleBytes(cli::importedPuzzleFile(decoded.board));
    return true;
}

bool CTools::openImportedFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const FileRead file =
        readFileLimited(QFile::encodeName(path).toStdString(), largestPastedText, ReadFrom::regularFile);
    if (!file.opened || !file.error.empty()) {
        inform(QStringLiteral("%1を読み込めません。\n%2").arg(name, windowReason(file.error)));
        return false;
    }
    if (file.truncated) {
        inform(QStringLiteral("%1の問題を読み込めません。\n1 MiB より長いファイルは読みません。").arg(name));
        return false;
    }
    return openImported(QString::fromUtf8(reinterpret_cast<const char*>(file.bytes.data()),
                                          static_cast<qsizetype>(file.bytes.size())),
                        name);
}

void CTools::pasteFromClipboard()
{
    if (busy())
        return;
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    if (text.trimmed().isEmpty()) {
        inform(QStringLiteral("クリップボードに文字がありません。"));
        return;
    }
    openImported(text, QStringLiteral("クリップボード"));
}

void CTools::copyUrl()
{
    const formats::Encoded url = formats::encode(formats::Format::url, cli::boardOfPuzzle());
    if (!url.refusal.empty()) {
        inform(QStringLiteral("URLにできません。\n%1").arg(QString::fromStdString(url.refusal)));
        return;
    }
    const QString text = QString::fromStdString(url.text).trimmed();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

// --- Export ------------------------------------------------------------------------------------------

namespace {

struct ExportChoice {
    const char* filter;
    const char* suffix;
    ExportFormat format;
};

constexpr ExportChoice exportChoices[] = {
    {"PDF (*.pdf)", "pdf", ExportFormat::Pdf},
    {"SVG (*.svg)", "svg", ExportFormat::Svg},
    {"PNG (*.png)", "png", ExportFormat::Png},
};

const ExportChoice* exportChoiceFor(const QString& path)
{
    for (const ExportChoice& choice : exportChoices)
        if (QFileInfo(path).suffix().compare(QString::fromUtf8(choice.suffix), Qt::CaseInsensitive) == 0)
            return &choice;
    return nullptr;
}

}  // namespace

void CTools::exportPicture()
{
    QFileDialog dialog(m_frame);
    prepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const ExportChoice& choice : exportChoices)
        filters << QString::fromUtf8(choice.filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        for (const ExportChoice& choice : exportChoices)
            if (filter == QString::fromUtf8(choice.filter))
                dialog.setDefaultSuffix(QString::fromUtf8(choice.suffix));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().constFirst();
    if (!exportChoiceFor(path)) {
        // A name without one of the three endings gets the chosen filter's.
        const ExportChoice* chosen = &exportChoices[0];
        for (const ExportChoice& choice : exportChoices)
            if (dialog.selectedNameFilter() == QString::fromUtf8(choice.filter))
                chosen = &choice;
        path += QLatin1Char('.') + QString::fromUtf8(chosen->suffix);
    }
    exportTo(path);
}

bool CTools::exportTo(const QString& path)
{
    const ExportChoice* chosen = exportChoiceFor(path);
    ExportOptions options;
    options.format = chosen ? chosen->format : ExportFormat::Pdf;
    options.title = QFileInfo(path).fileName();
    QString reason;
    if (writeOutputFile(path, renderPuzzles({puzzle}, options), &reason))
        return true;
    QMessageBox::warning(m_frame, QApplication::applicationName(),
                         QStringLiteral("%1 に保存できませんでした。\n%2")
                             .arg(QDir::toNativeSeparators(path), windowReason(reason.toStdString())));
    return false;
}

}  // namespace kovra::ui
