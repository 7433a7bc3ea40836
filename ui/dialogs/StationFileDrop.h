#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

#include <QAbstractItemView>

// Lets station-list files (M3U, M3U8, PLS, XSPF) be dropped onto a list: a drag that carries at
// least one such local file is accepted, and the drop hands them, in order, to
// `importFiles`. Anything else dragged there is refused, so the pointer says so. UI thread only.
class StationFileDrop : public QObject {
    Q_OBJECT
public:
    StationFileDrop(QAbstractItemView& list,
                    std::function<void(const QStringList& paths)> importFiles);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QStringList&)> importFiles_;
};
