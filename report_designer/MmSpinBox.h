#pragma once

#include <QDoubleSpinBox>

// A length in millimetres with two decimals. Takes Latin or Persian digits and ".", "," or "٫" as the
// decimal point, whatever the program's locale; shows Latin digits. The mouse wheel changes it only
// while it has the focus, so scrolling the panel changes nothing.
class MmSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit MmSpinBox(QWidget *parent = nullptr);

    // The typed text with Persian and Arabic digits and decimal points in Latin form.
    static QString normalized(QString text);

    QValidator::State validate(QString &text, int &pos) const override;
    double valueFromText(const QString &text) const override;

protected:
    void wheelEvent(QWheelEvent *event) override;
};
