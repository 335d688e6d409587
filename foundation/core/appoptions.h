#pragma once

#include <QString>

// The user's choices in AppDir() + "app.ini". Each call opens the file afresh; nothing is
// cached.

// The value of the key, empty when the file, the section or the key is absent.
QString ReadAppOption(const QString &section, const QString &key);

// Stores the value under the key, creating the file and the section when needed; every other line
// stays as it was. Returns false when the file could not be written.
bool WriteAppOption(const QString &section, const QString &key, const QString &value);
