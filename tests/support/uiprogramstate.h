#pragma once

#include "tests/support/modalanswer.h"
#include "tests/support/programstate.h"

// ResetProgramWideState, and for the dialogs: modal windows left open are closed, the unexpected
// dialogs recorded so far are forgotten and the dialog watch runs. A suite that shows windows calls it
// in init(), and in cleanup() through RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG(ResetUiProgramState()).
void ResetUiProgramState();
