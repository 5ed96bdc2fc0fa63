/*
 * Runs the application shell and checks what a user meets at start and through commands: the first
 * paint's board reset and window fit, the flags that decide a later refit, which target handles
 * each command id, the main window owning every dialog, menu captions and accelerator keys with
 * their ids, the Japanese locale, the dialog templates and their fonts. Most tests use the
 * RunningApp fixture as ShellTest, which starts the app and paints twice; the Start and
 * CommandLine tests build their own CKovraApp and call InitInstance themselves. The puzzle state
 * is shared, and several tests compare it byte for byte around a command to show the command left
 * it alone.
 */
#include "board/board.h"
#include "board/layout.h"
#include "puzzlefile/puzzlefile.h"
#include "ui/app/kovraapp.h"
#include "ui/dialogs/dialogs.h"
#include "ui/picture/paint.h"
#include "ui/window/commands.h"
#include "ui/window/kovraview.h"
#include "ui/window/mainframe.h"

#include <QAction>
#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "modal.h"
#include <gtest/gtest.h>

#include "running_app.h"

#include <cstring>
#include <memory>

namespace kovra::ui {
namespace {

using ShellTest = RunningApp;
using modal::modalCaption;

// On the default 9 x 9 board the cells around 1..9 read as outside and those inside as empty; the
// frame and scroll sizes are what the first paint fits to that board.
TEST_F(ShellTest, FirstPaintResetsTheBoardAndFitsTheWindow)
{
    EXPECT_EQ(puzzle.initState, 2);
    EXPECT_EQ(puzzle.grid[0][0], cellOutside);
    EXPECT_EQ(puzzle.grid[9][9], cellEmpty);
    EXPECT_EQ(puzzle.grid[10][9], cellOutside);
    EXPECT_EQ(app->frame()->frameGeometry().size(), QSize(483, 413));
    EXPECT_EQ(app->view()->scrollSizes(), QSize(463, 363));
    EXPECT_EQ(app->frame()->windowTitle(), QStringLiteral("Kovra - 解答ツール"));
}

TEST_F(ShellTest, SizingFollowsTheFlags)
{
    struct Row {
        int initState, resizePending, w, h;
        bool reset, fitted;
        int initStateAfter;
    };
    // initState 0 resets the board, clearing the island at (1, 1), and fits the window; initState
    // 1 or 2 keeps the board and fits only when resizePending is set. After any of these paints
    // resizePending is 0 and initState is 2.
    const Row rows[] = {
        {0, 0, 12, 12, true, true, 2},
        {1, 1, 15, 11, false, true, 2},
        {2, 1, 30, 40, false, true, 2},
        {1, 0, 8, 8, false, false, 2},
        {2, 0, 6, 6, false, false, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.h << " initState " << row.initState);
        puzzle.boardWidth = 9;
        puzzle.boardHeight = 9;
        // Each row starts from a fitted 9 x 9 window, so a row that must not refit is seen keeping
        // that size.
        puzzle.resizePending = 1;
        app->view()->viewport()->repaint();  // back to the 9 x 9 fit
        const QSize before = app->frame()->frameGeometry().size();

        puzzle.boardWidth = static_cast<std::uint8_t>(row.w);
        puzzle.boardHeight = static_cast<std::uint8_t>(row.h);
        puzzle.grid[1][1] = 5;
        puzzle.initState = static_cast<std::uint8_t>(row.initState);
        puzzle.resizePending = static_cast<std::uint8_t>(row.resizePending);
        app->view()->viewport()->repaint();
        // Whatever the paint queued is handled before the sizes are read.
        QApplication::processEvents();

        EXPECT_EQ(puzzle.grid[1][1], row.reset ? 0 : 5);
        EXPECT_EQ(puzzle.resizePending, 0);
        EXPECT_EQ(puzzle.initState, row.initStateAfter);
        const layout::Size window = layout::windowSize(row.w, row.h);
        const layout::Size scroll = layout::paintScrollSize(row.w, row.h);
        if (row.fitted) {
            EXPECT_EQ(app->frame()->frameGeometry().size(), QSize(window.width, window.height));
            EXPECT_EQ(app->view()->scrollSizes(), QSize(scroll.width, scroll.height));
        } else {
            EXPECT_EQ(app->frame()->frameGeometry().size(), before);
        }
    }
}

TEST_F(ShellTest, CommandsReachTheHandlerTheTableNames)
{
    CCmdTarget* view = app->view();
    CCmdTarget* appTarget = app.get();
    const CommandRouter& router = app->router();
    // nullptr marks the ids no target handles, the edit and pane commands; file, size, help and
    // print commands go to the view, and about, new, print setup and exit to the app.
    const std::pair<int, CCmdTarget*> table[] = {
        {ID_FILE_OPEN, view},          {ID_FILE_SAVE_AS, view},       {ID_FILE_SAVE, view},       {ID_SIZE_CHANGE, view},
        {ID_HELP_RULES, view},         {ID_HELP_CREATE, view},        {ID_HELP_SOLVE, view},
        {ID_FILE_PRINT, view},         {ID_FILE_PRINT_DIRECT, view},  {ID_FILE_PRINT_PREVIEW, view},
        {ID_APP_ABOUT, appTarget},     {ID_FILE_NEW, appTarget},      {ID_FILE_PRINT_SETUP, appTarget},
        {ID_APP_EXIT, appTarget},      {ID_EDIT_UNDO, nullptr},       {ID_EDIT_CUT, nullptr},
        {ID_EDIT_COPY, nullptr},       {ID_EDIT_PASTE, nullptr},      {ID_NEXT_PANE, nullptr},
        {ID_PREV_PANE, nullptr},
    };
    for (auto [id, expected] : table)
        EXPECT_EQ(router.handlerFor(id), expected) << id;
}

TEST_F(ShellTest, InformationCommandsShowTheirDialogs)
{
    const std::pair<int, const char*> table[] = {
        {ID_HELP_RULES, "ルール説明"},
        {ID_HELP_CREATE, "操作説明(作成時)"},
        {ID_HELP_SOLVE, "操作説明(解答時)"},
        {ID_APP_ABOUT, "ﾊﾞｰｼﾞｮﾝ情報"},
    };
    for (auto [id, caption] : table) {
        // A copy taken before the dialog and compared byte for byte after it shows the information
        // dialogs leave the puzzle untouched.
        PuzzleState before = puzzle;
        EXPECT_EQ(modalCaption([&] { app->router().route(id); }), QString::fromUtf8(caption));
        EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0) << id;
    }
}

// The main window owns every dialog, whichever window is active; without a window manager none
// is once the first dialog has closed.
TEST_F(ShellTest, TheMainWindowOwnsEveryDialog)
{
    const int commands[] = {ID_HELP_RULES, ID_HELP_CREATE,       ID_HELP_SOLVE,      ID_APP_ABOUT,
                            ID_SIZE_CHANGE, ID_FILE_OPEN,        ID_FILE_SAVE_AS,    ID_FILE_PRINT,
                            ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP};
    for (int round = 0; round < 2; ++round)
        for (int id : commands) {
            QWidget* owner = nullptr;
            QWindow* transientParent = nullptr;
            modal::onNextModal([&](QWidget* modal) {
                owner = modal->parentWidget();
                // The window-system transient parent is checked as well as the widget parent,
                // since the window system keeps a dialog above its transient parent.
                transientParent = modal->windowHandle()->transientParent();
                // Closing lets route return so the next command can run.
                modal->close();
            });
            app->router().route(id);
            EXPECT_EQ(owner, app->frame()) << id;
            EXPECT_EQ(transientParent, app->frame()->windowHandle()) << id;
        }
}

TEST_F(ShellTest, MenuCaptionsAndIds)
{
    QStringList seen;
    // Flattens the menu bar: each top entry, then its items as caption=id or - for a separator; a
    // top entry with no menu, such as ｻｲｽﾞ変更, gets its own id appended instead.
    for (QAction* top : app->frame()->menuBar()->actions()) {
        seen << top->text();
        if (QMenu* menu = top->menu())
            for (QAction* item : menu->actions())
                seen << (item->isSeparator() ? QStringLiteral("-")
                                             : item->text() + QLatin1Char('=') + item->data().toString());
        else
            seen.last() += QLatin1Char('=') + top->data().toString();
    }
    const QStringList expected = {
        "ﾌｧｲﾙ(&F)", "問題を読み込む(&R)=57601", "問題を保存する(&W)=57604", "-", "印刷(&P)=57607",
        "印刷ﾌﾟﾚﾋﾞｭｰ(&V)=57609", "ﾌﾟﾘﾝﾀの設定(&R)...=57606", "-", "終了(&X)=57665",
        "ｻｲｽﾞ変更(&S)=32771", "表示(&V)", "拡大(&I)=32800", "縮小(&O)=32801", "100%(&0)=32802",
        "窓に合わせる(&F)=32803", "-", "誤りを表示(&M)=32804", "完成を知らせる(&S)=32805", "ﾂｰﾙ(&T)", "新しい問題(&N)...=32775", "解を調べる(&C)=32776",
        "ヒント(&H)=32777", "1つ進む(&Y)\tCtrl+Y=32790", "-", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞから読み込む(&V)=32778", "URLをｺﾋﾟｰ(&U)=32779", "-",
        "書き出し(&E)...=32780", "ﾍﾙﾌﾟ(&H)", "ﾙｰﾙ説明(&R)=32772", "-", "操作説明(作成時)(&M)=32773",
        "操作説明(解答時)(&A)=32774", "-", "ﾊﾞｰｼﾞｮﾝ情報(&V)=57664",
    };
    EXPECT_EQ(seen, expected);
}

// Every key of the window is the accelerator table's, with Ctrl+Y for ﾂｰﾙ → 1つ進む; the menu's
// items have none of their own (1つ進む only names its key): nothing else added or taken away.
TEST_F(ShellTest, AcceleratorsAreTheTable)
{
    QStringList keys;
    // Gathers every shortcut of every action the frame owns, in a menu or not, as text=id; both
    // lists are sorted so action order does not matter while a missing or extra key still fails.
    for (QAction* action : app->frame()->findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString(QKeySequence::PortableText) + QLatin1Char('=') + action->data().toString();
    keys.sort();
    // Some ids take two keys: 57643 answers Ctrl+Z and Alt+Backspace, 32800 Ctrl++ and Ctrl+=,
    // which reads Ctrl+== once its id is appended.
    QStringList expected = {
        "Ctrl+N=57600", "Ctrl+O=57601", "Ctrl+S=57603", "Ctrl+P=57607", "Ctrl+Z=57643", "Alt+Backspace=57643",
        "Ctrl+X=57635", "Shift+Del=57635", "Ctrl+C=57634", "Ctrl+Ins=57634", "Ctrl+V=57637", "Shift+Ins=57637",
        "F6=57680", "Shift+F6=57681", "Ctrl++=32800", "Ctrl+==32800", "Ctrl+-=32801",
        "Ctrl+0=32802", "Ctrl+Y=32790",
    };
    expected.sort();
    EXPECT_EQ(keys, expected);
}

TEST_F(ShellTest, DoNothingKeysChangeNothing)
{
    puzzle.grid[2][3] = 4;
    puzzle.mode = modeSolveMoved;
    puzzle.messageIndex = 2;
    // The paint runs before the snapshot, so any state it settles is in the copy and only the keys
    // could change it afterwards.
    app->view()->viewport()->repaint();
    const PuzzleState before = puzzle;
    const QString caption = app->frame()->windowTitle();
    const QSize scroll = app->view()->scrollSizes();
    // Key clicks reach the window's shortcuts only while it is active, hence the wait.
    app->frame()->activateWindow();
    ASSERT_TRUE(waits::active(app->frame()));

    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Z, Qt::ControlModifier},      {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},      {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Backspace, Qt::AltModifier},  {Qt::Key_Delete, Qt::ShiftModifier},
        {Qt::Key_Insert, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier},
        {Qt::Key_F6, Qt::NoModifier},          {Qt::Key_F6, Qt::ShiftModifier},
    };
    for (auto [key, modifiers] : keys) {
        // An empty caption means the key raised no dialog; what it queued is drained before state,
        // caption and scroll sizes are compared.
        EXPECT_EQ(modalCaption([&] { QTest::keyClick(app->frame(), key, modifiers); }), QString()) << key;
        QApplication::processEvents();
        EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0) << key;
        EXPECT_EQ(app->frame()->windowTitle(), caption);
        EXPECT_EQ(app->view()->scrollSizes(), scroll);
    }
}

