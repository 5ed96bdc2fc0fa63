// Driving modal dialogs from a test: work scheduled to run once the dialog is up.
#pragma once

#include "waits.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kovra::ui::modal {

// Runs `handle` on the next modal widget to appear other than `notThis` (polling, so nested
// dialogs work too). A dialog built on the stack after `notThis` is gone may take its address,
// so only a living `notThis` is skipped.
inline void onNextModal(std::function<void(QWidget*)> handle, QWidget* skipped = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, handle = std::move(handle), notThis = QPointer<QWidget>(skipped)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == notThis)
            return;
        timer->stop();
        timer->deleteLater();
        handle(modal);
    });
    timer->start();
}

// onNextModal for a case that reads or uses the keyboard focus: `handle` runs once the dialog is
// active and the focus is inside it. A dialog is modal as soon as it shows, but the window system
// activates it by an event of its own, later on a busy machine. Should the focus not come within
// waits::generousMs, `handle` runs all the same and its checks of the focus fail.
inline void onNextFocusedModal(std::function<void(QWidget*)> handle, QWidget* skipped = nullptr)
{
    onNextModal([handle = std::move(handle)](QWidget* modal) {
        waits::until([modal] { return waits::hasFocusIn(modal); });
        handle(modal);
    }, skipped);
}

// Runs `action`, closing the first modal dialog it opens; returns its caption, or "" if none came.
template <typename F>
QString modalCaption(F action)
{
    QString caption;
    QTimer timer;  // scoped: never fires after the action has returned
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && caption.isEmpty()) {
            caption = modal->windowTitle();
            modal->close();
        }
    });
    timer.start();
    action();
    return caption;
}

// Runs `action`, closing any message box it opens; returns the box's text, or "" if none came.
template <typename F>
QString catchMessageBox(QWidget* owner, F action)
{
    QString text;
    bool done = false;
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        if (done)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box != owner) {
            text = box->text();
            box->accept();
        }
    });
    timer->start();
    action();
    done = true;
    timer->stop();
    delete timer;
    return text;
}

}  // namespace kovra::ui::modal
