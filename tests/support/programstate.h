#pragma once

// What the foundation keeps for the whole program, back to the state a fresh start finds: the
// installation folder (AppDir), the connection settings (DbHost …), the settable clock and the shared
// query of RunSql. Suites call it in init() and cleanup(), so that every test function starts the same
// whether it runs alone or after others. The window layers add their own part (ResetUiProgramState,
// ResetRecordsProgramState), each calling this one.
void ResetProgramWideState();
