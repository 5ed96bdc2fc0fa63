/*
 * Runs the Tools menu's commands: making a new puzzle, checking its solutions, giving a hint,
 * importing from the clipboard or a file, copying the puzzle as a URL, and exporting a picture.
 * The three searches go through `run`, which starts a worker on a copy of the puzzle with a shared
 * stop flag and shows a delayed, cancellable progress window. The worker hands its result back
 * through a queued call to `finishJob`, which runs the stored `m_finishJob` closure on the UI
 * thread. Each closure compares its copy with the live `puzzle` and drops the result if the search
 * was cancelled or the puzzle changed meanwhile. The long-running commands return early while
 * `busy()`.
 */
#include "ui/tools/tools.h"

#include "assist/assist.h"
#include "board/board.h"
#include "cli/cli.h"
#include "fileio/fileio.h"
#include "formats/formats.h"
#include "generate/generate.h"
#include "human/human.h"
#include "play/play.h"
#include "ui/dialogs/newpuzzledlg.h"
#include "ui/picture/export.h"
#include "ui/system/reasons.h"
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
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <system_error>

namespace kovra::ui {

namespace {

// The progress window waits this long, so quick work shows none.
constexpr int progressDelayMs = 500;
// How long the word that the URL was copied stays.
constexpr int urlConfirmMs = 1500;
// The most text the clipboard read takes, as import takes from a file.
constexpr std::size_t largestPastedText = 1 << 20;

// Turns the built-in solver's grade into a Japanese difficulty word. A value outside the three
// cases gets the middle word, the same as trial.
const char* gradeText(complete::Grade grade)
{
    switch (grade) {
    case complete::Grade::deduction: return "やさしい";
    case complete::Grade::trial: return "ふつう";
    case complete::Grade::search: return "むずかしい";
    }
    return "ふつう";
}

// Uses the cell's x and y exactly as they are, with no offset added.
QString cellText(const assist::Cell& cell)
{
    return QStringLiteral("左から%1列目、上から%2行目").arg(cell.x).arg(cell.y);
}

// A span from one cell to another, which the view points at while a message box is up.
PointedSpan spanOf(const assist::Cell& from, const assist::Cell& to)
{
    return {from.x, from.y, to.x, to.y};
}

// The run a hint names with its islands, or the cell pressed where it is no whole run.
PointedSpan spanOfHint(const assist::Hint& hint)
{
    return hint.from == assist::Cell{} ? spanOf(hint.press, hint.press) : spanOf(hint.from, hint.to);
}

// A step of a person's solving: its technique and reason; where steps that only ruled bridges
// out came first, it says it follows from them.
QString layText(const assist::Hint& hint)
{
    // The last step is the one that lays the bridge. Any earlier steps only ruled bridges out. The
    // caller shows this text only when `steps` is not empty.
    const human::Step& step = hint.steps.back();
    QString text = QStringLiteral("【%1】%2").arg(QString::fromUtf8(human::techniqueNameJa(step.technique)),
                                                 QString::fromStdString(step.reasonJa));
    // For example, three steps give 2 here: the two steps before the one that lays the bridge.
    if (hint.steps.size() > 1)
        text += QStringLiteral("\n（その前の%1手で除いた橋から導けます。）").arg(hint.steps.size() - 1);
    return text;
}

// Shown when a search reaches its deadline without an answer (Count::unknown or Kind::unknown).
const QString tooLong = QStringLiteral("10秒以内に解を調べきれませんでした。");

// Whether two states hold the same islands (done or not) on the same board.
bool sameIslands(const PuzzleState& a, const PuzzleState& b)
{
    // Only island numbers are compared, across the whole grid and not just the board's size. So
    // bridges laid while a check runs keep the check's answer, which depends only on the islands.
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
    // Compares the mode and every byte of the grid. Any bridge laid or removed since the hint was
    // asked makes the hint stale.
    return a.boardWidth == b.boardWidth && a.boardHeight == b.boardHeight && a.mode == b.mode &&
           std::memcmp(a.grid, b.grid, sizeof a.grid) == 0;
}

// The limits point at `stop` rather than copying it. The flag lives in a shared_ptr that the
// worker holds, so it outlives the search.
complete::SearchLimits limitsFor(const std::atomic<bool>& stop, std::chrono::milliseconds patience)
{
    complete::SearchLimits limits;
    limits.deadline = std::chrono::steady_clock::now() + patience;
    limits.stop = &stop;
    return limits;
}

}  // namespace

// Every worker is started through `m_startThread`; `run` catches the std::system_error it throws
// when no thread can start. Connecting to the menu's aboutToShow refreshes which items are enabled
// each time the menu opens.
CTools::CTools(CKovraView& view, CMainFrame* frame)
    : m_view(view), m_frame(frame), m_startThread([](std::function<void()> body) { return std::thread(std::move(body)); })
{
    m_view.attachTools(this, this);
    if (m_frame && m_frame->toolsMenu())
        connect(m_frame->toolsMenu(), &QMenu::aboutToShow, this, &CTools::updateItems);
}

// Detaches from the view, asks a running job to stop, and waits for it. The worker's queued call
// names this object as its context, so Qt drops it once the object is gone, and `done` never runs.
CTools::~CTools()
{
    m_view.attachTools(nullptr, nullptr);
    if (m_stop)
        m_stop->store(true);
    if (m_worker.joinable())
        m_worker.join();
}

bool CTools::handles(int id)
{
    // Any id from ID_TOOLS_NEW_PUZZLE to ID_TOOLS_EXPORT, inclusive, is routed here.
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
    // Copy URL and Export are not in this list, so they keep whatever state they had while a job
    // runs. Hint is also disabled in create mode.
    for (int id : {ID_TOOLS_NEW_PUZZLE, ID_TOOLS_CHECK, ID_TOOLS_HINT, ID_TOOLS_PASTE})
        if (QAction* action = m_frame->action(id))
            action->setEnabled(!busy() && (id != ID_TOOLS_HINT || puzzle.mode != modeCreate));
}

void CTools::inform(const QString& text, std::vector<PointedSpan> spans) const
{
    // Wraps the text to the main window's width. For example, a frame 300 pixels wide gives 160,
    // which is raised to the floor of 200.
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok, m_frame);
    // No wider than the main window: the icon and the margins take about 140 pixels of it.
    if (m_frame)
        box.setText(fitToWidth(text, box.font(), std::max(200, m_frame->width() - 140)));
    // The view points at the spans only while the box is open; the scope ends after exec returns.
    const PointerScope pointer(m_view, box, std::move(spans));
    box.exec();
}

