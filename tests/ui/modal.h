// Driving modal dialogs from a test: work scheduled to run once the dialog is up.
#pragma once

#include "waits.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kovra::ui::modal {

// Runs `handle` on the next modal widget to appear other than `notThis` (polling, so nested
// dialogs work too), once it is active and has the keyboard focus: a dialog is modal as soon as
// it shows, but the window system activates it by an event of its own, later on a busy machine.
// After waits::generousMs without the focus `handle` runs all the same, and the case's checks
// of the focus fail. A dialog built on the stack after `notThis` is gone may take its address,
// so only a living `notThis` is skipped.
inline void onNextModal(std::function<void(QWidget*)> handle, QWidget* skipped = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, handle = std::move(handle), notThis = QPointer<QWidget>(skipped),
                                               seen = QPointer<QWidget>(), since = QElapsedTimer()]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == notThis)
            return;
        if (modal != seen) {
            seen = modal;
            since.start();
        }
        // (A dialog with nothing to take the focus only becomes active.)
        const bool ready = waits::hasFocusIn(modal) || (modal->isActiveWindow() && !modal->focusWidget());
        if (!ready && since.elapsed() < waits::generousMs)
            return;
        timer->stop();
        timer->deleteLater();
        handle(modal);
    });
    timer->start();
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
