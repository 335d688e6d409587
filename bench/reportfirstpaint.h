#pragma once

#include <cstdio>
#include <cstdlib>

#include <QEvent>
#include <QObject>

// Installed on the application: prints "shown" when the first window of class Window is first painted,
// and ends the process at once (the bench measures up to that moment only).
template <typename Window> class ReportFirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<Window *>(watched)) {
            std::puts("shown");
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};