template <typename Result>
void CTools::run(const QString& label, std::function<Result(const std::atomic<bool>& stop)> work,
                 std::function<void(const Result& result, bool cancelled)> done)
{
    // The cancel handler, the worker and the finish closure share these two. Each lives until the
    // last of those holders lets it go.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto result = std::make_shared<Result>();
    // The worker hands its result back by a queued call: it comes after the progress window's
    // own events, and never once this object is gone (the destructor stops and joins the worker).
    std::function<void()> body = [this, work, stop, result] {
        *result = work(*stop);
        QMetaObject::invokeMethod(this, [this] { finishJob(); }, Qt::QueuedConnection);
    };
    // Assigning a new std::thread to one that is still joinable would call std::terminate. So the
    // old worker is always joined first.
    if (m_worker.joinable())
        m_worker.join();  // the last job's worker, which has already handed its result back
    std::string refusal;
    try {
        // std::thread throws std::system_error when the system refuses to start a thread.
        m_worker = m_startThread(body);
    } catch (const std::system_error& error) {
        refusal = error.code().message();
    }
    // Without a worker, the user chooses whether to run the work on the UI thread. The seconds
    // shown round up: 10000 ms gives 10 and 10001 ms gives 11.
    if (!refusal.empty()) {
        QMessageBox question(QMessageBox::Warning, QApplication::applicationName(),
                             QStringLiteral("作業用のスレッドを作れませんでした（%1）。\n"
                                            "このまま続けると、終わるまで（最長%2秒）ウィンドウは応答しません。")
                                 .arg(QString::fromLocal8Bit(refusal))
                                 .arg((m_patience.count() + 999) / 1000),
                             QMessageBox::NoButton, m_frame);
        QPushButton* goOn = question.addButton(QStringLiteral("続ける"), QMessageBox::AcceptRole);
        QPushButton* cancel = question.addButton(QStringLiteral("ｷｬﾝｾﾙ"), QMessageBox::RejectRole);
        question.setDefaultButton(goOn);
        question.setEscapeButton(cancel);
        question.exec();
        if (question.clickedButton() != goOn)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Nothing can set `stop` here because there is no progress window. The work runs until its
        // deadline, and `done` always gets cancelled as false.
        const Result here = work(*stop);
        QApplication::restoreOverrideCursor();
        done(here, false);
        return;
    }
    // Set only once a worker has started, so that the destructor can stop it.
    m_stop = stop;

    // A range of 0 to 0 makes the bar a busy indicator with no percentage.
    auto* progress = new QProgressDialog(label, QStringLiteral("ｷｬﾝｾﾙ"), 0, 0, m_frame);
    progress->setWindowTitle(QApplication::applicationName());
    progress->setWindowModality(Qt::WindowModal);
    // If the job ends within this delay, the window is deleted before it ever appears.
    progress->setMinimumDuration(progressDelayMs);
    // Neither setting lets the dialog close or reset itself. Only the finish closure removes it.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    // Cancelling only raises the flag. The worker sees it through its limits and returns early.
    // The result still comes back through `finishJob`, and `done` gets cancelled as true.
    connect(progress, &QProgressDialog::canceled, this, [stop] { stop->store(true); });
    m_finishJob = [this, progress, stop, result, done] {
        // At once, not later: its delayed show would fire in the message box's loop.
        delete progress;
        m_stop.reset();
        if (m_worker.joinable())
            m_worker.join();
        done(*result, stop->load());
    };
    progress->setValue(0);  // starts the delay
}

