#pragma once

// Pictures of finished windows for a look at them, with the checks that a picture cannot show by
// itself. Header only; the suite defines DARVAK_SCREENS_DIR, the folder the pictures go to.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QString>
#include <QTest>
#include <QWidget>

// Saves `window` (shown) as DARVAK_SCREENS_DIR/fileName once every visible control lies inside it and
// every label and button is wide enough for its whole text. Returns what is wrong, empty when nothing.
inline QString SaveWindowScreen(QWidget *window, const QString &fileName)
{
    if (!QTest::qWaitForWindowExposed(window))
        return QStringLiteral("the window is not shown");
    // A text set while the window was shown (an id) is laid out at the next pass of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList problems;
    const QRect inside = window->rect();
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (!child->isVisible() || child->isWindow())
            continue;
        const QRect place(child->mapTo(window, QPoint(0, 0)), child->size());
        if (!inside.contains(place))
            problems << QStringLiteral("outside: ") + child->objectName() + u' ' + child->metaObject()->className();
        if (auto *label = qobject_cast<QLabel *>(child); label && !label->wordWrap() && label->pixmap().isNull())
            if (label->width() < label->sizeHint().width())
                problems << QStringLiteral("cut: ") + label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(child))
            if (button->width() < button->sizeHint().width())
                problems << QStringLiteral("cut: ") + button->text();
    }
    QDir().mkpath(QStringLiteral(DARVAK_SCREENS_DIR));
    if (!window->grab().save(QStringLiteral(DARVAK_SCREENS_DIR) + u'/' + fileName))
        problems << QStringLiteral("cannot save ") + fileName;
    return problems.join(u'\n');
}
