// The ﾂｰﾙ menu's items on small boards: a new puzzle, the check, the hint, the clipboard, the export.
#include "assist/assist.h"
#include "board/board.h"
#include "board/layout.h"
#include "cli/cli.h"
#include "human/human.h"
#include "play/play.h"
#include "ui/app/commandline.h"
#include "ui/app/kovraapp.h"
#include "ui/dialogs/newpuzzledlg.h"
#include "ui/tools/tools.h"
#include "ui/window/commands.h"
#include "ui/window/kovraview.h"
#include "ui/window/mainframe.h"
#include "ui/window/pointer.h"

#include "modal.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTest>
#include <gtest/gtest.h>

#include "running_app.h"

#include <chrono>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace kovra::ui {
namespace {

using Rows = std::vector<std::string>;

// One solution, found with a trial step.
const Rows unique7 = {"...2..2", ".......", ".......", "2..5..2", ".......", ".......", "...1..."};
// Doubles across the top and bottom of the 3s, or down their sides.
const Rows twoSolutions = {"3.3...", "......", "3.3...", "......", "......", "......"};
// Every way of joining the four 1s leaves two pairs.
const Rows noSolution = {"1.1...", "......", "1.1...", "......", "......", "......"};
// unique7 half solved, with the double on the right one bridge too many.
const Rows wrongRun = {"...2--2", "......H", "......H", "2==5..2", ".......", ".......", "...1..."};
// The puzzle of the README, and its URL.
const Rows readme6 = {"1.5..2", "......", "..3..1", "......", "2.4..2", "......"};
// The text the copy command must put on the clipboard for readme6; the paste test feeds the same
// text back.
const QString readme6Url = QStringLiteral("https://puzz.link/p?hashi/6/6/1g5h2n3h1l2g4h2l");

// Each board set here is saved to dir first, so the view counts the board as unmodified until a
// move is made.
class ToolsTest : public RunningApp {
protected:
    CTools& tools() { return *app->view()->tools(); }

    // A board of islands and runs, in solve mode with no move, as last saved.
    void setBoard(const Rows& rows, std::uint8_t mode = modeSolveFresh)
    {
        // The state is reset before the size is set; the rows must be non-empty and all of the
        // same length, because only the first row gives the width.
        resetPuzzleState();
        puzzle.boardWidth = static_cast<std::uint8_t>(rows.front().size());
        puzzle.boardHeight = static_cast<std::uint8_t>(rows.size());
        resetBoard();
        for (int y = 1; y <= puzzle.boardHeight; ++y)
            for (int x = 1; x <= puzzle.boardWidth; ++x) {
                // Rows are 0-based strings, while the grid is indexed from 1 by column and then
                // row.
                const char c = rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
                // '-' and '=' are single and double horizontal bridges, '|' and 'H' single and
                // double vertical ones, and '.' is empty. Any other character is a digit whose
                // value, c - '0', becomes the island's number.
                puzzle.grid[x][y] = static_cast<std::uint8_t>(c == '-'   ? cellHorizontal1
                                                              : c == '=' ? cellHorizontal2
                                                              : c == '|' ? cellVertical1
                                                              : c == 'H' ? cellVertical2
                                                              : c == '.' ? cellEmpty
                                                                         : c - '0');
            }
        puzzle.mode = mode;
        // initState 2 and the paint make the board look as it does after a real read and first
        // paint.
        puzzle.initState = 2;
        paint();
        // Saving here makes this board the one the view compares against for isModified.
        ASSERT_TRUE(app->view()->saveProblem(dir.filePath(QStringLiteral("settled.blg")), nullptr));
    }

    // Tool jobs run off the main thread; the wait polls until the tools are idle and fails the
    // test if they never become idle.
    void waitForJob() { ASSERT_TRUE(waits::until([&] { return !tools().busy(); })); }

    // Routes a command and returns the text of the message box it ends with ("" when none).
    QString route(int id)
    {
        // The wait for the job sits inside catchMessageBox, so a box shown when the job ends is
        // still caught.
        return modal::catchMessageBox(app->frame(), [&] {
            app->router().route(id);
            waitForJob();
        });
    }