void CTools::finishJob()
{
    // Taken out first: applying the result may start the next job, which sets its own.
    const std::function<void()> finish = std::move(m_finishJob);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly. A later
    // call then finds nothing to run.
    m_finishJob = nullptr;
    if (finish)
        finish();
}

// --- New puzzle ----------------------------------------------------------------------------------

void CTools::newPuzzle()
{
    if (busy())
        return;
    // The size and difficulty last asked, else the board's size.
    QSettings settings(QSettings::UserScope, QStringLiteral("kovra"), QStringLiteral("kovra"));
    CNewPuzzleDlg dialog(m_frame);
    // Stored values outside the allowed range are pulled back into it. If no value is stored, the
    // current board's size is used.
    dialog.m_width = std::clamp(settings.value(QStringLiteral("newPuzzle/width"), int{puzzle.boardWidth}).toInt(),
                                minBoardWidth, maxBoardWidth);
    dialog.m_height = std::clamp(settings.value(QStringLiteral("newPuzzle/height"), int{puzzle.boardHeight}).toInt(),
                                 minBoardHeight, maxBoardHeight);
    // A stored level outside 0 to expert is clamped into that range before the cast.
    dialog.m_level = static_cast<human::Level>(
        std::clamp(settings.value(QStringLiteral("newPuzzle/level"), static_cast<int>(human::Level::medium)).toInt(),
                   0, static_cast<int>(human::Level::expert)));
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    settings.setValue(QStringLiteral("newPuzzle/width"), dialog.m_width);
    settings.setValue(QStringLiteral("newPuzzle/height"), dialog.m_height);
    settings.setValue(QStringLiteral("newPuzzle/level"), static_cast<int>(dialog.m_level));
    generate::Request request;
    request.width = dialog.m_width;
    request.height = dialog.m_height;
    request.level = dialog.m_level;
    // Boards outside expert's cell range are refused before any work starts. The message gives
    // that range.
    if (!generate::offered(request)) {
        inform(QStringLiteral("%1の問題は、%2～%3マスの盤でだけ作れます。")
                   .arg(QString::fromUtf8(human::levelNameJa(dialog.m_level)))
                   .arg(generate::expertLeastCells)
                   .arg(generate::expertMostCells));
        return;
    }
    // Asked before the search, because a made puzzle replaces the current one without asking
    // again.
    if (!m_view.SaveModified())
        return;
    // A 64-bit seed built from two draws: the first in the high 32 bits, the second in the low.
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
            // The made board is turned into a puzzle file's bytes and opened as if it had been
            // read from disk.
            m_view.openPuzzleBytes(cli::importedPuzzleFile(cli::islandsOf(made->board)));
        });
}

