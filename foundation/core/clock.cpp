/*
 * Keeps one process-wide optional moment that, once SetClockForTests sets it, replaces the system
 * clock for CurrentDateTime and CurrentDate until ResetClockForTests clears it.
 */
#include "foundation/core/clock.h"

#include <optional>

namespace
{
std::optional<QDateTime> &fixedMoment()
{
    static std::optional<QDateTime> moment;
    return moment;
}
} // namespace

QDateTime CurrentDateTime()
{
    if (fixedMoment())
        return *fixedMoment();
    return QDateTime::currentDateTime();
}

QDate CurrentDate()
{
    return CurrentDateTime().date();
}

void SetClockForTests(const QDateTime &moment)
{
    fixedMoment() = moment;
}

void ResetClockForTests()
{
    fixedMoment().reset();
}
