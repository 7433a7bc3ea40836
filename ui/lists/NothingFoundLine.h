#pragma once

#include <QLabel>

class QAbstractItemView;

// The line a station list shows when the chosen filters or the search text leave no station in
// it ("Nothing found" in the active language), so an empty list never looks like one that did not
// load. It lies on the list's viewport under the list's top edge and lets clicks through. UI
// thread.
class NothingFoundLine : public QLabel {
public:
    // Made on the view's viewport, which owns it; hidden until shown.
    explicit NothingFoundLine(QAbstractItemView& view);

    void showFor(bool nothingFound);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitViewport();
};
