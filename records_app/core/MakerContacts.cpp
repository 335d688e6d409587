/*
 * Reads the about window's maker details from an optional ini file beside the programs, trimming
 * every value. A link is kept only when it is a strictly parsed http or https address that has a
 * host.
 */
#include "records_app/core/MakerContacts.h"

#include <QFileInfo>

#include "foundation/core/appdir.h"
#include "foundation/core/inifile.h"

namespace
{
QUrl WebLink(const QString &text)
{
    // StrictMode rejects malformed text. An empty or relative text has no host and is dropped as
    // well.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}
} // namespace

MakerContacts ReadMakerContacts()
{
    const QString path = AppDir() + MakerContactsFile;
    if (!QFileInfo::exists(path))
        return {};
    const IniFile ini = IniFile::load(path);
    const auto text = [&ini](const char *key) {
        return ini.value(QStringLiteral("About"), QString::fromLatin1(key), QString()).trimmed();
    };
    MakerContacts contacts;
    contacts.makerLine = text("Maker");
    contacts.supportSite = text("SupportSite");
    contacts.salesSite = text("SalesSite");
    contacts.telegramAccount = text("Telegram");
    contacts.phoneNumbers = text("Phones");
    contacts.telegramLink = WebLink(text("TelegramLink"));
    contacts.salesLink = WebLink(text("SalesLink"));
    contacts.representativesLink = WebLink(text("RepresentativesLink"));
    return contacts;
}
