// The main window: menu bar, accelerators, icon and caption; no toolbar, no status bar.
#pragma once

#include "ui/window/commands.h"

#include <QMainWindow>
#include <QMargins>

#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace kovra::ui {

class CKovraView;

class CMainFrame : public QMainWindow, public CCmdTarget {
public:
    explicit CMainFrame(const CommandRouter& router);
    bool handlesCommand(int) const override { return false; }
    void onCommand(int) override {}

    // Sets the caption from the document title and the window title.
    void updateCaption(const QString& documentTitle);
    // Resizes the outer frame (decorations included where a window manager adds them) in place.
    // A maximised frame is restored first: the size is that of the restored frame.
    void setOuterSize(int width, int height);
    // The action carrying a command id, for tests and for the view's own use.
    QAction* action(int id) const;
    // The ﾂｰﾙ drop-down, whose items are enabled as it opens.
    QMenu* toolsMenu() const { return m_tools; }
    // Asked before the window closes (Exit, the close box, the window manager's close key);
    // false keeps it open.
    void setCloseQuery(std::function<bool()> query) { m_closeQuery = std::move(query); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addCommand(QMenu* menu, const char* caption, int id);
    void addAccelerator(int id, const QKeySequence& keys);

    const CommandRouter& m_router;
    QMenu* m_tools = nullptr;
    std::function<bool()> m_closeQuery;
    std::optional<QMargins> m_restoredFrame;  // the decorations last seen on the frame when not maximised
};

}  // namespace kovra::ui
