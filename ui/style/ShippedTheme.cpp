/*
 * Loads the shipped book, then creates the manager from it; load errors leave the constructor as
 * exceptions.
 */
#include "ui/style/ShippedTheme.h"

ShippedTheme::ShippedTheme() : book_(StyleBook::shipped()) {
    manager_.create(book_);
}
