// Dropping a puzzle file on the window: the file manager's way to the read command.
#include "ui/kovraview.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace kovra::ui {

QString droppedPuzzleFile(const QMimeData* data)
{
    // One file only: of several dropped together, none has a better claim than the others.
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    // The desktop's file type matches *.blg in any case; so does this.
    if (QFileInfo(path).suffix().compare(QLatin1String("blg"), Qt::CaseInsensitive) != 0)
        return {};
    return path;
}

void CKovraView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedPuzzleFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CKovraView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!droppedPuzzleFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CKovraView::dropEvent(QDropEvent* event)
{
    const QString path = droppedPuzzleFile(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    readProblem(path);
}

}  // namespace kovra::ui
