// Gives the keyboard back when one of the program's dialogs closes.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace kovra::ui {

// Without a window manager nobody hands the keyboard on when a focused dialog closes: the X
// server gives it to the screen's root window, and the main window's keys do nothing until a
// click. Watching every top-level window of the program, this hands it to the dialog still open
// below (a nested one's owner) or else to the main window, as a window manager would. Under a
// window manager that is the window it focuses anyway.
class FocusReturn : public QObject {
public:
    explicit FocusReturn(QWidget* home);
    ~FocusReturn() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handBack(QPointer<QWidget> owner);

    QWidget* m_home;
    QPointer<QWidget> m_lastActive;
};

}  // namespace kovra::ui
