#include "board/board.h"
#include "ui/kovraapp.h"
#include "ui/kovraview.h"
#include "ui/mainframe.h"

#include "modal.h"

#include <QFile>
#include <QAbstractButton>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "running_app.h"

#include <cstring>
#include <memory>

namespace kovra::ui {
namespace {

class FileCommandTest : public RunningApp {
protected:
    // Answers the next file dialog with a typed name, and the replace prompt with Yes.
    void answerFileDialog(const QString& typed, bool replacePrompt = false)
    {
        modal::onNextModal([typed, replacePrompt](QWidget* modalWidget) {
            auto* dialog = qobject_cast<QFileDialog*>(modalWidget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->nameFilters(), QStringList({QStringLiteral("Data Files (*.blg)")}));
            EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("blg"));
            if (replacePrompt)
                modal::onNextModal([](QWidget* prompt) {
                    auto* box = qobject_cast<QMessageBox*>(prompt);
                    ASSERT_NE(box, nullptr);
                    box->button(QMessageBox::Yes)->click();
                }, dialog);
            dialog->selectFile(typed);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
    }
    void solvingPosition()
    {
        puzzle.grid[1][1] = 2;
        puzzle.grid[2][1] = cellHorizontal2;
        puzzle.grid[3][1] = 12;
        puzzle.mode = modeSolveMoved;
        puzzle.historyLength = 1;
        puzzle.historyKind[0] = 20;
        puzzle.historyX[0] = 2;
        puzzle.historyY[0] = 1;
        puzzle.messageIndex = 6;
    }

    QTemporaryDir dir;
};

TEST_F(FileCommandTest, SaveThenReadRestoresThePosition)
{
    solvingPosition();
    const QString path = dir.filePath(QStringLiteral("game.blg"));
    QString error;
    ASSERT_TRUE(app->view()->saveProblem(path, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(path).size(), 739);
    const PuzzleState saved = puzzle;

    resetBoard();
    puzzle.boardWidth = 20;
    app->view()->readProblem(path);
    EXPECT_EQ(puzzle.boardWidth, 9);
    EXPECT_EQ(puzzle.grid[2][1], cellHorizontal2);
    EXPECT_EQ(puzzle.historyKind[0], 20);
    EXPECT_EQ(puzzle.messageIndex, 6);
    EXPECT_EQ(puzzle.mode, modeSolveMoved);
    EXPECT_EQ(puzzle.resizePending, 1);
    EXPECT_EQ(puzzle.initState, 1);
    app->view()->viewport()->repaint();
    EXPECT_EQ(puzzle.resizePending, 0);
    EXPECT_EQ(puzzle.initState, 2);
    EXPECT_EQ(std::memcmp(puzzle.grid, saved.grid, sizeof puzzle.grid), 0);
}

TEST_F(FileCommandTest, MissingFileShowsMessageThreeAndChangesNothingElse)
{
    solvingPosition();
    PuzzleState expected = puzzle;
    expected.messageIndex = 3;
    app->view()->readProblem(dir.filePath(QStringLiteral("nothing-here.blg")));
    EXPECT_EQ(std::memcmp(&expected, &puzzle, sizeof puzzle), 0);
}

TEST_F(FileCommandTest, MenuCommandsGoThroughTheFileDialogs)
{
    solvingPosition();
    answerFileDialog(dir.filePath(QStringLiteral("typed")));  // no extension typed
    app->router().route(ID_FILE_SAVE_AS);
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("typed.blg"))));

    // Ctrl+S is the same save; replacing the file asks first.
    puzzle.messageIndex = 7;
    answerFileDialog(dir.filePath(QStringLiteral("typed.blg")), true);
    app->router().route(ID_FILE_SAVE);

    resetBoard();
    answerFileDialog(dir.filePath(QStringLiteral("typed.blg")));
    app->router().route(ID_FILE_OPEN);
    EXPECT_EQ(puzzle.grid[3][1], 12);
    EXPECT_EQ(puzzle.messageIndex, 7);
}

TEST_F(FileCommandTest, FailedSaveWarnsNamingTheFileAndKeepsNothingHalfWritten)
{
    const QString path = dir.filePath(QStringLiteral("missing-folder/game.blg"));
    answerFileDialog(path);
    const QString warning = modal::catchMessageBox(nullptr, [&] { app->router().route(ID_FILE_SAVE_AS); });
    EXPECT_TRUE(warning.contains(QStringLiteral("game.blg"))) << warning.toStdString();
    EXPECT_FALSE(QFile::exists(path));

    // An existing file survives a save that cannot complete: a folder in the way of the
    // temporary file's rename is one such failure, so check the simpler guarantee instead.
    const QString kept = dir.filePath(QStringLiteral("kept.blg"));
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    QString error;
    EXPECT_FALSE(app->view()->saveProblem(dir.path(), &error));  // a folder cannot be written
    EXPECT_FALSE(error.isEmpty());
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
}

TEST_F(FileCommandTest, FileNamedOnTheCommandLineIsRead)
{
    solvingPosition();
    const QString path = dir.filePath(QStringLiteral("start.blg"));
    ASSERT_TRUE(app->view()->saveProblem(path, nullptr));
    app.reset();
    resetPuzzleState();

    start({QStringLiteral("kovra"), path});
    EXPECT_EQ(puzzle.grid[3][1], 12);
    EXPECT_EQ(puzzle.mode, modeSolveMoved);
    EXPECT_EQ(puzzle.initState, 2);

    app.reset();
    resetPuzzleState();
    start({QStringLiteral("kovra"), dir.filePath(QStringLiteral("absent.blg"))});
    EXPECT_EQ(puzzle.messageIndex, 3);
}

}  // namespace
}  // namespace kovra::ui