    // Answers the next new-puzzle dialog.
    static void answerNewPuzzle(const QString& width, const QString& height, human::Level level)
    {
        // Captures by value, because the callback runs after answerNewPuzzle has returned and its
        // parameters are gone.
        modal::onNextModal([=](QWidget* modal) {
            auto* dialog = dynamic_cast<CNewPuzzleDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->widthEdit()->setText(width);
            dialog->heightEdit()->setText(height);
            dialog->levelButton(level)->setChecked(true);
            // The accept is queued, so it runs from the dialog's event loop after the callback has
            // returned.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
    }

    QTemporaryDir dir;
};

TEST_F(ToolsTest, HintIsOffInCreateModeOnly)
{
    QAction* hint = app->frame()->action(ID_TOOLS_HINT);
    ASSERT_NE(hint, nullptr);
    setBoard(unique7, modeCreate);
    // Actions change their enabled state only when updateItems is called, not when the mode
    // changes.
    tools().updateItems();
    EXPECT_FALSE(hint->isEnabled());
    EXPECT_TRUE(app->frame()->action(ID_TOOLS_CHECK)->isEnabled());
    const PuzzleState before = puzzle;
    // A disabled hint that is still routed shows no box and, as the byte comparison checks,
    // changes nothing.
    EXPECT_EQ(route(ID_TOOLS_HINT), QString());
    EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
    setBoard(unique7);
    tools().updateItems();
    EXPECT_TRUE(hint->isEnabled());
}

TEST(NewPuzzleDialog, TextsKeysAndEscape)
{
    CNewPuzzleDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("新しい問題"));
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, QStringList({"横ｻｲｽﾞ(6～30)", "縦ｻｲｽﾞ(6～40)", "難しさ"}));
    EXPECT_EQ(dialog.levelButton(human::Level::easy)->text(), QStringLiteral("やさしい"));
    EXPECT_EQ(dialog.levelButton(human::Level::medium)->text(), QStringLiteral("ふつう"));
    EXPECT_EQ(dialog.levelButton(human::Level::hard)->text(), QStringLiteral("むずかしい"));
    EXPECT_EQ(dialog.levelButton(human::Level::expert)->text(), QStringLiteral("鬼"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("IDOK"));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
    ASSERT_TRUE(ok && cancel);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));

