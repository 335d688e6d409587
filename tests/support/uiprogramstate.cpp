/*
 * Clears the dialog watch first, then resets the program-wide state.
 */
#include "tests/support/uiprogramstate.h"

void ResetUiProgramState()
{
    ResetDialogWatch();
    ResetProgramWideState();
}
