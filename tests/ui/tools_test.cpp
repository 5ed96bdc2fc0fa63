// The ﾂｰﾙ menu's items on small boards: a new puzzle, the check, the hint, the clipboard, the export.
#include "assist/assist.h"
#include "board/board.h"
#include "board/layout.h"
#include "cli/cli.h"
#include "play/play.h"
#include "ui/app/commandline.h"
#include "ui/app/kovraapp.h"
#include "ui/dialogs/newpuzzledlg.h"
#include "ui/tools/tools.h"
#include "ui/window/commands.h"
#include "ui/window/kovraview.h"
#include "ui/window/mainframe.h"

#include "modal.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "running_app.h"

#include <chrono>
#include <cstring>
#include <string>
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
const QString readme6Url = QStringLiteral("https://puzz.link/p?hashi/6/6/1g5h2n3h1l2g4h2l");

class ToolsTest : public RunningApp {
protected:
    CTools& tools() { return *app->view()->tools(); }

    // A board of islands and runs, in solve mode with no move, as last saved.
    void setBoard(const Rows& rows, std::uint8_t mode = modeSolveFresh)
    {
        resetPuzzleState();
        puzzle.boardWidth = static_cast<std::uint8_t>(rows.front().size());
        puzzle.boardHeight = static_cast<std::uint8_t>(rows.size());
        resetBoard();
        for (int y = 1; y <= puzzle.boardHeight; ++y)
            for (int x = 1; x <= puzzle.boardWidth; ++x) {
                const char c = rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
                puzzle.grid[x][y] = static_cast<std::uint8_t>(c == '-'   ? cellHorizontal1
                                                              : c == '=' ? cellHorizontal2
                                                              : c == '|' ? cellVertical1
                                                              : c == 'H' ? cellVertical2
                                                              : c == '.' ? cellEmpty
                                                                         : c - '0');
            }
        puzzle.mode = mode;
        puzzle.initState = 2;
        paint();
        ASSERT_TRUE(app->view()->saveProblem(dir.filePath(QStringLiteral("settled.blg")), nullptr));
    }

    void waitForJob()
    {
        for (int waited = 0; tools().busy() && waited < 20000; waited += 5)
            QTest::qWait(5);
        ASSERT_FALSE(tools().busy());
    }

    // Routes a command and returns the text of the message box it ends with ("" when none).
    QString route(int id)
    {
        return modal::catchMessageBox(app->frame(), [&] {
            app->router().route(id);
            waitForJob();
        });
    }

