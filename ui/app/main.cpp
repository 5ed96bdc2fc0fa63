#include "ui/app/commandline.h"
#include "ui/app/kovraapp.h"
#include "ui/dialogs/version.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // Answered before any window system is touched, so it works without a display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            errno = 0;
            std::printf("kovra %s\n", kovra::ui::version::productVersion);
            return kovra::ui::standardOutputWritten() ? kovra::ui::exportDone : kovra::ui::exportCannotWrite;
        }

    // An export draws off screen and the help only prints: neither needs a display.
    if (kovra::ui::windowlessCommandLine(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        kovra::ui::quietWindowlessMessages();
    }

    kovra::ui::useJapaneseLocale();
    QApplication application(argc, argv);
    kovra::ui::setUpApplication(application);
    kovra::ui::CKovraApp app;
    if (!app.InitInstance(QApplication::arguments()))
        return app.exitStatus();
    return QApplication::exec();
}
