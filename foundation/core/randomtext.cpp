/*
 * Builds random passwords: each character is an independent uniform draw from the system
 * generator. A count of zero or less gives empty text.
 */
#include "foundation/core/randomtext.h"

#include <QRandomGenerator>

QString RandomText(int count)
{
    static const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString text;
    text.reserve(qMax(count, 0));
    for (int i = 0; i < count; ++i)
        text += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return text;
}
