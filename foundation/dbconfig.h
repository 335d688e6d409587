#pragma once

#include <QString>

// The connection settings, empty at start, filled by ReadDbConfig only.
extern QString DbHost;
extern QString DbPort; // decimal text; converted when the connection is set up
extern QString DbUser;
extern QString DbPassword; // deciphered from the envelope in dbconfig.ini
extern QString DbName;
extern QString DbCodepage;

// Reads ExecutableDir() + "dbconfig.ini" (section "Config") into the connection settings.
// Returns false, after an error box, when the file does not exist; the settings stay untouched then.
// Throws InvalidDataError when the password envelope fails its check: DbHost, DbPort and DbUser hold
// the new values then, DbPassword, DbName and DbCodepage their earlier ones.
bool ReadDbConfig();
