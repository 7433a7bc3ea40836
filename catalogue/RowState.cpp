/*
 * Nulls the kept pointers that equal a row, without dereferencing it.
 */
#include "catalogue/RowState.h"

#include <initializer_list>

void RowState::forget(const TMainItem* row) {
    for (TMainItem** kept : {&selected, &played, &lastChannel}) {
        if (*kept == row) {
            *kept = nullptr;
        }
    }
}
