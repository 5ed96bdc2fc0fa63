// The program as started from the command line: window shown, first paint done.
#pragma once

#include "board/board.h"
#include "ui/app/kovraapp.h"
#include "ui/window/kovraview.h"
#include "ui/window/mainframe.h"
#include "waits.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace kovra::ui {

// Where the program's settings go during the tests, never the user's own: a folder of the run,
// set by main() and set back by a test that moves them elsewhere for a while.
inline QString& testSettingsPath()
{
    static QString path;
    return path;
}

class RunningApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPuzzleState();
        start({QStringLiteral("kovra")});
    }
    void TearDown() override { app.reset(); }

    void start(const QStringList& arguments)
    {
        app = std::make_unique<CKovraApp>();
        ASSERT_TRUE(app->InitInstance(arguments));
        ASSERT_TRUE(waits::exposed(app->frame()));
        paint();
        QApplication::processEvents();  // whatever the start left queued
        paint();
    }
    void paint() { app->view()->viewport()->repaint(); }

    std::unique_ptr<CKovraApp> app;
};

}  // namespace kovra::ui
