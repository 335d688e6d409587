#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

// A small INI reader: "[name]" opens a section, "key=value" belongs to the last section opened,
// lines starting with ";" are comments. Section and key names match without regard to case, blanks
// around names and values are dropped, the first of duplicate keys wins. The file is read as UTF-8.
class IniFile
{
public:
    // Reads the whole file; a missing or unreadable file reads as an empty one.
    static IniFile load(const QString &path);
    static IniFile fromText(const QByteArray &content);

    bool exists() const { return m_exists; }

    // The value, or nothing when the section or the key is absent ("key=" is present and empty).
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue) const;

private:
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    QList<Entry> m_entries;
    bool m_exists = false;
};

// Sets one key and keeps every other byte of the file as it was; creates the file and the section
// when needed. The file is replaced atomically (a temporary file in the same folder, then a rename).
// Line breaks in the key or the value become blanks, so one call always writes one line.
// Returns false when the file could not be written.
bool WriteIniValue(const QString &path, const QString &section, const QString &key, const QString &value);

// The text of the file after setting the key (what WriteIniValue writes).
QByteArray SetIniValue(const QByteArray &content, const QString &section, const QString &key, const QString &value);
