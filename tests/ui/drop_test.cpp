#include "board/board.h"
#include "ui/kovraview.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "running_app.h"

#include <cstring>

namespace kovra::ui {
namespace {

class DropTest : public RunningApp {
protected:
    void SetUp() override
    {
        RunningApp::SetUp();
        // A position worth reading back: a double bridge laid, one move in the history.
        puzzle.grid[1][1] = 2;
        puzzle.grid[2][1] = cellHorizontal2;
        puzzle.grid[3][1] = 12;
        puzzle.mode = modeSolveMoved;
        puzzle.historyLength = 1;
        puzzle.historyKind[0] = 20;
        puzzle.messageIndex = 6;
        ASSERT_TRUE(app->view()->saveProblem(path("game.blg"), nullptr));
        QFile::copy(path("game.blg"), path("game.txt"));
        QFile::copy(path("game.blg"), path("GAME.BLG"));
        QFile truncated(path("short.blg"));
        ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
        truncated.write("\x01\x02\x09\x09", 4);
        truncated.close();
        resetBoard();
        puzzle.initState = 2;
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Drags `urls` over the view and drops them, as the window system delivers it: to the
    // widget under the point that takes drops. Returns whether the drag was taken.
    bool drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QWidget* target = app->view()->viewport();
        while (target && !target->acceptDrops())
            target = target->parentWidget();
        if (!target)
            return false;
        const QPoint at(60, 80);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        EXPECT_EQ(enter.isAccepted(), dropped.isAccepted());
        return dropped.isAccepted();
    }

    QTemporaryDir dir;
};

TEST_F(DropTest, PuzzleFileIsReadAsTheReadCommandReadsIt)
{
    for (const char* name : {"game.blg", "GAME.BLG"}) {
        SCOPED_TRACE(name);
        resetBoard();
        puzzle.initState = 2;
        ASSERT_TRUE(drop({QUrl::fromLocalFile(path(name))}));
        EXPECT_EQ(puzzle.grid[2][1], cellHorizontal2);
        EXPECT_EQ(puzzle.grid[3][1], 12);
        EXPECT_EQ(puzzle.mode, modeSolveMoved);
        EXPECT_EQ(puzzle.messageIndex, 6);
        EXPECT_EQ(puzzle.resizePending, 1);
        EXPECT_EQ(puzzle.initState, 1);
    }
    paint();
    EXPECT_EQ(puzzle.resizePending, 0);
    EXPECT_EQ(puzzle.initState, 2);
}

TEST_F(DropTest, UnreadablePuzzleFileShowsMessageThree)
{
    for (const char* name : {"short.blg", "absent.blg"}) {
        SCOPED_TRACE(name);
        puzzle.messageIndex = 0;
        EXPECT_TRUE(drop({QUrl::fromLocalFile(path(name))}));
        EXPECT_EQ(puzzle.messageIndex, 3);
    }
}

TEST_F(DropTest, AnythingElseIsRefusedAndChangesNothing)
{
    const QList<QUrl> drags[] = {
        {QUrl::fromLocalFile(path("game.txt"))},
        {QUrl(QStringLiteral("https://example.org/game.blg"))},
        {QUrl::fromLocalFile(path("game.blg")), QUrl::fromLocalFile(path("GAME.BLG"))},
        {},
    };
    const PuzzleState before = puzzle;
    for (const QList<QUrl>& urls : drags) {
        SCOPED_TRACE(urls.isEmpty() ? std::string("no file") : urls.constFirst().toString().toStdString());
        EXPECT_FALSE(drop(urls));
        EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
    }
}

}  // namespace
}  // namespace kovra::ui
