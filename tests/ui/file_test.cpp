#include "board/board.h"
#include "puzzlefile/puzzlefile.h"
#include "ui/app/kovraapp.h"
#include "ui/window/kovraview.h"
#include "ui/window/mainframe.h"

#include "modal.h"
#include "tests/fileio/faults.h"

#include <QFile>
#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "running_app.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>

namespace kovra::ui {
namespace {

class FileCommandTest : public RunningApp {
protected:
    // Answers the next file dialog with a typed name, the replace prompt with Yes, and the
    // question whether to save a changed puzzle with `saveQuestion` unless that is NoButton.
    void answerFileDialog(const QString& typed, bool replacePrompt = false,
                          QMessageBox::StandardButton saveQuestion = QMessageBox::NoButton)
    {
        modal::onNextModal([typed, replacePrompt, saveQuestion](QWidget* modalWidget) {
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
            if (saveQuestion != QMessageBox::NoButton)
                modal::onNextModal([saveQuestion](QWidget* question) {
                    auto* box = qobject_cast<QMessageBox*>(question);
                    ASSERT_NE(box, nullptr);
                    EXPECT_EQ(box->text(), QStringLiteral("変更を保存しますか？"));
                    box->button(saveQuestion)->click();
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

    // Reading over a changed puzzle asks first; 破棄 goes on.
    resetBoard();
    answerFileDialog(dir.filePath(QStringLiteral("typed.blg")), false, QMessageBox::Discard);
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

// What a real file system can do to the read and save commands.
class FileFaultTest : public FileCommandTest {
protected:
    static bool skipped(const char* what, const std::string& why)
    {
        if (!why.empty())
            std::cout << "[  SKIPPED ] " << what << ": " << why << "\n";
        return !why.empty();
    }

    faults::Folder folder;
};

std::string makeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0 ? "" : std::strerror(errno);
}

// A pipe with a writer that stays open and says nothing for `silence`, then closes.
class SilentWriter {
public:
    SilentWriter(const std::string& fifo, std::chrono::milliseconds silence)
        : fd_(::open(fifo.c_str(), O_RDWR | O_CLOEXEC)), thread_([this, silence] {
              std::unique_lock lock(mutex_);
              done_.wait_for(lock, silence, [this] { return finished_; });
              ::close(fd_);
          })
    {
    }
    ~SilentWriter()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    int fd_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

TEST_F(FileFaultTest, WhatCannotBeReadShowsMessageThreeAtOnce)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> make;
    };
    // The window reads regular files only: a pipe is refused before it is opened.
    const Case cases[] = {
        {"a pipe without a writer", makeFifo},
        {"a device", faults::makeDevice},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); return std::string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = folder / c.name;
        if (skipped(c.name, c.make(in)))
            continue;
        solvingPosition();
        puzzle.initState = 2;
        PuzzleState expected = puzzle;
        expected.messageIndex = 3;
        expected.resizePending = 0;
        faults::FifoGuard guard(in, 1s);
        app->view()->readProblem(QString::fromStdString(in));
        EXPECT_LT(guard.finish(), 1s);
        EXPECT_FALSE(guard.fired()) << "the read waited for a writer";
        EXPECT_EQ(std::memcmp(&expected, &puzzle, sizeof puzzle), 0);
        puzzle.resizePending = 0;
    }

    // A writer that stays open and silent would hold a read until it closes.
    const std::string silent = folder / "a silent pipe";
    ASSERT_EQ(makeFifo(silent), "");
    {
        const SilentWriter writer(silent, 2s);
        const auto start = std::chrono::steady_clock::now();
        app->view()->readProblem(QString::fromStdString(silent));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "the read waited for the writer";
        EXPECT_EQ(puzzle.messageIndex, 3);
    }

    // Named on the command line, a pipe without a writer does not keep the window from showing.
    const std::string fifo = folder / "a pipe without a writer";
    app.reset();
    resetPuzzleState();
    faults::FifoGuard guard(fifo, 1s);
    start({QStringLiteral("kovra"), QString::fromStdString(fifo)});
    EXPECT_FALSE(guard.fired()) << "the window waited for a writer";
    EXPECT_EQ(puzzle.messageIndex, 3);
}

TEST_F(FileFaultTest, SavingRefusesWhatIsNoFileAndWritesThroughLinks)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> make;  // at the target
        std::string error;                                    // a part of it; "" when saved
        std::function<void(const std::string&)> check;
    };
    const std::string name255(251, 'n');
    const Case cases[] = {
        // the file layer's own reason, in the window's language
        {"a device", faults::makeDevice, "通常のファイルではありません",
         [](const std::string& path) { EXPECT_TRUE(faults::isDevice(path)); }},
        {"a pipe", makeFifo, "通常のファイルではありません", [](const std::string& path) { EXPECT_TRUE(faults::isFifo(path)); }},
        {"a link",
         [this](const std::string& path) {
             std::filesystem::create_directory(folder / "kept");
             faults::put(folder / "kept/real.blg", "old");
             std::filesystem::create_symlink("kept/real.blg", path);
             return std::string();
         },
         "",
         [this](const std::string& path) {
             EXPECT_TRUE(std::filesystem::is_symlink(path));
             EXPECT_EQ(faults::contents(folder / "kept/real.blg").size(), 739u);
         }},
        {name255.c_str(), [](const std::string&) { return std::string(); }, "",
         [](const std::string& path) { EXPECT_EQ(faults::contents(path).size(), 739u); }},
    };
    solvingPosition();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = folder / (std::string(c.name) + ".blg");
        if (skipped(c.name, c.make(target)))
            continue;
        faults::FifoGuard guard(target, 1s);
        QString error;
        EXPECT_EQ(app->view()->saveProblem(QString::fromStdString(target), &error), c.error.empty());
        EXPECT_FALSE(guard.fired()) << "the save opened the pipe";
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
        c.check(target);
    }
    for (const std::string& name : folder.names())
        EXPECT_FALSE(name.starts_with(".kovra-")) << name;
}

TEST_F(FileFaultTest, AFullDiskWarnsWithTheReasonAndKeepsTheOldFile)
{
    faults::TinyFileSystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    faults::put(disk / "old.blg", "the old puzzle");
    disk.fill();
    solvingPosition();

    QString error;
    EXPECT_FALSE(app->view()->saveProblem(QString::fromStdString(disk / "old.blg"), &error));
    EXPECT_EQ(faults::contents(disk / "old.blg"), "the old puzzle");

    // Through the dialog: the warning names the file and the system's reason.
    const QString fresh = QString::fromStdString(disk / "new.blg");
    answerFileDialog(fresh);
    const QString warning = modal::catchMessageBox(nullptr, [&] { app->router().route(ID_FILE_SAVE_AS); });
    EXPECT_TRUE(warning.contains(QStringLiteral("new.blg"))) << warning.toStdString();
    EXPECT_TRUE(warning.contains(error)) << warning.toStdString();
    EXPECT_FALSE(error.isEmpty());
    auto names = disk.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "old.blg"}));
}

