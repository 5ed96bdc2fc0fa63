#include "ui/window/mainframe.h"

#include "ui/system/focusreturn.h"
#include "ui/system/wmframe.h"
#include "ui/window/commands.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QWindow>

namespace kovra::ui {

namespace {
const char* const frameTitle = "解答ツール";
}

CMainFrame::CMainFrame(const CommandRouter& router) : m_router(router)
{
    setWindowIcon(QIcon(QStringLiteral(":/kovra/kovra.png")));
    new FocusReturn(this);

    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    addCommand(file, "問題を読み込む(&R)", ID_FILE_OPEN);
    addCommand(file, "問題を保存する(&W)", ID_FILE_SAVE_AS);
    file->addSeparator();
    addCommand(file, "印刷(&P)", ID_FILE_PRINT);
    addCommand(file, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)", ID_FILE_PRINT_PREVIEW);
    addCommand(file, "ﾌﾟﾘﾝﾀの設定(&R)...", ID_FILE_PRINT_SETUP);
    file->addSeparator();
    addCommand(file, "終了(&X)", ID_APP_EXIT);
    // A top-level command of its own, not a drop-down.
    addCommand(nullptr, "ｻｲｽﾞ変更(&S)", ID_SIZE_CHANGE);
    QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
    view->setObjectName(QStringLiteral("viewMenu"));
    addCommand(view, "拡大(&I)", ID_VIEW_ZOOM_IN);
    addCommand(view, "縮小(&O)", ID_VIEW_ZOOM_OUT);
    addCommand(view, "100%(&0)", ID_VIEW_ZOOM_RESET);
    addCommand(view, "窓に合わせる(&F)", ID_VIEW_FIT_WINDOW)->setCheckable(true);
    view->addSeparator();
    addCommand(view, "誤りを表示(&M)", ID_VIEW_SHOW_MISTAKES)->setCheckable(true);
    addCommand(view, "完成を知らせる(&S)", ID_VIEW_ANNOUNCE_SOLVED)->setCheckable(true);
    m_tools = bar->addMenu(QStringLiteral("ﾂｰﾙ(&T)"));
    m_tools->setObjectName(QStringLiteral("toolsMenu"));
    addCommand(m_tools, "新しい問題(&N)...", ID_TOOLS_NEW_PUZZLE);
    addCommand(m_tools, "解を調べる(&C)", ID_TOOLS_CHECK);
    addCommand(m_tools, "ヒント(&H)", ID_TOOLS_HINT);
    addCommand(m_tools, "1つ進む(&Y)\tCtrl+Y", ID_TOOLS_REDO);
    m_tools->addSeparator();
    addCommand(m_tools, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞから読み込む(&V)", ID_TOOLS_PASTE);
    addCommand(m_tools, "URLをｺﾋﾟｰ(&U)", ID_TOOLS_COPY_URL);
    m_tools->addSeparator();
    addCommand(m_tools, "書き出し(&E)...", ID_TOOLS_EXPORT);
    QMenu* help = bar->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    addCommand(help, "ﾙｰﾙ説明(&R)", ID_HELP_RULES);
    help->addSeparator();
    addCommand(help, "操作説明(作成時)(&M)", ID_HELP_CREATE);
    addCommand(help, "操作説明(解答時)(&A)", ID_HELP_SOLVE);
    help->addSeparator();
    addCommand(help, "ﾊﾞｰｼﾞｮﾝ情報(&V)", ID_APP_ABOUT);

    addAccelerator(ID_FILE_NEW, QKeySequence(Qt::CTRL | Qt::Key_N));
    addAccelerator(ID_FILE_OPEN, QKeySequence(Qt::CTRL | Qt::Key_O));
    addAccelerator(ID_FILE_SAVE, QKeySequence(Qt::CTRL | Qt::Key_S));
    addAccelerator(ID_FILE_PRINT, QKeySequence(Qt::CTRL | Qt::Key_P));
    addAccelerator(ID_EDIT_UNDO, QKeySequence(Qt::CTRL | Qt::Key_Z));
    addAccelerator(ID_EDIT_UNDO, QKeySequence(Qt::ALT | Qt::Key_Backspace));
    addAccelerator(ID_EDIT_CUT, QKeySequence(Qt::CTRL | Qt::Key_X));
    addAccelerator(ID_EDIT_CUT, QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    addAccelerator(ID_EDIT_COPY, QKeySequence(Qt::CTRL | Qt::Key_C));
    addAccelerator(ID_EDIT_COPY, QKeySequence(Qt::CTRL | Qt::Key_Insert));
    addAccelerator(ID_EDIT_PASTE, QKeySequence(Qt::CTRL | Qt::Key_V));
    addAccelerator(ID_EDIT_PASTE, QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    // Ctrl++ as keyboards type it: with the plus key, or with the key under it, shifted (which
    // Qt matches to Ctrl++ itself: a third accelerator for it would make the key ambiguous) or not.
    addAccelerator(ID_VIEW_ZOOM_IN, QKeySequence(Qt::CTRL | Qt::Key_Plus));
    addAccelerator(ID_VIEW_ZOOM_IN, QKeySequence(Qt::CTRL | Qt::Key_Equal));
    addAccelerator(ID_VIEW_ZOOM_OUT, QKeySequence(Qt::CTRL | Qt::Key_Minus));
    addAccelerator(ID_VIEW_ZOOM_RESET, QKeySequence(Qt::CTRL | Qt::Key_0));
    addAccelerator(ID_NEXT_PANE, QKeySequence(Qt::Key_F6));
    addAccelerator(ID_PREV_PANE, QKeySequence(Qt::SHIFT | Qt::Key_F6));
    addAccelerator(ID_TOOLS_REDO, QKeySequence(Qt::CTRL | Qt::Key_Y));
}

QAction* CMainFrame::addCommand(QMenu* menu, const char* caption, int id)
{
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setData(id);
    action->setObjectName(QStringLiteral("menu%1").arg(id));
    connect(action, &QAction::triggered, this, [this, id] { m_router.route(id); });
    if (menu)
        menu->addAction(action);
    else
        menuBar()->addAction(action);
    return action;
}

void CMainFrame::addAccelerator(int id, const QKeySequence& keys)
{
    // Accelerators live on the frame, apart from the menu items, so the items show no key text.
    auto* action = new QAction(this);
    action->setData(id);
    action->setObjectName(QStringLiteral("accel%1_%2").arg(id).arg(keys.toString(QKeySequence::PortableText)));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, id] { m_router.route(id); });
    addAction(action);
}

QAction* CMainFrame::action(int id) const
{
    return findChild<QAction*>(QStringLiteral("menu%1").arg(id));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_closeQuery && !m_closeQuery())
        event->ignore();
    else
        event->accept();
}

void CMainFrame::updateCaption(const QString& documentTitle)
{
    setWindowTitle(documentTitle + QStringLiteral(" - ") + QString::fromUtf8(frameTitle));
}

void CMainFrame::setOuterSize(int width, int height)
{
    // Where a window manager adds decorations, the frame is larger than the widget. A maximised
    // frame may have none (or thinner ones) until it is restored, and the window manager restores
    // it only later: the restored frame's decorations are the ones last seen before maximising.
    const bool maximised = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    // Before the first show Qt knows no frame yet: the window manager is asked for the one it
    // will add, so the window maps at its final size instead of shrinking a moment later.
    std::optional<QMargins> expected;
    if (!isVisible() && windowHandle())
        expected = expectedFrameMargins(windowHandle());
    const QMargins now = expected ? *expected : windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (!maximised || !m_restoredFrame)
        m_restoredFrame = now;
    if (maximised)
        showNormal();
    const QMargins frame = *m_restoredFrame;
    resize(width - frame.left() - frame.right(), height - frame.top() - frame.bottom());
}

}  // namespace kovra::ui
