/*
 * Filters the drag and drop events of a list's viewport and picks the station files out of the
 * dragged addresses. The same selection decides whether a drag is accepted and what a drop
 * imports.
 */
#include "ui/dialogs/StationFileDrop.h"

#include "ui/dialogs/StationFileImport.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// Keeps the order of the drag and leaves out web addresses and other files, so a mixed drag still
// yields its station files.
QStringList stationFilesOf(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && StationFileImport::isStationFile(url.toLocalFile())) {
            files << url.toLocalFile();
        }
    }
    return files;
}

}  // namespace

// The list becomes the parent, so the filter is destroyed with it and a queued import is then
// dropped.
StationFileDrop::StationFileDrop(QAbstractItemView& list,
                                 std::function<void(const QStringList&)> importFiles)
    : QObject(&list), importFiles_(std::move(importFiles)) {
    // Item views get their drags on the viewport, not on the view itself.
    list.viewport()->setAcceptDrops(true);
    list.viewport()->installEventFilter(this);
}

bool StationFileDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!stationFilesOf(drag->mimeData()).isEmpty()) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            // Handled either way, so the view's own drag handling cannot change the answer.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = stationFilesOf(drop->mimeData());
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            if (!files.isEmpty()) {
                // After the drop has been answered: the drag's source waits for that answer.
                QMetaObject::invokeMethod(
                    this, [this, files] { importFiles_(files); }, Qt::QueuedConnection);
            }
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}