    // Answers the next new-puzzle dialog.
    static void answerNewPuzzle(const QString& width, const QString& height, complete::Grade grade)
    {
        modal::onNextModal([=](QWidget* modal) {
            auto* dialog = dynamic_cast<CNewPuzzleDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->widthEdit()->setText(width);
            dialog->heightEdit()->setText(height);
            dialog->gradeButton(grade)->setChecked(true);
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
    tools().updateItems();
    EXPECT_FALSE(hint->isEnabled());
    EXPECT_TRUE(app->frame()->action(ID_TOOLS_CHECK)->isEnabled());
    const PuzzleState before = puzzle;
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
    EXPECT_EQ(dialog.gradeButton(complete::Grade::deduction)->text(), QStringLiteral("やさしい"));
    EXPECT_EQ(dialog.gradeButton(complete::Grade::trial)->text(), QStringLiteral("ふつう"));
    EXPECT_EQ(dialog.gradeButton(complete::Grade::search)->text(), QStringLiteral("むずかしい"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("IDOK"));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
    ASSERT_TRUE(ok && cancel);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));

    // Tab: width, height, the checked choice, OK, Cancel; the arrows move between the choices.
    dialog.m_width = 12;
    dialog.m_height = 9;
    modal::onNextModal([&](QWidget*) {
        EXPECT_EQ(QApplication::focusWidget(), dialog.widthEdit());
        EXPECT_EQ(dialog.widthEdit()->selectedText(), QStringLiteral("12"));
        EXPECT_TRUE(dialog.gradeButton(complete::Grade::trial)->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.heightEdit());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.gradeButton(complete::Grade::trial)) << QApplication::focusWidget()->objectName().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_TRUE(dialog.gradeButton(complete::Grade::search)->isChecked());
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
        dialog.gradeButton(complete::Grade::deduction)->setChecked(true);
        QTest::keyClick(dialog.widthEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_width, 7);
    EXPECT_EQ(dialog.m_height, 9);
    EXPECT_EQ(dialog.m_grade, complete::Grade::deduction);

    // A size out of range is the size dialog's warning, and the dialog stays.
    modal::onNextModal([&](QWidget*) {
        dialog.heightEdit()->setText(QStringLiteral("41"));
        const QString warning = modal::catchMessageBox(&dialog, [&] { QTest::keyClick(dialog.heightEdit(), Qt::Key_Return); });
        EXPECT_EQ(warning, QStringLiteral("6 から 40 までの整数を入力してください。"));
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_height, 9);
}

TEST_F(ToolsTest, NewPuzzleIsAPuzzleToSolveAsIfItsIslandsWerePlaced)
{
    setBoard(unique7);
    answerNewPuzzle(QStringLiteral("8"), QStringLiteral("9"), complete::Grade::deduction);
    EXPECT_EQ(route(ID_TOOLS_NEW_PUZZLE), QString());
    EXPECT_EQ(puzzle.boardWidth, 8);
    EXPECT_EQ(puzzle.boardHeight, 9);
    EXPECT_EQ(puzzle.mode, modeSolveFresh);
    EXPECT_EQ(puzzle.historyLength, 0);
    EXPECT_EQ(puzzle.messageIndex, 0);
    paint();
    const layout::Size scroll = layout::paintScrollSize(8, 9);
    EXPECT_EQ(app->view()->scrollSizes(), QSize(scroll.width, scroll.height));
    EXPECT_FALSE(app->view()->isModified());  // the new puzzle is the one started with

    // The bytes a save writes are those import writes for the same islands, and they have one
    // solution of the grade asked.
    const assist::Check check = assist::check(puzzle, {});
    EXPECT_EQ(check.count, complete::Count::unique);
    EXPECT_EQ(check.grade, complete::Grade::deduction);
    const PuzzleBytes imported = cli::importedPuzzleFile(cli::islandsOf(assist::islandsOf(puzzle)));
    const PuzzleBytes saved = encodePuzzleFile();
    ASSERT_EQ(saved.size, imported.size);
    // Only initState differs: the read sets 1, the paint since 2, as after any read.
    EXPECT_EQ(std::memcmp(saved.data + 2, imported.data + 2, saved.size - 2), 0);
}

TEST_F(ToolsTest, NewPuzzleNotFoundInTimeSaysSoAndKeepsThePuzzle)
{
    setBoard(unique7);
    const PuzzleState before = puzzle;
    tools().setPatience(std::chrono::milliseconds(0));
    answerNewPuzzle(QStringLiteral("6"), QStringLiteral("6"), complete::Grade::search);
    EXPECT_TRUE(route(ID_TOOLS_NEW_PUZZLE).startsWith(QStringLiteral("10秒以内に問題が見つかりませんでした。")));
    EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
}

TEST_F(ToolsTest, LongWorkShowsAProgressWindowWhoseCancelStopsIt)
{
    setBoard(unique7);
    const PuzzleState before = puzzle;
    // The hardest grade on the smallest board: none found for a long while.
    answerNewPuzzle(QStringLiteral("6"), QStringLiteral("6"), complete::Grade::search);
    QString label;
    bool refused = false;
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
    } cases[] = {
        {"one solution", unique7, QStringLiteral("解はひとつです（難しさ：ふつう）"), 0},
        {"one solution, bridges laid", wrongRun, QStringLiteral("解はひとつです（難しさ：ふつう）"), 0},
        {"two solutions", twoSolutions,
         QStringLiteral("解が複数あります。\n左から1列目、上から2行目のマスで解が分かれます。"), 5},
        {"none", noSolution, QStringLiteral("この問題には解がありません。"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBoard(c.board);
        PuzzleState expected = puzzle;
        expected.messageIndex = static_cast<std::uint8_t>(c.message);
        EXPECT_EQ(route(ID_TOOLS_CHECK), c.text);
        EXPECT_EQ(std::memcmp(&expected, &puzzle, sizeof puzzle), 0);
    }
    // In create mode too.
    setBoard(unique7, modeCreate);
    EXPECT_EQ(route(ID_TOOLS_CHECK), QStringLiteral("解はひとつです（難しさ：ふつう）"));
}

TEST_F(ToolsTest, HintRemovesAWrongRunOnlyWhenAsked)
{
    setBoard(wrongRun, modeSolveMoved);
    const PuzzleState before = puzzle;
    for (bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "外す" : "閉じる");
        QString text;
        modal::onNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            text = box->text();
            QStringList buttons;
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            EXPECT_EQ(buttons, QStringList({"外す", "閉じる"}));
            EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("外す"));
            QTest::keyClick(box, remove ? Qt::Key_Return : Qt::Key_Escape);
        });
        app->router().route(ID_TOOLS_HINT);
        waitForJob();
        EXPECT_EQ(text, QStringLiteral("左から7列目、上から1行目の島と左から7列目、上から4行目の島の間の橋は、解にありません。"));
        if (!remove) {
            EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
        }
    }
    // One right press on the run: the run gone, one move to step back.
    EXPECT_EQ(puzzle.grid[7][2], cellEmpty);
    EXPECT_EQ(puzzle.grid[7][3], cellEmpty);
    EXPECT_EQ(puzzle.historyLength, 1);
    stepBack();
    EXPECT_EQ(puzzle.grid[7][2], cellVertical2);
}

TEST_F(ToolsTest, HintLaysOneBridgeAsAPressWould)
{
    setBoard(unique7);
    EXPECT_EQ(route(ID_TOOLS_HINT), QString());
    // The lone 2 can only go right: one bridge of its double, from the press on (2, 4).
    EXPECT_EQ(puzzle.grid[2][4], cellHorizontal1);
    EXPECT_EQ(puzzle.grid[3][4], cellHorizontal1);
    EXPECT_EQ(puzzle.mode, modeSolveMoved);
    EXPECT_EQ(puzzle.historyLength, 1);
    stepBack();
    EXPECT_EQ(puzzle.grid[2][4], cellEmpty);
    EXPECT_EQ(puzzle.mode, modeSolveFresh);

    const QString needsOne = QStringLiteral("ヒントは、解がひとつの問題でだけ出せます。");
    setBoard(twoSolutions);
    EXPECT_EQ(route(ID_TOOLS_HINT), needsOne);
    setBoard(noSolution);
    EXPECT_EQ(route(ID_TOOLS_HINT), needsOne);
}

TEST_F(ToolsTest, UrlToTheClipboardAndBack)
{
    setBoard(readme6, modeSolveMoved);
    EXPECT_EQ(route(ID_TOOLS_COPY_URL), QString());
    QClipboard* clipboard = QGuiApplication::clipboard();
    EXPECT_EQ(clipboard->text(), readme6Url);

    setBoard(unique7);
    clipboard->setText(QStringLiteral("  ") + readme6Url + QStringLiteral("\n"));
    EXPECT_EQ(route(ID_TOOLS_PASTE), QString());
    EXPECT_EQ(puzzle.boardWidth, 6);
    EXPECT_EQ(puzzle.grid[3][1], 5);
    EXPECT_EQ(puzzle.mode, modeSolveFresh);
    paint();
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
    };
    for (const Case& c : cases) {
        QGuiApplication::clipboard()->setText(c.text);
        const QString text = route(ID_TOOLS_PASTE);
        EXPECT_TRUE(text.startsWith(c.refusal)) << text.toStdString();
        EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
    }
}

