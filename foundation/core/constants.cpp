/*
 * Supplies the passphrase for the configuration password envelope. When the key file lies in
 * AppDir(), the passphrase is that file's content; otherwise it is a passphrase built once from a
 * fixed formula and kept in a function-local static.
 */
#include "foundation/core/constants.h"

#include <QFile>

#include "foundation/core/appdir.h"
#include "foundation/core/errors.h"

namespace
{

constexpr int kPassphraseLength = 8158;
constexpr int kTabPosition = 5003;

// Printable ASCII from a fixed walk over the 95 printable characters, one TAB in between.
QString makeBuiltInPassphrase()
{
    QString text(kPassphraseLength, Qt::Uninitialized);
    // Each character is 0x20 plus a value modulo 95, so every one falls within printable ASCII;
    // the TAB then overwrites one of them.
    for (int i = 0; i < kPassphraseLength; ++i)
        text[i] = QChar(char16_t(0x20 + (59 * i + 3 * (i / 95) + 17) % 95));
    text[kTabPosition] = QChar(u'\t');
    return text;
}

QByteArray withoutFinalLineBreak(QByteArray bytes)
{
    if (bytes.endsWith("\r\n"))
        bytes.chop(2);
    else if (bytes.endsWith('\n'))
        bytes.chop(1);
    return bytes;
}

} // namespace

QString BuiltInConfigPassphrase()
{
    static const QString passphrase = makeBuiltInPassphrase();
    return passphrase;
}

QString ConfigPassphrase()
{
    QFile keyFile(AppDir() + QString::fromUtf16(kConfigKeyFileName));
    if (!keyFile.exists())
        return BuiltInConfigPassphrase();
    if (!keyFile.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("فایل کلید پیکربندی (dbconfig.key) خوانده نشد."));
    return QString::fromLatin1(withoutFinalLineBreak(keyFile.readAll()));
}