// --- Check and hint --------------------------------------------------------------------------------

void CTools::checkSolutions()
{
    if (busy())
        return;
    // The worker gets only this copy and never reads the live `puzzle`.
    const PuzzleState asked = puzzle;
    struct Checked {
        assist::Check check;
        std::optional<human::Level> level;  // a person's, for one solution
    };
    run<Checked>(
        QStringLiteral("解を調べています…"),
        [asked, patience = m_patience](const std::atomic<bool>& stop) {
            const complete::SearchLimits limits = limitsFor(stop, patience);
            Checked checked{assist::check(asked, limits), std::nullopt};
            // A person's level is sought only for a unique solution. It shares the same deadline
            // and stop flag, so it gets only the time the check left over. If that runs out, the
            // level stays empty and the solver's grade is shown.
            if (checked.check.count == complete::Count::unique)
                checked.level = human::levelOf(assist::islandsOf(asked), {limits.deadline, &stop});
            return checked;
        },
        [this, asked](const Checked& checked, bool cancelled) {
            // Compares islands only, so the player may keep laying bridges while the check runs.
            if (cancelled || !sameIslands(asked, puzzle))
                return;
            const assist::Check& check = checked.check;
            switch (check.count) {
            case complete::Count::unique:
                // The level a person needs; the built-in solver's grade where that took too long.
                inform(QStringLiteral("解はひとつです（難しさ：%1）")
                           .arg(QString::fromUtf8(checked.level ? human::levelNameJa(*checked.level)
                                                                : gradeText(check.grade))));
                break;
            case complete::Count::several:
                // The message index is set and the board repainted before the box opens, so the
                // board shows the state while the box is up.
                puzzle.messageIndex = 5;
                m_view.viewport()->update();
                inform(QStringLiteral("解が複数あります。\n%1のマスで解が分かれます。").arg(cellText(check.difference)),
                       {spanOf(check.difference, check.difference)});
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
            // Any change to the board since the hint was asked drops the hint.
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
                {
                    const PointerScope pointer(m_view, box, {spanOfHint(hint)});
                    box.exec();
                }
                // The board is compared again after the modal box closes. The press is applied
                // only if the board still matches, and the view repaints only if the press changed
                // something.
                if (box.clickedButton() == remove && sameBoard(asked, puzzle) &&
                    solveRightPress(hint.press.x, hint.press.y).kind != Repaint::None)
                    m_view.viewport()->update();
                break;
            }
            case Kind::lessen: {
                QMessageBox box(QMessageBox::Information, QApplication::applicationName(),
                                QStringLiteral("%1の島と%2の島の間の橋は、1本多すぎます。").arg(cellText(hint.from), cellText(hint.to)),
                                QMessageBox::NoButton, m_frame);
                QPushButton* lessen = box.addButton(QStringLiteral("1本外す"), QMessageBox::AcceptRole);
                QPushButton* close = box.addButton(QStringLiteral("閉じる"), QMessageBox::RejectRole);
                box.setDefaultButton(lessen);
                box.setEscapeButton(close);
                {
                    const PointerScope pointer(m_view, box, {spanOfHint(hint)});
                    box.exec();
                }
                // Both buttons and Escape leave the board as it is, except the one that takes off
                // a bridge.
                if (box.clickedButton() != lessen || !sameBoard(asked, puzzle))
                    break;
                // Presses as the player would make them, each a move 1つ戻る takes back.
                for (const assist::Hint::Button button : hint.presses)
                    (button == assist::Hint::Button::left ? solveLeftPress : solveRightPress)(hint.press.x, hint.press.y);
                m_view.viewport()->update();
                break;
            }
            case Kind::lay: {
                // A hint with no human steps is the built-in solver's bridge, so there is no
                // reason to show before laying it.
                if (hint.steps.empty()) {  // the built-in solver's bridge: laid at once
                    if (solveLeftPress(hint.press.x, hint.press.y).kind != Repaint::None)
                        m_view.viewport()->update();
                    break;
                }
                QMessageBox box(QMessageBox::Information, QApplication::applicationName(), layText(hint),
                                QMessageBox::NoButton, m_frame);
                // Fits the text to the window, the same way `inform` does.
                if (m_frame)
                    box.setText(fitToWidth(box.text(), box.font(), std::max(200, m_frame->width() - 140)));
                QPushButton* lay = box.addButton(QStringLiteral("置く"), QMessageBox::AcceptRole);
                QPushButton* close = box.addButton(QStringLiteral("閉じる"), QMessageBox::RejectRole);
                box.setDefaultButton(lay);
                box.setEscapeButton(close);
                {
                    std::vector<PointedSpan> spans;
                    // Every span the hint points at is shown, not only the bridge it lays.
                    for (const auto& [from, to] : hint.pointed)
                        spans.push_back(spanOf(from, to));
                    const PointerScope pointer(m_view, box, std::move(spans));
                    box.exec();
                }
                if (box.clickedButton() == lay && sameBoard(asked, puzzle) &&
                    solveLeftPress(hint.press.x, hint.press.y).kind != Repaint::None)
                    m_view.viewport()->update();
                break;
            }
            case Kind::complete:
                inform(QStringLiteral("解の橋はすべてかかっています。"));
                break;
            case Kind::blocked:
                inform(QStringLiteral("残りの橋は、完了にした島につながります。\n島の完了を外してから、もう一度お試しください。"));
                break;
            // Hints are given only when the puzzle has exactly one solution.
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
    // Measured in UTF-8 bytes, the same limit as for files. Exactly 1048576 bytes passes; one more
    // byte is refused.
    if (static_cast<std::size_t>(bytes.size()) > largestPastedText) {
        inform(QStringLiteral("%1の問題を読み込めません。\n1 MiB より長い文字は読みません。").arg(from));
        return false;
    }
    const std::string_view source(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The format is guessed from the text itself, then parsed in that format.
    const formats::Decoded decoded = formats::decode(formats::detect(source), source);
    if (decoded.fault) {
        // The place in Japanese; the reason is import's own.
        const QString place = decoded.fault.line > 0
                                  ? QStringLiteral("%1行目、%2文字目").arg(decoded.fault.line).arg(decoded.fault.column)
                                  : QStringLiteral("%1文字目").arg(decoded.fault.column);
        // A fault with no line number shows only the column, for example "7文字目" for column 7.
        inform(QStringLiteral("%1の問題を読み込めません（%2）。\n%3").arg(from, place, japaneseReason(decoded.fault.message)));
        return false;
    }
    // Asked only after the text has decoded, so a failed import never offers to save.
    if (!m_view.SaveModified())
        return false;
    m_view.openPuzzleBytes(cli::importedPuzzleFile(decoded.board));
    return true;
}

bool CTools::openImportedFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Reads at most the paste limit, and only from a regular file. An unopened file and a read
    // error both go to the user through windowReason.
    const FileRead file =
        readFileLimited(QFile::encodeName(path).toStdString(), largestPastedText, ReadFrom::regularFile);
    if (!file.opened || !file.error.empty()) {
        inform(QStringLiteral("%1を読み込めません。\n%2").arg(name, windowReason(file.error)));
        return false;
    }
    // The file is longer than the limit, so it is refused rather than decoded in part.
    if (file.truncated) {
        inform(QStringLiteral("%1の問題を読み込めません。\n1 MiB より長いファイルは読みません。").arg(name));
        return false;
    }
    // The bytes are read as UTF-8. openImported encodes them back to UTF-8 and checks the size
    // again.
    return openImported(QString::fromUtf8(reinterpret_cast<const char*>(file.bytes.data()),
                                          static_cast<qsizetype>(file.bytes.size())),
                        name);
}

void CTools::pasteFromClipboard()
{
    if (busy())
        return;
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    // Text that is only whitespace counts as empty.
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
        inform(QStringLiteral("URLにできません。\n%1").arg(japaneseReason(url.refusal)));
        return;
    }
    const QString text = QString::fromStdString(url.text).trimmed();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    // Also puts the URL in the selection, where the platform has one.
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
    // A word over the board that goes by itself: the status line belongs to the puzzle.
    QWidget* board = m_view.viewport();
    // Centred on the board, the tooltip disappears on its own after urlConfirmMs.
    QToolTip::showText(board->mapToGlobal(board->rect().center()), QStringLiteral("URLをコピーしました"), board, {},
                       urlConfirmMs);
}

// --- Export ------------------------------------------------------------------------------------------

namespace {

struct ExportChoice {
    const char* filter;
    const char* suffix;
    ExportFormat format;
};

// The order matters: the first entry is the fallback when no filter matches. It also agrees with
// the dialog's default suffix of pdf.
constexpr ExportChoice exportChoices[] = {
    {"PDF (*.pdf)", "pdf", ExportFormat::Pdf},
    {"SVG (*.svg)", "svg", ExportFormat::Svg},
    {"PNG (*.png)", "png", ExportFormat::Png},
};

// Matches the file's suffix without regard to case, so "a.PNG" picks PNG.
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
    dialog.setWindowTitle(QStringLiteral("書き出し"));  // not the puzzle save's caption
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const ExportChoice& choice : exportChoices)
        filters << QString::fromUtf8(choice.filter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // Keeps the default suffix in step with the chosen filter, so a bare name gets that filter's
    // ending.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        for (const ExportChoice& choice : exportChoices)
            if (filter == QString::fromUtf8(choice.filter))
                dialog.setDefaultSuffix(QString::fromUtf8(choice.suffix));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().constFirst();
    // A name with some other ending keeps it and gets the filter's suffix added. For example,
    // "board.txt" with the SVG filter becomes "board.txt.svg".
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
    // Also reached with paths that did not come from the dialog. An unknown suffix exports as PDF,
    // and the file name becomes the title.
    const ExportChoice* chosen = exportChoiceFor(path);
    ExportOptions options;
    options.format = chosen ? chosen->format : ExportFormat::Pdf;
    options.title = QFileInfo(path).fileName();
    QString reason;
    // Renders the current puzzle alone. On failure, writeOutputFile fills `reason`.
    if (writeOutputFile(path, renderPuzzles({puzzle}, options), &reason))
        return true;
    // The failure's reason is shown the way the window shows the file layer's reasons.
    QMessageBox::warning(m_frame, QApplication::applicationName(),
                         QStringLiteral("%1 に保存できませんでした。\n%2")
                             .arg(QDir::toNativeSeparators(path), windowReason(reason.toStdString())));
    return false;
}

}  // namespace kovra::ui
