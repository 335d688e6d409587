/*
 * A double spin box for millimetres. Before the base class validates or parses the text, Persian
 * and Arabic-Indic digits and the listed separators are rewritten to Latin digits and '.'. The C
 * locale makes '.' the only decimal point the base class accepts.
 */
#include "report_designer/MmSpinBox.h"

#include <QWheelEvent>

MmSpinBox::MmSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    setLocale(QLocale::c());
    setLayoutDirection(Qt::LeftToRight);
    setDecimals(2);
    setRange(-2000, 2000);
    setSingleStep(0.5);
    // With keyboard tracking off, valueChanged fires on Enter or when the focus leaves the box,
    // not on every keystroke.
    setKeyboardTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    setAccelerated(true);
}

QString MmSpinBox::normalized(QString text)
{
    for (QChar &c : text) {
        const ushort u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9) // Persian digits
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669) // Arabic-Indic digits
            c = QChar(u'0' + (u - 0x0660));
        else if (u == 0x066B || u == u',' || u == 0x060C) // decimal separators, the Persian comma
            c = QLatin1Char('.');
    }
    return text;
}

QValidator::State MmSpinBox::validate(QString &text, int &pos) const
{
    QString plain = normalized(text);
    const QValidator::State state = QDoubleSpinBox::validate(plain, pos);
    // The rewritten text replaces the user's text only when it is acceptable, so invalid input
    // keeps the characters the user typed.
    if (state != QValidator::Invalid)
        text = plain;
    return state;
}

double MmSpinBox::valueFromText(const QString &text) const
{
    return QDoubleSpinBox::valueFromText(normalized(text));
}

void MmSpinBox::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QDoubleSpinBox::wheelEvent(event);
    else
        event->ignore();
}
