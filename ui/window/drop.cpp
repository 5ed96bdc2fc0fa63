// Dropping a file on the window: the file manager's way to the read command, and to import for
// the formats puzzles are shared in.
#include "ui/window/kovraview.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace kovra::ui {

namespace {

bool isPuzzleFile(const QString& path)
{
    // The desktop's file type matches *.blg in any case; so does this.
    return QFileInfo(path).suffix().compare(QLatin1String("blg"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString droppedPuzzleFile(const QMimeData* data)
{
    // One file only: of several dropped together, none has a better claim than the others.
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    // A missing *.blg still goes to the read command, which says it cannot read it; anything else
    // must be a file to be offered to import.
    if (!isPuzzleFile(path) && !QFileInfo(path).isFile())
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
    // The drag is answered as this returns; what may ask or warn (a box with its own loop) comes
    // after, or the file manager's drag would wait for the box to close.
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            if (!isPuzzleFile(path)) {
                if (m_tools)
                    m_tools->openImportedFile(path);
            } else if (SaveModified()) {
                readProblem(path);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace kovra::ui
