#pragma once
// Answers the modal dialog a window puts up next: act runs on it once the
// dialog's own event loop is running.

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

template <class Dialog> void whenShown(std::function<void(Dialog&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}
