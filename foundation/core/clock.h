#pragma once

#include <QDate>
#include <QDateTime>

// The one source of "now" for the programs: the local wall-clock date and time. Tests fix it with
// SetClockForTests so that today, the greeting and the time of day in saved dates are known.
QDateTime CurrentDateTime();

// Today's local date, from CurrentDateTime().
QDate CurrentDate();

// From now on CurrentDateTime() returns `moment` (its date and time fields, as they are) until
// ResetClockForTests() is called.
void SetClockForTests(const QDateTime &moment);

// Returns CurrentDateTime() to the system clock.
void ResetClockForTests();
