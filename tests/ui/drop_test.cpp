#include "board/board.h"
#include "ui/window/kovraview.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QAbstractButton>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "modal.h"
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
        QFile picture(path("picture.txt"));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("1.5..2\n......\n..3..1\n......\n2.4..2\n......\n");
        picture.close();
        resetBoard();
        puzzle.initState = 2;
        settle();
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // The puzzle as it is becomes the one last saved: replacing it asks nothing.
    void settle() { ASSERT_TRUE(app->view()->saveProblem(path("settled.blg"), nullptr)); }

    // Drags `urls` over the view and drops them, as the window system delivers it: to the
    // widget under the point that takes drops, then lets what the drop queued run. Returns
    // whether the drag was taken. The drop is answered before any box shows.
    bool drop(const QList<QUrl>& urls)
    {
        ModalWatch watch;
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
        EXPECT_FALSE(watch.shown) << "a box showed before the drop was answered";
        EXPECT_EQ(enter.isAccepted(), dropped.isAccepted());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return dropped.isAccepted();
    }

    // Notes whether a modal window shows while it lives.
    struct ModalWatch : QObject {
        ModalWatch() { qApp->installEventFilter(this); }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->isModal())
                shown = true;
            return false;
        }
        bool shown = false;
    };

    QTemporaryDir dir;
};

TEST_F(DropTest, PuzzleFileIsReadAsTheReadCommandReadsIt)
{
    for (const char* name : {"game.blg", "GAME.BLG"}) {
        SCOPED_TRACE(name);
        resetBoard();
        puzzle.initState = 2;
        settle();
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
        settle();  // a short file leaves what it read so far: the next drop would ask
        EXPECT_TRUE(drop({QUrl::fromLocalFile(path(name))}));
        EXPECT_EQ(puzzle.messageIndex, 3);
    }
}

// A file that cannot be opened only sets the status message: the next drop asks nothing.
TEST_F(DropTest, AFailedReadLeavesNothingToSave)
{
    settle();
    ASSERT_TRUE(drop({QUrl::fromLocalFile(path("absent.blg"))}));
    EXPECT_EQ(puzzle.messageIndex, 3);
    paint();
    EXPECT_FALSE(app->view()->isModified());
    const QString asked = modal::catchMessageBox(app->frame(), [&] { drop({QUrl::fromLocalFile(path("game.blg"))}); });
    EXPECT_EQ(asked, QString());
    EXPECT_EQ(puzzle.grid[2][1], cellHorizontal2);
}

TEST_F(DropTest, AnythingElseIsRefusedAndChangesNothing)
{
    const QList<QUrl> drags[] = {
        {QUrl::fromLocalFile(path("missing.txt"))},
        {QUrl::fromLocalFile(dir.path())},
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

TEST_F(DropTest, AnotherFormatOpensAsItsImportedFileWould)
{
    ASSERT_TRUE(drop({QUrl::fromLocalFile(path("picture.txt"))}));
    EXPECT_EQ(puzzle.boardWidth, 6);
    EXPECT_EQ(puzzle.grid[3][3], 3);
    EXPECT_EQ(puzzle.mode, modeSolveFresh);
    EXPECT_EQ(puzzle.historyLength, 0);
    EXPECT_EQ(puzzle.resizePending, 1);
    paint();
    EXPECT_FALSE(app->view()->isModified());

    // A file import cannot read is refused with the reason, and nothing changes.
    const PuzzleState before = puzzle;
    bool taken = false;
    const QString refusal = modal::catchMessageBox(app->frame(), [&] { taken = drop({QUrl::fromLocalFile(path("game.txt"))}); });
    EXPECT_TRUE(taken);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("game.txtの問題を読み込めません（"))) << refusal.toStdString();
    EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
}

TEST_F(DropTest, ReplacingAChangedPuzzleAsksFirst)
{
    puzzle.grid[4][4] = 5;  // a change since the last save
    const PuzzleState changed = puzzle;
    for (const char* name : {"game.blg", "picture.txt"}) {
        SCOPED_TRACE(name);
        modal::onNextModal([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QStringLiteral("変更を保存しますか？"));
            box->button(QMessageBox::Cancel)->click();
        });
        drop({QUrl::fromLocalFile(path(name))});
        EXPECT_EQ(std::memcmp(&changed, &puzzle, sizeof puzzle), 0);
    }
    modal::onNextModal([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Discard)->click(); });
    drop({QUrl::fromLocalFile(path("game.blg"))});
    EXPECT_EQ(puzzle.grid[2][1], cellHorizontal2);
}

}  // namespace
}  // namespace kovra::ui
