/*
 * Holds the view options in one file-local value. setViewOptions replaces it and writes every
 * field to the settings group "view", and loadViewOptions reads them back. The single-aid setters
 * go through setViewOptions too, so a switch is remembered.
 */
#include "ui/window/viewoptions.h"

#include <QSettings>

#include <algorithm>

namespace kovra::ui {

namespace {

ViewOptions current;

QSettings settings()
{
    // Uses the same names each time, so writes and reads reach the same store.
    return QSettings(QStringLiteral("kovra"), QStringLiteral("kovra"));
}

}  // namespace

const ViewOptions& viewOptions()
{
    return current;
}

void setViewOptions(const ViewOptions& options)
{
    current = options;
    QSettings store = settings();
    store.beginGroup(QStringLiteral("view"));
    store.setValue(QStringLiteral("zoom"), current.zoomPercent);
    store.setValue(QStringLiteral("fitToWindow"), current.fitToWindow);
    store.setValue(QStringLiteral("showMistakes"), current.showMistakes);
    store.setValue(QStringLiteral("announceSolved"), current.announceSolved);
}

void loadViewOptions()
{
    QSettings store = settings();
    store.beginGroup(QStringLiteral("view"));
    ViewOptions options;
    const int zoom = store.value(QStringLiteral("zoom"), options.zoomPercent).toInt();
    // A stored zoom must equal one of zoomSteps; 175, say, leaves the default 100.
    if (std::find(zoomSteps.begin(), zoomSteps.end(), zoom) != zoomSteps.end())
        options.zoomPercent = zoom;
    options.fitToWindow = store.value(QStringLiteral("fitToWindow"), options.fitToWindow).toBool();
    options.showMistakes = store.value(QStringLiteral("showMistakes"), options.showMistakes).toBool();
    options.announceSolved = store.value(QStringLiteral("announceSolved"), options.announceSolved).toBool();
    current = options;
}

int nextZoomStep(int percent, int direction)
{
    // Any direction not above zero steps down. From 175, up gives 200 and down gives 150; at 400
    // and 100 it stays put.
    if (direction > 0) {
        for (int step : zoomSteps)
            if (step > percent)
                return step;
        return zoomSteps.back();
    }
    for (auto it = zoomSteps.rbegin(); it != zoomSteps.rend(); ++it)
        if (*it < percent)
            return *it;
    return zoomSteps.front();
}

void setShowMistakes(bool on)
{
    ViewOptions options = viewOptions();
    options.showMistakes = on;
    setViewOptions(options);
}

void setAnnounceSolved(bool on)
{
    ViewOptions options = viewOptions();
    options.announceSolved = on;
    setViewOptions(options);
}

}  // namespace kovra::ui
