#include "foundation/ui/persianui.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

namespace
{
// Enter (or the keypad's Enter) on a focused push button presses that button, in every window: buttons
// that are not their dialog's default would otherwise let the key pass.
class EnterPressesFocusedButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) || key->isAutoRepeat())
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};
} // namespace

QFont TahomaFont(qreal pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans Arabic UI"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(pointSize);
    return font;
}

void PreparePersianApplication(QApplication &app, qreal pointSize)
{
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    QLocale::setDefault(persian);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    auto *translator = new QTranslator(&app);
    if (translator->load(persian, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    QApplication::setFont(TahomaFont(pointSize));
    const QString filterName = QStringLiteral("enterPressesFocusedButton");
    if (!app.findChild<QObject *>(filterName, Qt::FindDirectChildrenOnly)) {
        auto *filter = new EnterPressesFocusedButton(&app);
        filter->setObjectName(filterName);
        app.installEventFilter(filter);
    }
}