TEST_F(ShellTest, CtrlNRenewsTheDocumentButNotThePuzzle)
{
    puzzle.grid[2][3] = 4;
    puzzle.mode = modeSolveFresh;
    puzzle.messageIndex = 1;
    const PuzzleState before = puzzle;
    app->frame()->setWindowTitle(QStringLiteral("changed"));
    app->frame()->activateWindow();
    ASSERT_TRUE(waits::active(app->frame()));

    QTest::keyClick(app->frame(), Qt::Key_N, Qt::ControlModifier);

    EXPECT_EQ(std::memcmp(&before, &puzzle, sizeof puzzle), 0);
    EXPECT_EQ(app->frame()->windowTitle(), QStringLiteral("Kovra - 解答ツール"));
    // 483 wide against the 463 the first paint sets: the renewed document takes the initial
    // update's sizes, not the first paint's fit.
    EXPECT_EQ(app->view()->scrollSizes(), QSize(483, 363));  // the initial-update formulas
}

// Japanese whatever the system locale is (the tests run under an English one): Qt's own texts,
// and the file dialog's types, sizes and dates, which Qt formats in the system locale.
TEST(Locale, JapaneseWhateverTheSystemSays)
{
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    EXPECT_EQ(QLocale::system().language(), QLocale::Japanese);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // Three bytes and a fixed modification time give the size and date columns known texts.
    QFile file(dir.filePath(QStringLiteral("a.blg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.flush();
    const QDateTime stamp(QDate(2023, 12, 17), QTime(10, 0));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog(nullptr, QString(), dir.path());
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex folder = model->index(dir.filePath(QStringLiteral("sub")));
    const QModelIndex blg = model->index(dir.filePath(QStringLiteral("a.blg")));
    // Reads another column of the item's row: in QFileSystemModel 1 is size, 2 type and 3 date
    // modified.
    auto shown = [model](const QModelIndex& item, int column) {
        return model->index(item.row(), column, item.parent()).data().toString().toStdString();
    };
    EXPECT_EQ(shown(folder, 2), "フォルダ");
    EXPECT_EQ(shown(blg, 1), "3 バイト");
    EXPECT_EQ(shown(blg, 3), "2023/12/17 10:00");
}

// What a start shows before it settles: paints of the view, frame sizes after it is shown, and
// whether a scroll bar ever came up.
class StartWatcher : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Counts paints of scroll area viewports only, and frame resizes only once the frame is
        // visible, so the size given before it is shown does not count.
        if (event->type() == QEvent::Paint && object->objectName() == QLatin1String("qt_scrollarea_viewport"))
            ++paints;
        if (event->type() == QEvent::Show && qobject_cast<QScrollBar*>(object))
            scrollBarShown = true;
        if (auto* frame = dynamic_cast<CMainFrame*>(object); frame && frame->isVisible()
            && event->type() == QEvent::Resize)
            sizes.push_back(static_cast<QResizeEvent*>(event)->size());
        // Returning false lets every event reach its target unchanged.
        return false;
    }
    int paints = 0;
    bool scrollBarShown = false;
    std::vector<QSize> sizes;
};

// The frame is shown at the size the first paint fits it to, so that paint is the final
// picture: one paint, no resize, no scroll bars; also with a puzzle named on the command line.
TEST(Start, FirstPaintIsTheFinalPicture)
{
    QTemporaryDir dir;
    const QString wide = dir.filePath(QStringLiteral("15x15.blg"));
    resetPuzzleState();
    puzzle.boardWidth = 15;
    puzzle.boardHeight = 15;
    resetBoard();
    // On a 15 x 15 board the corner clue shows whether a start loaded the file, since the default
    // 9 x 9 board leaves (15, 15) outside.
    puzzle.grid[15][15] = 3;
    {
        // The file is written and closed inside this block, before any start reads it.
        const PuzzleBytes bytes = encodePuzzleFile();
        QFile file(wide);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data), static_cast<qint64>(bytes.size));
    }
    struct Row {
        QString file;
        QSize window;
        bool scrollBars;
        int messageIndex;
    };
    // No file and an absent file both give the 9 x 9 window without scroll bars, the absent one
    // also setting messageIndex 3; the 15 x 15 board gets a larger window and scroll bars.
    const Row rows[] = {
        {QString(), {483, 413}, false, 0},
        {wide, {639, 479}, true, 0},
        {dir.filePath(QStringLiteral("absent.blg")), {483, 413}, false, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        resetPuzzleState();
        StartWatcher watcher;
        // Installed before the app is built, so the start's earliest paints and resizes are seen.
        qApp->installEventFilter(&watcher);
        CKovraApp app;
        QStringList arguments{QStringLiteral("kovra")};
        if (!row.file.isEmpty())
            arguments << row.file;
        ASSERT_TRUE(app.InitInstance(arguments));
        ASSERT_TRUE(waits::exposed(app.frame()));
        // The first paint, then whatever else the start left queued (a second paint or a resize
        // would be a fault).
        ASSERT_TRUE(waits::until([&] { return watcher.paints > 0; }));
        // Processing, sending the posted events and processing again drains what the start queued,
        // so a late second paint or resize is counted.
        QApplication::processEvents();
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        qApp->removeEventFilter(&watcher);

        EXPECT_EQ(watcher.paints, 1);
        EXPECT_TRUE(watcher.sizes.empty()) << watcher.sizes.front().width() << "x" << watcher.sizes.front().height();
        EXPECT_EQ(watcher.scrollBarShown, row.scrollBars);
        EXPECT_EQ(app.frame()->frameGeometry().size(), row.window);
        EXPECT_EQ(puzzle.messageIndex, row.messageIndex);
        EXPECT_EQ(puzzle.initState, 2);
        EXPECT_EQ(puzzle.grid[15][15], row.file == wide ? 3 : cellOutside);
    }
}

