/*
 * Checks the board-size dialog on its own, then the size-change command as run through the
 * application. The standalone tests build a CSizeDlg and seed m_width and m_height with 9. Each
 * registers a callback that runs once the dialog is modal, drives the widgets from inside it, and
 * afterwards reads DoModal's result and the members. SizeChangeTest instead opens the dialog
 * through the router, so its checks are on the shared puzzle state, the view's scroll sizes and
 * the frame size. Some of those checks hold only after a forced repaint.
 */
#include "board/board.h"
#include "board/layout.h"
#include "ui/app/kovraapp.h"
#include "ui/dialogs/sizedlg.h"
#include "ui/window/kovraview.h"
#include "ui/window/mainframe.h"

#include "modal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "running_app.h"

#include <memory>

namespace kovra::ui {
namespace {

using modal::catchMessageBox;
using modal::onNextFocusedModal;
using modal::onNextModal;

TEST(SizeDialog, TemplateTexts)
{
    // No modal loop runs here, so only the texts, buttons and focus chain the dialog has once
    // built are checked.
    CSizeDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("サイズ変更"));
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    // Both labels must appear, width first; any further QLabel child would make the list unequal.
    EXPECT_EQ(labels, QStringList({"横ｻｲｽﾞ(6～30)", "縦ｻｲｽﾞ(6～40)"}));
    // The buttons are found by object name, and every later test presses them by the same names.
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("IDOK"));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    // Tab order: width, height, OK, Cancel.
    auto nextTabStop = [](QWidget* widget) {
        // Walks the focus chain and skips widgets without Tab focus, such as the labels, so each
        // call gives the next widget Tab would reach.
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
        return widget;
    };
    EXPECT_EQ(nextTabStop(dialog.widthEdit()), dialog.heightEdit());
    EXPECT_EQ(nextTabStop(dialog.heightEdit()), ok);
    EXPECT_EQ(nextTabStop(ok), cancel);
}

// Each row: what is typed into the boxes, and what OK then does.
TEST(SizeDialog, ValidationOrderAndRanges)
{
    struct Row {
        const char* width;
        const char* height;
        bool accepted;
        const char* report;   // the warning's text, "" for none
        bool widthInError;    // which box keeps the focus
    };
    // The width is validated before the height, and only the first bad box is reported and
    // focused; the last row, with both out of range, shows only the width's warning.
    const Row rows[] = {
        {"6", "6", true, "", false},
        {"30", "40", true, "", false},
        {" 12 ", "12", true, "", false},
        {"5", "9", false, "6 から 30 までの整数を入力してください。", true},
        {"31", "9", false, "6 から 30 までの整数を入力してください。", true},
        {"9", "5", false, "6 から 40 までの整数を入力してください。", false},
        {"9", "41", false, "6 から 40 までの整数を入力してください。", false},
        {"abc", "9", false, "整数を入力してください。", true},
        {"", "9", false, "整数を入力してください。", true},
        {"9", "1.5", false, "整数を入力してください。", false},
        {"0", "99", false, "6 から 30 までの整数を入力してください。", true},  // both wrong: width only
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        CSizeDlg dialog;
        // Seeded to 9 so the callback can check that DoModal puts the members into the boxes
        // before the dialog is shown.
        dialog.m_width = 9;
        dialog.m_height = 9;
        int result = -1;
        QString report;
        QWidget* focused = nullptr;
        // The callback runs inside DoModal's event loop, once the dialog has the focus; everything
        // that follows in it happens before DoModal returns.
        onNextFocusedModal([&](QWidget* modal) {
            EXPECT_EQ(modal, &dialog);
            EXPECT_EQ(dialog.widthEdit()->text(), QStringLiteral("9"));
            EXPECT_EQ(dialog.heightEdit()->text(), QStringLiteral("9"));
            EXPECT_EQ(dialog.focusWidget(), dialog.widthEdit());
            dialog.widthEdit()->setText(QString::fromUtf8(row.width));
            dialog.heightEdit()->setText(QString::fromUtf8(row.height));
            // Returns the text of the warning that clicking OK raised, or an empty string when
            // none appeared, which matches the rows' "" for an accepted dialog.
            report = catchMessageBox(&dialog, [&] {
                QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
            });
            focused = dialog.focusWidget();
            // A failed validation leaves the dialog open, and DoModal would not return unless it
            // is rejected here.
            if (dialog.isVisible())
                dialog.reject();
        });
        result = dialog.DoModal();
        EXPECT_EQ(result == QDialog::Accepted, row.accepted);
        EXPECT_EQ(report, QString::fromUtf8(row.report));
        if (!row.accepted)
            EXPECT_EQ(focused, row.widthInError ? dialog.widthEdit() : dialog.heightEdit());
        else
            EXPECT_EQ(dialog.m_width, QString::fromUtf8(row.width).trimmed().toInt());
    }
}

