#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

// A part of a window (a control, a region, a timer) as a user's tools find it: by its object
// name, the first of that name and kind below `window`. A missing part fails the test.
template <typename T>
T* part(const QObject& window, const char* name) {
    for (QObject* found : window.findChildren<QObject*>(QString::fromLatin1(name))) {
        if (auto* typed = dynamic_cast<T*>(found)) {
            return typed;
        }
    }
    ADD_FAILURE() << "no part named " << name << " in " << window.objectName().toStdString();
    return nullptr;
}
