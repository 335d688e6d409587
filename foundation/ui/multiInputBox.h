#pragma once

#include <QChar>
#include <QString>

class QWidget;

// A small right-to-left box that asks for one line of text.
class TMultiInputBox
{
public:
    // Shows the box modally over `AOwner` with the caption `ATitle` and the prompt `AText`; the edit box
    // starts with `Value`. Returns true when the user confirmed, and then `Value` holds the text typed;
    // returns false when cancelled, and then `Value` is unchanged. `passwordChar` masks the typed
    // characters unless it is the character 0.
    static bool TextInputBox(QWidget *AOwner, const QString &ATitle, const QString &AText, QString &Value,
                             QChar passwordChar);
};