// Enter presses the button with the keyboard focus, and OK only while no button has it.
TEST(SizeDialog, EnterPressesTheFocusedButton)
{
    struct Row {
        int tabs;  // Tab presses from the width box
        const char* focus;
        bool accepted;
    };
    // Starting from the width box, zero to three Tab presses reach width, height, OK and Cancel.
    // Enter in either box or on OK accepts, and Enter on Cancel rejects.
    const Row rows[] = {
        {0, "IDC_WIDTH", true}, {1, "IDC_HEIGHT", true}, {2, "IDOK", true}, {3, "IDCANCEL", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tabs);
        CSizeDlg dialog;
        dialog.m_width = 9;
        dialog.m_height = 9;
        QString focused;
        onNextModal([&](QWidget*) {
            // Keys go where the focus is, and the focus is only there once the dialog is active.
            if (!waits::focused(&dialog)) {
                ADD_FAILURE() << "the dialog never got the focus";
                dialog.reject();
                return;
            }
            // 12 differs from the seeded 9, so the check on m_width tells an accepted dialog from
            // a rejected one.
            dialog.widthEdit()->setText(QStringLiteral("12"));
            for (int i = 0; i < row.tabs; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            focused = QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (dialog.isVisible())
                dialog.reject();
        });
        EXPECT_EQ(dialog.DoModal() == QDialog::Accepted, row.accepted);
        EXPECT_EQ(focused, QString::fromUtf8(row.focus));
        EXPECT_EQ(dialog.m_width, row.accepted ? 12 : 9);
    }
}

// Runs against the application that RunningApp provides, with its shared puzzle state and router.
class SizeChangeTest : public RunningApp {
protected:

    // Opens the size dialog through its command, types, and presses OK or Cancel.
    void changeSize(const QString& width, const QString& height, bool ok)
    {
        // The callback captures by reference, so the tests read shownWidth only after changeSize
        // returns; route runs the whole modal dialog before it does.
        onNextModal([&](QWidget* modal) {
            // The next modal opened by ID_SIZE_CHANGE must be the size dialog for this cast to
            // hold.
            auto* dialog = static_cast<CSizeDlg*>(modal);
            shownWidth = dialog->widthEdit()->text();
            shownHeight = dialog->heightEdit()->text();
            dialog->widthEdit()->setText(width);
            dialog->heightEdit()->setText(height);
            QTest::mouseClick(dialog->findChild<QPushButton*>(ok ? QStringLiteral("IDOK") : QStringLiteral("IDCANCEL")),
                              Qt::LeftButton);
        });
        app->router().route(ID_SIZE_CHANGE);
    }

    QString shownWidth, shownHeight;
};

TEST_F(SizeChangeTest, OkClearsTheBoardAndFitsTheWindowAtTheNextPaint)
{
    changeSize(QStringLiteral("12"), QStringLiteral("12"), true);
    // The dialog opens showing the current size, 9 for the fixture's starting board.
    EXPECT_EQ(shownWidth, QStringLiteral("9"));
    EXPECT_EQ(puzzle.boardWidth, 12);
    // OK only records the new size; initState stays 0 until a paint lays out the board.
    EXPECT_EQ(puzzle.initState, 0);
    app->view()->viewport()->repaint();
    EXPECT_EQ(puzzle.initState, 2);
    // The board is indexed from 1, so on a 12-wide board column 12 is the last playable cell and
    // column 13 lies outside it.
    EXPECT_EQ(puzzle.grid[12][12], cellEmpty);
    EXPECT_EQ(puzzle.grid[13][12], cellOutside);
    // The frame and scroll area are refitted to the 12 by 12 board at the paint, not when OK is
    // pressed.
    EXPECT_EQ(app->frame()->frameGeometry().size(), QSize(564, 479));
    EXPECT_EQ(app->view()->scrollSizes(), QSize(544, 444));
}

TEST_F(SizeChangeTest, OkWithTheSameNumbersStillClearsEverything)
{
    // Dirties the cells, mode, message, selection and history, so that the assertions below show
    // OK resets each of them.
    puzzle.grid[3][3] = 14;
    puzzle.grid[4][3] = cellHorizontal2;
    puzzle.mode = modeSolved;
    puzzle.messageIndex = 2;
    puzzle.selectedNumber = 7;
    puzzle.historyKind[0] = 20;
    // The same 9 by 9 size is entered, so the reset cannot be caused by a change of size.
    changeSize(QStringLiteral("9"), QStringLiteral("9"), true);
    app->view()->viewport()->repaint();
    EXPECT_EQ(puzzle.grid[3][3], cellEmpty);
    EXPECT_EQ(puzzle.grid[4][3], cellEmpty);
    EXPECT_EQ(puzzle.mode, modeCreate);
    EXPECT_EQ(puzzle.messageIndex, 0);
    EXPECT_EQ(puzzle.selectedNumber, 1);
    EXPECT_EQ(puzzle.historyKind[0], 0);
}

TEST_F(SizeChangeTest, CancelAfterEditingChangesNothing)
{
    puzzle.grid[3][3] = 5;
    // Whole-state byte snapshot; Cancel must leave every byte of the puzzle as it was, even after
    // the repaint.
    const PuzzleState before = puzzle;
    changeSize(QStringLiteral("20"), QStringLiteral("30"), false);
    app->view()->viewport()->repaint();
    EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
    // The frame keeps the size it had for the starting board, because the typed 20 by 30 was
    // discarded.
    EXPECT_EQ(app->frame()->frameGeometry().size(), QSize(483, 413));
}

}  // namespace
}  // namespace kovra::ui