TEST_F(ToolsTest, ReplacingAChangedPuzzleAsksFirst)
{
    setBoard(unique7);
    solveLeftPress(2, 4);  // a move since it was saved
    const PuzzleState changed = puzzle;
    QGuiApplication::clipboard()->setText(readme6Url);
    modal::onNextModal([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("変更を保存しますか？"));
        box->button(QMessageBox::Cancel)->click();
    });
    app->router().route(ID_TOOLS_PASTE);
    EXPECT_EQ(std::memcmp(&changed, &puzzle, sizeof puzzle), 0);

    // The new puzzle asks before it is made.
    modal::onNextModal([](QWidget* modal) {
        QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
        modal::onNextModal([](QWidget* question) {
            qobject_cast<QMessageBox*>(question)->button(QMessageBox::Cancel)->click();
        }, modal);
    });
    app->router().route(ID_TOOLS_NEW_PUZZLE);
    EXPECT_FALSE(tools().busy());
    EXPECT_EQ(std::memcmp(&changed, &puzzle, sizeof puzzle), 0);
}

TEST_F(ToolsTest, ExportWritesWhatKovraExportWrites)
{
    setBoard(wrongRun, modeSolveMoved);
    const QString blg = dir.filePath(QStringLiteral("p.blg"));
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
        const PuzzleState shown = puzzle;
        const QByteArray expected = renderExport(request).bytes;
        puzzle = shown;
        if (c.format == ExportFormat::Png)
            EXPECT_EQ(written.readAll(), expected);
        else  // a PDF carries its time of making
            EXPECT_EQ(written.size(), expected.size());
    }

    // A file that cannot be written is the save command's warning.
    const QString warning = modal::catchMessageBox(app->frame(), [&] {
        EXPECT_FALSE(tools().exportTo(dir.filePath(QStringLiteral("no-such-folder/x.png"))));
    });
    EXPECT_TRUE(warning.contains(QStringLiteral("x.png に保存できませんでした。"))) << warning.toStdString();
}

}  // namespace
}  // namespace kovra::ui