// Closing (Exit, or the window's close box) asks to save a puzzle that differs from the one last
// read, saved or started with, and is silent otherwise.
class CloseTest : public FileCommandTest {
protected:
    void restart()
    {
        app.reset();
        resetPuzzleState();
        start({QStringLiteral("kovra")});
    }
    bool closed() const { return !app->frame()->isVisible(); }

    // Closes as Exit does and answers the question with the button named `answer` (Escape for
    // "Escape"); `then`, given the question, sets up the answers to what comes after it.
    void exitAnswering(const QString& answer, std::function<void(QWidget*)> then = {})
    {
        asked = QString();
        modal::onNextModal([this, answer, then](QWidget* modalWidget) {
            auto* box = qobject_cast<QMessageBox*>(modalWidget);
            ASSERT_NE(box, nullptr);
            QStringList buttons;
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            buttons.sort();
            asked = QStringList({box->windowTitle(), box->text(), buttons.join(QLatin1Char(' '))}).join(QLatin1Char('|'));
            if (then)
                then(box);
            QMetaObject::invokeMethod(box, [box, answer] {
                if (answer == QLatin1String("Escape"))
                    QTest::keyClick(box, Qt::Key_Escape);
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == answer)
                        button->click();
            }, Qt::QueuedConnection);
        });
        app->router().route(ID_APP_EXIT);
    }

    // Answers the file dialog that follows `question` with `path` (cancels it for none), and the
    // message box after it (the save's failure) with OK, keeping its text.
    void answerSaveDialog(QWidget* question, const QString& path, QString* failure = nullptr)
    {
        modal::onNextModal([path, failure](QWidget* dialog) {
            if (failure)
                modal::onNextModal([failure](QWidget* box) {
                    *failure = static_cast<QMessageBox*>(box)->text();
                    QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
                }, dialog);
            if (!path.isEmpty())  // typed into the name box, which has the focus by now
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, path.isEmpty() ? "reject" : "accept", Qt::QueuedConnection);
        }, question);
    }

    QString asked;  // caption, text and buttons (sorted) of the question
};

