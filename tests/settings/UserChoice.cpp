/*
 * Selects a row through the popup's own view, so the choice takes the path of a real key press.
 */
#include "tests/settings/UserChoice.h"

#include "settings/ChoiceBox.h"

#include <QAbstractItemView>
#include <QTest>

void chooseFromList(ChoiceBox* box, int row) {
    box->showPopup();
    QAbstractItemView* list = box->view();
    list->setCurrentIndex(box->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
}