    // Tab: width, height, the checked choice, OK, Cancel; the arrows move between the choices.
    dialog.m_width = 12;
    // The seeded values must appear in the boxes, with the width's text selected when the dialog
    // opens.
    dialog.m_height = 9;
    modal::onNextFocusedModal([&](QWidget*) {
        EXPECT_EQ(QApplication::focusWidget(), dialog.widthEdit());
        EXPECT_EQ(dialog.widthEdit()->selectedText(), QStringLiteral("12"));
        EXPECT_TRUE(dialog.levelButton(human::Level::medium)->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.heightEdit());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab stops on the checked choice only, not on every radio button; the arrow keys then
        // move the check between choices.
        EXPECT_EQ(QApplication::focusWidget(), dialog.levelButton(human::Level::medium)) << QApplication::focusWidget()->objectName().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_TRUE(dialog.levelButton(human::Level::hard)->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), ok);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), cancel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);

    // Enter in a box is OK; the values come back with the choice.
    modal::onNextModal([&](QWidget*) {
        dialog.widthEdit()->setText(QStringLiteral("7"));
        dialog.levelButton(human::Level::easy)->setChecked(true);
        // Return in a box triggers the default OK button, which stores the boxes and the checked
        // level.
        QTest::keyClick(dialog.widthEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_width, 7);
    EXPECT_EQ(dialog.m_height, 9);
    EXPECT_EQ(dialog.m_level, human::Level::easy);

    // A size out of range is the size dialog's warning, and the dialog stays.
    modal::onNextModal([&](QWidget*) {
        dialog.heightEdit()->setText(QStringLiteral("41"));
        // The out-of-range height gives the same warning text as the size dialog, and the dialog
        // stays open.
        const QString warning = modal::catchMessageBox(&dialog, [&] { QTest::keyClick(dialog.heightEdit(), Qt::Key_Return); });
        EXPECT_EQ(warning, QStringLiteral("6 から 40 までの整数を入力してください。"));
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    // The warning keeps the dialog open and the final reject then discards the 41, so m_height
    // keeps its earlier 9.
    EXPECT_EQ(dialog.m_height, 9);
}

TEST_F(ToolsTest, NewPuzzleIsAPuzzleToSolveAsIfItsIslandsWerePlaced)
{
    setBoard(unique7);
    // The answer is registered before routing, because the dialog opens inside route.
    answerNewPuzzle(QStringLiteral("8"), QStringLiteral("9"), human::Level::easy);
    EXPECT_EQ(route(ID_TOOLS_NEW_PUZZLE), QString());
    EXPECT_EQ(puzzle.boardWidth, 8);
    EXPECT_EQ(puzzle.boardHeight, 9);
    EXPECT_EQ(puzzle.mode, modeSolveFresh);
    EXPECT_EQ(puzzle.historyLength, 0);
    EXPECT_EQ(puzzle.messageIndex, 0);
    paint();
    const layout::Size scroll = layout::paintScrollSize(8, 9);
    EXPECT_EQ(app->view()->scrollSizes(), QSize(scroll.width, scroll.height));
    // The new puzzle is treated as just read, so it counts as unmodified.
    EXPECT_FALSE(app->view()->isModified());  // the new puzzle is the one started with

    // The bytes a save writes are those import writes for the same islands, and they have one
    // solution of the grade asked.
    const assist::Check check = assist::check(puzzle, {});
    EXPECT_EQ(check.count, complete::Count::unique);
    EXPECT_EQ(human::levelOf(assist::islandsOf(puzzle)), human::Level::easy);
    // Builds the file that import would write for the same islands, as a second encoding to
    // compare the save against.
    const PuzzleBytes imported = cli::importedPuzzleFile(cli::islandsOf(assist::islandsOf(puzzle)));
    const PuzzleBytes saved = encodePuzzleFile();
    // The sizes must match before the memcmp below, which reads saved.size - 2 bytes from both.
    ASSERT_EQ(saved.size, imported.size);
    // Only initState differs: the read sets 1, the paint since 2, as after any read.
    EXPECT_EQ(std::memcmp(saved.data + 2, imported.data + 2, saved.size - 2), 0);
}

TEST_F(ToolsTest, NewPuzzleNotFoundInTimeSaysSoAndKeepsThePuzzle)
{
    setBoard(unique7);
    const PuzzleState before = puzzle;
    // A patience of zero makes the search give up at once, so the time-out message is shown
    // whatever the board.
    tools().setPatience(std::chrono::milliseconds(0));
    answerNewPuzzle(QStringLiteral("6"), QStringLiteral("6"), human::Level::hard);
    EXPECT_TRUE(route(ID_TOOLS_NEW_PUZZLE).startsWith(QStringLiteral("10秒以内に問題が見つかりませんでした。")));
    EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
}

TEST_F(ToolsTest, LongWorkShowsAProgressWindowWhoseCancelStopsIt)
{
    setBoard(unique7);
    const PuzzleState before = puzzle;
    // The hardest level on the smallest board it is offered on: none found for a long while.
    answerNewPuzzle(QStringLiteral("10"), QStringLiteral("10"), human::Level::expert);
    QString label;
    bool refused = false;
    // The inner callback is registered only once this one runs, and it handles the progress
    // window.
    modal::onNextModal([&](QWidget* modal) {
        modal::onNextModal([&](QWidget* progress) {
            label = progress->findChild<QLabel*>()->text();
            // A second request meanwhile is refused.
            app->router().route(ID_TOOLS_CHECK);
            refused = tools().busy() && puzzle.messageIndex == before.messageIndex;
            tools().updateItems();
            EXPECT_FALSE(app->frame()->action(ID_TOOLS_NEW_PUZZLE)->isEnabled());
            EXPECT_FALSE(app->frame()->action(ID_TOOLS_CHECK)->isEnabled());
            auto* cancel = progress->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
            // Pressing Cancel stops the search, so route returns with no box, well within the time
            // limit, and the puzzle is untouched.
            cancel->click();
        }, modal);
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(route(ID_TOOLS_NEW_PUZZLE), QString());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(label, QStringLiteral("問題を作っています…"));
    EXPECT_TRUE(refused);
    EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
    tools().updateItems();
    EXPECT_TRUE(app->frame()->action(ID_TOOLS_NEW_PUZZLE)->isEnabled());
}

TEST_F(ToolsTest, CheckTable)
{
    struct Case {
        const char* what;
        Rows board;
        QString text;
        int message;
    };
    // A person's level, as explain rates it.
    const auto levelText = [this](const Rows& rows) {
        setBoard(rows);
        const std::optional<human::Level> level = human::levelOf(assist::islandsOf(puzzle));
        return QStringLiteral("解はひとつです（難しさ：%1）").arg(QString::fromUtf8(human::levelNameJa(level.value())));
    };
    // Computed before the loop; levelText calls setBoard, and each case calls setBoard again
    // anyway.
    const QString unique7Level = levelText(unique7);
    const Case cases[] = {
        {"one solution", unique7, unique7Level, 0},
        {"one solution, bridges laid", wrongRun, unique7Level, 0},
        {"two solutions", twoSolutions,
         QStringLiteral("解が複数あります。\n左から1列目、上から2行目のマスで解が分かれます。"), 5},
        {"none", noSolution, QStringLiteral("この問題には解がありません。"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBoard(c.board);
        PuzzleState expected = puzzle;
        // The check may change only messageIndex, to the value each case gives; every other byte
        // must stay equal.
        expected.messageIndex = static_cast<std::uint8_t>(c.message);
        EXPECT_EQ(route(ID_TOOLS_CHECK), c.text);
        EXPECT_EQ(std::memcmp(&expected, &puzzle, sizeof puzzle), 0);
    }
    // In create mode too.
    setBoard(unique7, modeCreate);
    // The check is offered in create mode too, unlike the hint, and gives the same one-solution
    // text.
    EXPECT_EQ(route(ID_TOOLS_CHECK), unique7Level);
}

TEST_F(ToolsTest, HintOnAWrongRunRemovesItOrOneBridgeOfItOnlyWhenAsked)
{
    struct Case {
        const char* what;
        Rows board;
        QString text;
        QStringList buttons;
        int x, y;        // a cell of the run
        int after;       // its code once the hint's button is pressed
        int moves;       // the moves that makes
        int stepsBack;   // and what one step back leaves there
    } cases[] = {
        {"a double where the solution has a single: one bridge taken away", wrongRun,
         QStringLiteral("左から7列目、上から1行目の島と左から7列目、上から4行目の島の間の橋は、1本多すぎます。"),
         {"1本外す", "閉じる"}, 7, 2, cellVertical1, 1, cellVertical2},
        {"a run the solution does not have: emptied",
         {"...1...", ".......", ".......", ".1.4..1", "......|", "......|", "...2..1"},
         QStringLiteral("左から7列目、上から4行目の島と左から7列目、上から7行目の島の間の橋は、解にありません。"),
         {"外す", "閉じる"}, 7, 5, cellEmpty, 1, cellVertical1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs twice: Escape closes the box with no change, and Return presses the
        // default, which is the first button.
        for (bool accept : {false, true}) {
            setBoard(c.board, modeSolveMoved);
            // History is cleared, so afterwards historyLength counts only the moves the hint's
            // button made.
            puzzle.historyLength = 0;
            const PuzzleState before = puzzle;
            QString text, byDefault;
            QStringList buttons;
            modal::onNextModal([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                text = box->text();
                for (QAbstractButton* button : box->buttons())
                    buttons << button->text();
                byDefault = box->defaultButton()->text();
                QTest::keyClick(box, accept ? Qt::Key_Return : Qt::Key_Escape);
            });
            app->router().route(ID_TOOLS_HINT);
            waitForJob();
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(buttons, c.buttons);
            EXPECT_EQ(byDefault, c.buttons.front());
            if (!accept) {
                EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
                continue;
            }
            EXPECT_EQ(puzzle.grid[c.x][c.y], c.after);
            EXPECT_EQ(puzzle.historyLength, c.moves);
            // One step back undoes the hint's change; in the first case the cell returns to the
            // double bridge.
            stepBack();
            EXPECT_EQ(puzzle.grid[c.x][c.y], c.stepsBack);
        }
    }
}

// Where every laid run is the solution's, the hint is a person's next step: its technique and
// reason in a box, 置く (default) lays one bridge of it as a left press there would, a move
// 1つ戻る takes back; 閉じる changes nothing.
TEST_F(ToolsTest, HintOffersAPersonsStepAndLaysItsBridgeAsAPressWould)
{
    setBoard(unique7);
    // Asks the assist layer directly for the expected step, so the text and the press point do not
    // depend on the window.
    const assist::Hint expected = assist::hint(puzzle, {});
    ASSERT_EQ(expected.kind, assist::Hint::Kind::lay);
    ASSERT_FALSE(expected.steps.empty());
    const human::Step& step = expected.steps.back();
    // The lone 2 can only go right: its double, laid from the press on (2, 4).
    ASSERT_EQ(expected.press.x, 2);
    ASSERT_EQ(expected.press.y, 4);
    const QString text = QStringLiteral("【%1】%2").arg(QString::fromUtf8(human::techniqueNameJa(step.technique)),
                                                       QString::fromStdString(step.reasonJa));
    EXPECT_TRUE(text.startsWith(QStringLiteral("【満杯】")));

    // The bytes of the same press made by hand.
    solveLeftPress(2, 4);
    const PuzzleBytes byHand = encodePuzzleFile();

    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "置く" : "閉じる");
        setBoard(unique7);
        const PuzzleState before = puzzle;
        QString shown, byDefault;
        QStringList buttons;
        modal::onNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shown = box->text();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            byDefault = box->defaultButton()->text();
            QTest::keyClick(box, accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        app->router().route(ID_TOOLS_HINT);
        waitForJob();
        // Broken into lines no wider than the window.
        EXPECT_EQ(QString(shown).remove(QLatin1Char('\n')).toStdString(), text.toStdString());
        EXPECT_EQ(buttons, QStringList({"置く", "閉じる"}));
        EXPECT_EQ(byDefault, QStringLiteral("置く"));
        if (!accept) {
            EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
            continue;
        }
        EXPECT_EQ(puzzle.grid[2][4], cellHorizontal1);
        EXPECT_EQ(puzzle.grid[3][4], cellHorizontal1);
        EXPECT_EQ(puzzle.mode, modeSolveMoved);
        EXPECT_EQ(puzzle.historyLength, 1);
        const PuzzleBytes saved = encodePuzzleFile();
        ASSERT_EQ(saved.size, byHand.size);
        // Laying the hint's bridge must give a file byte for byte equal to the one from the press
        // made by hand.
        EXPECT_EQ(std::memcmp(saved.data, byHand.data, saved.size), 0);
        stepBack();
        EXPECT_EQ(puzzle.grid[2][4], cellEmpty);
        EXPECT_EQ(puzzle.mode, modeSolveFresh);
    }

    // The hint is refused both when there are several solutions and when there is none.
    const QString needsOne = QStringLiteral("ヒントは、解がひとつの問題でだけ出せます。");
    setBoard(twoSolutions);
    EXPECT_EQ(route(ID_TOOLS_HINT), needsOne);
    setBoard(noSolution);
    EXPECT_EQ(route(ID_TOOLS_HINT), needsOne);
}

TEST_F(ToolsTest, UrlToTheClipboardAndBack)
{
    setBoard(readme6, modeSolveMoved);
    const PuzzleState before = puzzle;
    EXPECT_EQ(route(ID_TOOLS_COPY_URL), QString());
    QClipboard* clipboard = QGuiApplication::clipboard();
    EXPECT_EQ(clipboard->text(), readme6Url);
    // Said briefly over the board, the puzzle and its status line untouched; gone by itself.
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("URLをコピーしました"));
    EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
    // The tooltip must disappear by itself within 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000));

    setBoard(unique7);
    // Leading spaces and a trailing newline around the URL must still be read.
    clipboard->setText(QStringLiteral("  ") + readme6Url + QStringLiteral("\n"));
    EXPECT_EQ(route(ID_TOOLS_PASTE), QString());
    EXPECT_EQ(puzzle.boardWidth, 6);
    // Column 3 of row 1 holds the 5 of readme6's first row, "1.5..2".
    EXPECT_EQ(puzzle.grid[3][1], 5);
    EXPECT_EQ(puzzle.mode, modeSolveFresh);
    paint();
    // A pasted puzzle counts as just read, so the view reports it as unmodified.
    EXPECT_FALSE(app->view()->isModified());
}

TEST_F(ToolsTest, ClipboardTextImportCannotReadChangesNothing)
{
    setBoard(unique7);
    const PuzzleState before = puzzle;
    struct Case {
        QString text;
        QString refusal;
    } cases[] = {
        {QStringLiteral(""), QStringLiteral("クリップボードに文字がありません。")},
        {QStringLiteral("1.9\n...\n"), QStringLiteral("クリップボードの問題を読み込めません（1行目、3文字目）。\n")},
        {QStringLiteral("https://puzz.link/p?hashi/4/4/1g5h"), QStringLiteral("クリップボードの問題を読み込めません（")},
        // Places count characters: あ is one, not the three bytes it takes.
        {QStringLiteral("hashi/6/6/あ9"), QStringLiteral("クリップボードの問題を読み込めません（12文字目）。\n")},
    };
    for (const Case& c : cases) {
        QGuiApplication::clipboard()->setText(c.text);
        const QString text = route(ID_TOOLS_PASTE);
        // Each refusal is matched only as a prefix; the places it reports count characters, not
        // bytes.
        EXPECT_TRUE(text.startsWith(c.refusal)) << text.toStdString();
        EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
    }
}

// Every refusal of the clipboard read speaks Japanese, whatever the format, and its box is no
// wider than the main window.
TEST_F(ToolsTest, RefusalsAreJapaneseAndNoWiderThanTheWindow)
{
    // Names that stay as they are: formats, the program, units.
    const QRegularExpression names(QStringLiteral(R"(\b(URL|Kovra|hashi|hashikake|bridges|Bridges|pzprv3|PARAMS|DESC|MiB|m[124]|ID)\b)"));
    // Two or more ASCII letters in a row count as an English word once the allowed names are
    // removed.
    const QRegularExpression english(QStringLiteral("[A-Za-z]{2,}"));
    const QString texts[] = {
        QStringLiteral("1.9\n...\n"),
        QStringLiteral("hello"),
        QStringLiteral("1.2\n"),
        QStringLiteral("1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1.1\n......\n......\n......\n......\n......\n"),
        QStringLiteral("https://puzz.link/p?hashi/4/4/1g5h"),
        QStringLiteral("https://puzz.link/p?sudoku/9/9/abc"),
        QStringLiteral("pzprv3\nsudoku\n9\n9\n"),
        QStringLiteral("pzprv3\nhashikake\n6\n6\n1 . . . . x\n"),
        QStringLiteral("7x7m2:a"),
        QStringLiteral("7x7m3:1a1m"),
        QStringLiteral("7x7#12345"),
        QStringLiteral("SAVEFILE:41:Simon Tatham's Portable Puzzle Collection\nGAME    :4:Solo\n"),
    };
    setBoard(readme6);
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        QGuiApplication::clipboard()->setText(text);
        QString shown;
        int width = 0;
        modal::onNextModal([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                shown = box->text();
            // The width is taken from whatever modal opens, so it is measured even if the refusal
            // is not a QMessageBox.
            width = modal->frameGeometry().width();
            // close works on any widget, so the loop also ends for a modal that is not a message
            // box.
            modal->close();
        });
        app->router().route(ID_TOOLS_PASTE);
        QString rest = shown;
        rest.remove(names);
        // Excerpts in 「」 quote the pasted text, which may be English, so they are left out of the
        // check.
        rest.remove(QRegularExpression(QStringLiteral("「[^」]*」")));  // what the text itself holds
        EXPECT_FALSE(rest.contains(english)) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("クリップボードの問題を読み込めません"))) << shown.toStdString();
        // The refusal box must not be wider than the main window's frame.
        EXPECT_LE(width, app->frame()->frameGeometry().width()) << shown.toStdString();
    }
}

TEST_F(ToolsTest, ReplacingAChangedPuzzleAsksFirst)
{
    setBoard(unique7);
    // One move since the save makes the puzzle modified, so replacing it must first ask about
    // saving.
    solveLeftPress(2, 4);  // a move since it was saved
    const PuzzleState changed = puzzle;
    QGuiApplication::clipboard()->setText(readme6Url);
    modal::onNextModal([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("変更を保存しますか？"));
        // Cancel at the save question abandons the paste and keeps the changed puzzle byte for
        // byte.
        box->button(QMessageBox::Cancel)->click();
    });
    app->router().route(ID_TOOLS_PASTE);
    EXPECT_EQ(std::memcmp(&changed, &puzzle, sizeof puzzle), 0);

    // The new puzzle asks before it is made.
    modal::onNextModal([](QWidget* modal) {
        // The new-puzzle dialog is accepted, and the save question that follows, opened over that
        // dialog, is cancelled.
        QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
        modal::onNextModal([](QWidget* question) {
            qobject_cast<QMessageBox*>(question)->button(QMessageBox::Cancel)->click();
        }, modal);
    });
    app->router().route(ID_TOOLS_NEW_PUZZLE);
    // Cancelling the question means no search was started, so the tools are not busy.
    EXPECT_FALSE(tools().busy());
    EXPECT_EQ(std::memcmp(&changed, &puzzle, sizeof puzzle), 0);
}

TEST_F(ToolsTest, ExportWritesWhatKovraExportWrites)
{
    setBoard(wrongRun, modeSolveMoved);
    const QString blg = dir.filePath(QStringLiteral("p.blg"));
    // The board is saved to a file, because renderExport reads its inputs from paths.
    ASSERT_TRUE(app->view()->saveProblem(blg, nullptr));
    struct Case {
        const char* typed;
        const char* written;
        ExportFormat format;
    } cases[] = {
        {"window.png", "window.png", ExportFormat::Png},
        {"page.pdf", "page.pdf", ExportFormat::Pdf},
        {"sheet", "sheet.pdf", ExportFormat::Pdf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = dir.filePath(QString::fromUtf8(c.typed));
        modal::onNextModal([typed](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->nameFilters(), QStringList({"PDF (*.pdf)", "SVG (*.svg)", "PNG (*.png)"}));
            dialog->selectFile(typed);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        EXPECT_EQ(route(ID_TOOLS_EXPORT), QString());
        QFile written(dir.filePath(QString::fromUtf8(c.written)));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        ExportRequest request;
        request.format = c.format;
        request.inputs = {blg};
        // The puzzle is restored after renderExport, so later cases and the final export start
        // from the board this test set.
        const PuzzleState shown = puzzle;
        const QByteArray expected = renderExport(request).bytes;
        puzzle = shown;
        // Only the PNG bytes are compared exactly; for a PDF the sizes alone are compared.
        if (c.format == ExportFormat::Png)
            EXPECT_EQ(written.readAll(), expected);
        else  // a PDF carries its time of making
            EXPECT_EQ(written.size(), expected.size());
    }

    // A file that cannot be written is the save command's warning.
    const QString warning = modal::catchMessageBox(app->frame(), [&] {
        // exportTo returns false when the folder does not exist, and shows the same warning as a
        // failed save.
        EXPECT_FALSE(tools().exportTo(dir.filePath(QStringLiteral("no-such-folder/x.png"))));
    });
    EXPECT_TRUE(warning.contains(QStringLiteral("x.png に保存できませんでした。"))) << warning.toStdString();
}

// Where the system refuses a worker thread (a process limit), the job neither hangs nor shows
// progress: the window says so in Japanese, and runs the job here only when told to.
TEST_F(ToolsTest, AJobRefusedAThreadSaysSoAndRunsHereOnlyWhenTold)
{
    int asked = 0;
    // Every attempt to start a worker thread throws as a process limit would, and each attempt is
    // counted.
    tools().setThreadStarter([&asked](std::function<void()>) -> std::thread {
        ++asked;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    for (bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "続ける" : "ｷｬﾝｾﾙ");
        setBoard(twoSolutions);
        const PuzzleState before = puzzle;
        QString question, answer;
        QStringList buttons;
        bool progressShown = false;
        modal::onNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            question = box->text();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            if (goOn)
                modal::onNextModal([&](QWidget* next) {
                    progressShown = qobject_cast<QProgressDialog*>(next) != nullptr;
                    if (auto* result = qobject_cast<QMessageBox*>(next))
                        answer = result->text();
                    QMetaObject::invokeMethod(next, "reject", Qt::QueuedConnection);
                }, box);
            QTest::keyClick(box, goOn ? Qt::Key_Return : Qt::Key_Escape);
        });
        app->router().route(ID_TOOLS_CHECK);
        // The tools are not busy once route returns, whichever answer was given.
        EXPECT_FALSE(tools().busy());
        EXPECT_TRUE(question.startsWith(QStringLiteral("作業用のスレッドを作れませんでした（"))) << question.toStdString();
        EXPECT_EQ(buttons, QStringList({"続ける", "ｷｬﾝｾﾙ"}));
        EXPECT_FALSE(progressShown);
        // No progress window appears, and none is left over as a child of the frame.
        EXPECT_TRUE(app->frame()->findChildren<QProgressDialog*>().isEmpty());
        if (goOn) {
            EXPECT_EQ(answer, QStringLiteral("解が複数あります。\n左から1列目、上から2行目のマスで解が分かれます。"));
            // Going on runs the check on the main thread and gives the same result and message
            // index as the threaded check.
            EXPECT_EQ(puzzle.messageIndex, 5);
        } else {
            EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
        }
    }
    // One refused thread for each of the two passes.
    EXPECT_EQ(asked, 2);
}

// While the box of the check or the hint is open, what it names is outlined on the board, and the
// box stands clear of it; the outline goes with the box.
TEST_F(ToolsTest, TheBoxPointsAtWhatItNamesAndStandsClearOfIt)
{
    const QColor outline(255, 120, 0);
    // Counts pixels of exactly the outline colour inside the logical rectangle, shifted by the
    // scroll position and clipped to the viewport's image.
    const auto outlined = [&](const QRect& logical) {
        const QImage shot = app->view()->viewport()->grab().toImage();
        const QRect area = logical.translated(-app->view()->scrollPosition()).intersected(shot.rect());
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                found += QColor(shot.pixel(x, y)) == outline;
        return found;
    };
    struct Case {
        const char* what;
        Rows board;
        int id;
        // The cells named, for example {1, 2, 1, 2} for the single cell at column 1, row 2 that
        // the two-solution check names.
        PointedSpan span;
    } cases[] = {
        {"the check names a cell", twoSolutions, ID_TOOLS_CHECK, {1, 2, 1, 2}},
        {"the hint names a run with its islands", wrongRun, ID_TOOLS_HINT, {7, 1, 7, 4}},
        {"a person's step names the run it lays", unique7, ID_TOOLS_HINT, {1, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBoard(c.board, modeSolveMoved);
        const QRect logical = pointedRect(c.span);
        int whileOpen = 0;
        QRect box, target;
        modal::onNextModal([&](QWidget* modal) {
            // The repaint is forced while the box is open, so that the grab shows the outline.
            app->view()->viewport()->repaint();
            whileOpen = outlined(logical);
            box = modal->frameGeometry();
            target = app->view()->logicalToGlobal(logical);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        app->router().route(c.id);
        waitForJob();
        // The whole outline: four sides of at least the span's length, three pixels thick.
        EXPECT_GE(whileOpen, 2 * (logical.width() + logical.height()));
        // Compared in global coordinates: the box's frame must not overlap the named cells.
        EXPECT_FALSE(box.intersects(target)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        paint();
        // Once the box has closed, a paint must leave no outline pixel.
        EXPECT_EQ(outlined(logical), 0);
    }
}

TEST(Pointer, TheBoxMovesBesideWhatItWouldCover)
{
    const QRect screen(0, 0, 1000, 800);
    // The margins added around the box for its window frame, as left, top, right and bottom.
    const QMargins frame(4, 32, 4, 4);
    const QSize size(300, 100);
    struct Case {
        const char* what;
        QRect target;
        QPoint at, expected;
    } cases[] = {
        {"clear already: stays", QRect(10, 10, 50, 50), QPoint(400, 400), QPoint(400, 400)},
        {"covered: moves below, the nearer side", QRect(400, 380, 100, 40), QPoint(350, 400), QPoint(350, 428 + 32)},
        {"no room below: above", QRect(400, 700, 100, 40), QPoint(350, 680), QPoint(350, 692 - 100 - 4)},
        {"a tall target: beside it", QRect(300, 0, 100, 800), QPoint(250, 300), QPoint(408 + 4, 300)},
    };
    for (const Case& c : cases) {
        // Besides the exact positions, every result is also checked below: the framed box must
        // miss the target and lie fully on the screen.
        const QPoint to = clearOf(c.target, c.at, size, screen, frame);
        EXPECT_EQ(to, c.expected) << c.what << ": " << to.x() << "," << to.y();
        EXPECT_FALSE(QRect(to, size).marginsAdded(frame).intersects(c.target)) << c.what;
        EXPECT_TRUE(screen.contains(QRect(to, size).marginsAdded(frame))) << c.what;
    }
}

// The size and difficulty last asked come back; digits typed full width are read.
TEST_F(ToolsTest, NewPuzzleRemembersWhatWasAskedAndReadsFullWidthDigits)
{
    QTemporaryDir settings;
    // Remembered answers go to a temporary settings folder here, and the test's usual path is put
    // back at the end.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    setBoard(unique7);
    // Full-width digits must be read as 10 and 8.
    answerNewPuzzle(QStringLiteral("１０"), QStringLiteral("８"), human::Level::easy);
    EXPECT_EQ(route(ID_TOOLS_NEW_PUZZLE), QString());
    EXPECT_EQ(puzzle.boardWidth, 10);
    EXPECT_EQ(puzzle.boardHeight, 8);
    setBoard(unique7);
    QString width, height;
    bool easy = false;
    modal::onNextModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<CNewPuzzleDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        width = dialog->widthEdit()->text();
        height = dialog->heightEdit()->text();
        easy = dialog->levelButton(human::Level::easy)->isChecked();
        dialog->reject();
    });
    app->router().route(ID_TOOLS_NEW_PUZZLE);
    // The next dialog shows the values last accepted, in ordinary digits, with the level last
    // chosen.
    EXPECT_EQ(width, QStringLiteral("10"));
    EXPECT_EQ(height, QStringLiteral("8"));
    EXPECT_TRUE(easy);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, testSettingsPath());
}

TEST_F(ToolsTest, TheExpertLevelOnlyWhereItIsOffered)
{
    setBoard(unique7);
    const PuzzleState before = puzzle;
    answerNewPuzzle(QStringLiteral("8"), QStringLiteral("8"), human::Level::expert);
    // An 8 by 8 board has 64 cells, outside the range given for the expert level, so the request
    // is refused before any search starts.
    EXPECT_EQ(route(ID_TOOLS_NEW_PUZZLE), QStringLiteral("鬼の問題は、100～400マスの盤でだけ作れます。"));
    EXPECT_FALSE(tools().busy());
    EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
}

TEST_F(ToolsTest, ExportDialogIsCalledExport)
{
    setBoard(unique7);
    // modalCaption returns the title of the modal that the routed command opens.
    EXPECT_EQ(modal::modalCaption([&] { app->router().route(ID_TOOLS_EXPORT); }), QStringLiteral("書き出し"));
}

}  // namespace
}  // namespace kovra::ui
