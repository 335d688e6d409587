#pragma once

#include <QString>
#include <QUrl>

// The maker's contact details of the about window, from the optional file "about.ini" beside the
// programs (section "About"). Nothing is built in: a detail the file does not give stays empty and its
// line is hidden.
struct MakerContacts {
    QString makerLine;        // key "Maker": the line naming the developer and supporter
    QString supportSite;      // key "SupportSite"
    QString salesSite;        // key "SalesSite"
    QString telegramAccount;  // key "Telegram"
    QString phoneNumbers;     // key "Phones"
    QUrl telegramLink;        // key "TelegramLink"
    QUrl salesLink;           // key "SalesLink"
    QUrl representativesLink; // key "RepresentativesLink"
};

inline const QString MakerContactsFile = QStringLiteral("about.ini");

// Reads AppDir() + MakerContactsFile; a missing file gives empty details. Links other than http and
// https addresses are dropped, so a changed file cannot make a click run a program.
[[nodiscard]] MakerContacts ReadMakerContacts();
