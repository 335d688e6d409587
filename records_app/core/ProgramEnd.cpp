#include "records_app/core/ProgramEnd.h"

#include <QCoreApplication>

namespace
{
int endRequests = 0;
bool eventLoopRunning = false;
} // namespace

void EndProgram()
{
    ++endRequests;
    // Outside the program's own event loop a quit request would linger and make the next loop (a
    // modal window's included) return at once; the recorded end is enough there.
    if (eventLoopRunning)
        QCoreApplication::exit(0);
}

bool ProgramEnded()
{
    return endRequests > 0;
}

int ProgramEndRequests()
{
    return endRequests;
}

void SetEventLoopRunning(bool running)
{
    eventLoopRunning = running;
}

void ResetProgramEnd()
{
    endRequests = 0;
}
