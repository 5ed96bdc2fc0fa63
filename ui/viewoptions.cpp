/*
 * Stores the two display switches as booleans in the user's settings store, under fixed
 * organisation and application names. Each read or write opens its own QSettings.
 */
#include "ui/viewoptions.h"

#include <QSettings>

namespace kovra::ui {

namespace {

// The program's own settings file, whatever names the application carries.
const QString organisation = QStringLiteral("kovra");
const QString application = QStringLiteral("kovra");

// A key that was never written yields `otherwise`, so mistakes start hidden and the solved sign
// starts shown.
bool read(const QString& key, bool otherwise)
{
    QSettings settings(QSettings::UserScope, organisation, application);
    return settings.value(key, otherwise).toBool();
}

void write(const QString& key, bool on)
{
    QSettings settings(QSettings::UserScope, organisation, application);
    settings.setValue(key, on);
}

}  // namespace

bool showMistakes() { return read(QStringLiteral("view/showMistakes"), false); }
void setShowMistakes(bool on) { write(QStringLiteral("view/showMistakes"), on); }
bool announceSolved() { return read(QStringLiteral("view/announceSolved"), true); }
void setAnnounceSolved(bool on) { write(QStringLiteral("view/announceSolved"), on); }

}  // namespace kovra::ui
