#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include <QEvent>
#include <QObject>

// Installed on the application: prints "shown" when the first window of class Window is first painted.
// Without a next step it ends the process at once (the bench measures up to that moment only);
// otherwise it runs `next` and leaves the process to it.
template <typename Window> class ReportFirstPaint : public QObject
{
public:
    explicit ReportFirstPaint(std::function<void()> next = {}) : m_next(std::move(next)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_reported && event->type() == QEvent::Paint && qobject_cast<Window *>(watched)) {
            m_reported = true;
            std::puts("shown");
            std::fflush(stdout);
            if (!m_next)
                std::_Exit(0);
            m_next();
        }
        return false;
    }

private:
    std::function<void()> m_next;
    bool m_reported = false;
};