TEST(CommandLine, HelpEndsWellAndABadOptionIsAUsageError)
{
    struct Case {
        QStringList arguments;
        int status;
    };
    // --help ends with status 0 and an unknown option with 64; in both InitInstance fails before
    // any frame exists.
    const Case cases[] = {
        {{QStringLiteral("kovra"), QStringLiteral("--help")}, 0},
        {{QStringLiteral("kovra"), QStringLiteral("--no-such-option")}, 64},
    };
    for (const Case& c : cases) {
        CKovraApp app;
        EXPECT_FALSE(app.InitInstance(c.arguments)) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(app.exitStatus(), c.status) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(app.frame(), nullptr);
    }
}

TEST(Application, NamesItsDesktopEntry)
{
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral(KOVRA_APP_ID));
}

TEST(Dialogs, TemplatesInDialogUnits)
{
    struct Row {
        std::function<CTemplateDialog*()> make;
        int id;
        const char* caption;
        int width, height;
        QStringList lines;
    };
    // Each row names a factory, the template id, the caption, the size in dialog units and the
    // label texts, found in order as line1, line2 and so on.
    const Row rows[] = {
        {[] { return new CAboutDlg; }, 100, "ﾊﾞｰｼﾞｮﾝ情報", 99, 55,
         {"簡易 Kovra　Ver 1.0"}},
        {[] { return new CRulesDlg; }, 133, "ルール説明", 178, 71,
         {"・すべての島に橋をかけ、全体をひとつながりにします。", "・数字はその島にかかる橋の本数を表します。",
          "・橋はタテヨコお不幸のみかけることができ、１ヶ所に", "２本までかけることができます。",
          "・橋が交差してはいけません。"}},
        {[] { return new CCreateHelpDlg; }, 134, "操作説明(作成時)", 139, 75,
         {"マウス左クリック：数字をセットします．", "マウス右クリック：数字をクリアします．",
          "「全クリア」　　：全ての丸をクリアします．", "「解答モードへ」：解答モードへ移行します．"}},
        {[] { return new CSolveHelpDlg; }, 135, "操作説明(解答時)", 170, 103,
         {"マウス左クリック：橋をセットします．", "クリックする毎に種類が変わります。",
          "横１→横２→縦１→縦２→（繰り返し）", "マウス右クリック：橋をクリアします．",
          "「一つ戻る」　　：一つ前の手順に戻します．", "「最初に戻る」　：解答モードの初期状態に戻ります．",
          "「自動解答」　　：自動解答を行います．", "「作成モードへ」：作成モードへ移行します．"}},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CTemplateDialog> dialog(row.make());
        SCOPED_TRACE(row.id);
        EXPECT_EQ(dialog->dialogTemplate().id, row.id);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(row.caption));
        const DialogUnits du = DialogUnits::forFont(dialogFont());
        // Dialog units become pixels through the dialog font's base units, so the expected pixel
        // size follows the installed face.
        EXPECT_EQ(dialog->size(), QSize(du.x(row.width), du.y(row.height)));

        // Lines in order, top to bottom, each fully inside the dialog and clear of OK.
        int lastTop = -1;
        std::vector<QRect> texts;
        for (int i = 0; i < row.lines.size(); ++i) {
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("line%1").arg(i + 1));
            ASSERT_NE(label, nullptr) << i;
            EXPECT_EQ(label->text(), row.lines[i]);
            EXPECT_GT(label->y(), lastTop);
            lastTop = label->y();
            const QFontMetrics metrics(label->font());
            // The text's own extent from the label's position, font advance and height, so a line
            // wider than its label fails as clipped.
            texts.push_back({label->pos(), QSize(metrics.horizontalAdvance(label->text()), metrics.height())});
            EXPECT_LE(texts.back().right(), dialog->width()) << label->text().toStdString();
            EXPECT_LE(texts.back().right(), label->geometry().right()) << "clipped: " << label->text().toStdString();
        }
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("IDOK"));
        ASSERT_NE(ok, nullptr);
        for (const QRect& text : texts)
            EXPECT_FALSE(text.intersects(ok->geometry())) << "a line runs under OK";
        EXPECT_TRUE(ok->isDefault());
        EXPECT_GT(ok->geometry().top(), lastTop);
        // A left edge past a third of the width, with right and bottom edges inside the dialog,
        // places OK at the bottom right.
        EXPECT_GT(ok->x(), dialog->width() / 3);  // bottom right
        EXPECT_LE(ok->geometry().right(), dialog->width());
        EXPECT_LE(ok->geometry().bottom(), dialog->height());
    }
}

