#include "ui/app/kovraapp.h"
#include "ui/system/texts.h"

#include "running_app.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The offscreen platform cannot raise windows or pass size hints; that is expected here.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    qt_message_output(type, context, message);
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietHandler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whatever the program and Qt remember (the 表示 choices, dialog headers) stays out of the
    // user's own settings.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    kovra::ui::useJapaneseLocale();
    QApplication application(argc, argv);
    kovra::ui::testSettingsPath() = settings.path();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    kovra::ui::setUpApplication(application);
    kovra::ui::installJapaneseTexts(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
