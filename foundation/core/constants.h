#pragma once

#include <QString>

// The name of the optional key file beside the programs.
inline constexpr char16_t kConfigKeyFileName[] = u"dbconfig.key";

// The passphrase of the dbconfig.ini password envelope. When the file "dbconfig.key" lies in
// AppDir(), its content is the passphrase: every byte is one character (Latin-1), and a single
// line break at the very end ("\n" or "\r\n", as editors add one) is not part of it. Otherwise it is
// the built-in value, 8158 characters of 7-bit ASCII with one TAB. The file is read on every call.
// Throws AppError when the key file exists but cannot be read.
QString ConfigPassphrase();

// The built-in passphrase, whatever the key file says.
QString BuiltInConfigPassphrase();
