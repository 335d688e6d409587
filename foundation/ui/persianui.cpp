/*
 * Sets the whole application to Persian: locale, right-to-left direction, Qt's own Persian texts,
 * the programs' font and the Enter-on-button filter.
 */
#include "foundation/ui/persianui.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "foundation/ui/windowsetup.h"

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
    // If no Persian qtbase translation is found in Qt's translations folder, nothing is installed
    // and Qt's standard texts stay untranslated. The translator is parented to app and freed with
    // it.
    if (translator->load(persian, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    QApplication::setFont(TahomaFont(pointSize));
    InstallEnterPressesFocusedButton();
}
