#pragma once

// Every way the records program ends goes through EndProgram: it records the request and stops the
// event loop (with every modal loop inside it) once the loop runs. Each start-up step asks
// ProgramEnded() before it does anything, so that nothing runs after the end was asked for.
void EndProgram();

// True once EndProgram has been called.
bool ProgramEnded();

// How many times EndProgram has been called (tests check that a path ends exactly once).
int ProgramEndRequests();

// Marks the program's event loop as running or stopped; only a running loop is told to quit.
void SetEventLoopRunning(bool running);

// Forgets an earlier end (tests start the program more than once in one process).
void ResetProgramEnd();
