#include "ui/system/focusreturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kovra::ui {

FocusReturn::FocusReturn(QWidget* home) : QObject(home), m_home(home)
{
    qApp->installEventFilter(this);
}

FocusReturn::~FocusReturn() { qApp->removeEventFilter(this); }

bool FocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type kind = event->type();
    if ((kind != QEvent::Hide && kind != QEvent::WindowActivate) || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow())
        return false;
    // By the time a window hears it is hidden it is no longer the active one: remember who was.
    if (kind == QEvent::WindowActivate) {
        m_lastActive = window;
        return false;
    }
    // Menus and tooltips never take the keyboard.
    const Qt::WindowType type = window->windowType();
    if (window == m_home || window != m_lastActive || (type != Qt::Dialog && type != Qt::Sheet && type != Qt::Window))
        return false;
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // Later, once the closing dialog has left the modal stack (or the next one has come up).
    QTimer::singleShot(0, this, [this, owner = QPointer<QWidget>(owner)] { handBack(owner); });
    return false;
}

void FocusReturn::handBack(QPointer<QWidget> owner)
{
    // A dialog that came up meanwhile (the save dialog after the close question's 保存) is the
    // modal one and keeps the keyboard.
    QWidget* next = QApplication::activeModalWidget();
    if (!next)
        next = owner && owner->isVisible() ? owner.data() : m_home;
    if (next->isVisible())
        next->activateWindow();
}

}  // namespace kovra::ui