TEST(Dialogs, BaseUnitsComeFromTheDialogFont)
{
    const DialogUnits du = DialogUnits::forFont(dialogFont());
    // The face answers to its Japanese name under the Japanese locale.
    const QString family = QFontInfo(dialogFont()).family();
    // Either family name passes, as the face may report its English name.
    EXPECT_TRUE(family == QStringLiteral("IPA Pゴシック") || family == QStringLiteral("IPAPGothic"))
        << family.toStdString();
    const QString status = QFontInfo(statusFont()).family();
    EXPECT_TRUE(status == QStringLiteral("IPAゴシック") || status == QStringLiteral("IPAGothic")) << status.toStdString();
    // Bounds rather than exact values, since the base units come from the metrics of whatever face
    // is installed.
    EXPECT_GE(du.baseX, 5);
    EXPECT_LE(du.baseX, 8);
    EXPECT_GE(du.baseY, 11);
    EXPECT_LE(du.baseY, 16);
}

// Asked for a face the machine lacks, Qt has fontconfig sort every face for a stand-in before it
// tries the substitute, once a script: a sixth of the start-up's work. The program names only
// faces that are there, the windows' own where the machine has them.
TEST(Dialogs, FontsNameOnlyFacesTheMachineHas)
{
    const QString dialogFace = dialogFont().family();
    EXPECT_TRUE(QFontDatabase::hasFamily(dialogFace)) << dialogFace.toStdString();
    // Each of the four window face names must come back as a face the font database has.
    for (const char* face : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝"}) {
        const QString name = windowsFace(QString::fromUtf8(face));
        EXPECT_TRUE(QFontDatabase::hasFamily(name)) << face << " gives " << name.toStdString();
    }
    const QString present = QStringLiteral("IPA Pゴシック");
    // Even with a substitution registered, an installed face comes back unchanged; removing the
    // substitution keeps it out of later tests.
    QFont::insertSubstitution(present, QStringLiteral("IPAMincho"));
    EXPECT_EQ(windowsFace(present), present);
    QFont::removeSubstitutions(present);
}

}  // namespace
}  // namespace kovra::ui