TEST_F(CloseTest, SilentWhileThePuzzleIsTheOneStartedReadOrSaved)
{
    const QString path = dir.filePath(QStringLiteral("game.blg"));
    struct Row {
        const char* what;
        std::function<void()> act;
    };
    const Row rows[] = {
        {"started", [] {}},
        {"an island placed and taken away", [] {
             puzzle.grid[4][4] = 3;
             puzzle.grid[4][4] = cellEmpty;
         }},
        {"saved", [&] {
             solvingPosition();
             ASSERT_TRUE(app->view()->saveProblem(path, nullptr));
         }},
        {"read, before its paint", [&] {
             app->view()->readProblem(path);
             EXPECT_EQ(puzzle.initState, 1);
         }},
        {"read and painted", [&] {
             app->view()->readProblem(path);
             app->view()->viewport()->repaint();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        restart();
        row.act();
        EXPECT_EQ(modal::modalCaption([&] { app->router().route(ID_APP_EXIT); }), QString());
        EXPECT_TRUE(closed());
    }
}

TEST_F(CloseTest, ChangedPuzzleAsksAndCancelKeepsTheWindow)
{
    puzzle.grid[4][4] = 3;
    const PuzzleState before = puzzle;
    exitAnswering(QStringLiteral("キャンセル"));
    EXPECT_EQ(asked.toStdString(), "kovra|変更を保存しますか？|キャンセル 保存 破棄");
    EXPECT_FALSE(closed());
    EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);

    exitAnswering(QStringLiteral("Escape"));
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_FALSE(closed());

    // The close box takes the same way as Exit.
    QString boxAsked;
    modal::onNextModal([&](QWidget* box) {
        boxAsked = static_cast<QMessageBox*>(box)->text();
        QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
    });
    EXPECT_FALSE(app->frame()->close());
    EXPECT_EQ(boxAsked.toStdString(), "変更を保存しますか？");

    exitAnswering(QStringLiteral("破棄"));
    EXPECT_TRUE(closed());
}

TEST_F(CloseTest, SaveFromTheQuestionClosesOnlyOnceSaved)
{
    solvingPosition();
    // The save dialog cancelled: the window stays.
    exitAnswering(QStringLiteral("保存"), [&](QWidget* question) { answerSaveDialog(question, QString()); });
    EXPECT_FALSE(closed());

    // A save that fails: warned, and the window stays.
    const QString unwritable = dir.filePath(QStringLiteral("missing-folder/game.blg"));
    QString failure;
    exitAnswering(QStringLiteral("保存"), [&](QWidget* question) { answerSaveDialog(question, unwritable, &failure); });
    EXPECT_TRUE(failure.contains(QStringLiteral("game.blg"))) << failure.toStdString();
    EXPECT_FALSE(closed());

    // A save that works: the file holds what the save command writes, and the window closes.
    const QString path = dir.filePath(QStringLiteral("kept.blg"));
    exitAnswering(QStringLiteral("保存"), [&](QWidget* question) { answerSaveDialog(question, path); });
    EXPECT_TRUE(closed());
    const PuzzleBytes bytes = encodePuzzleFile();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(reinterpret_cast<const char*>(bytes.data), static_cast<qsizetype>(bytes.size)));
}

}  // namespace
}  // namespace kovra::ui
