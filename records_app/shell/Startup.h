#pragma once

#include <QString>

class QApplication;

// Makes the application Persian and right to left: the default locale fa_IR, the layout direction,
// Qt's own Persian texts (standard buttons, print dialog) and the program's font.
void PrepareApplication(QApplication &app);

// The program's start before its event loop: refuses a second running copy of `executableFileName` in
// the same installation folder for the same user (the copy's lock is kept until the process ends), reads
// dbconfig.ini, applies the theme of app.ini, sets the server's preparation going on a second thread
// (FinishServerPreparation) and creates the start of the window set. The leftovers of earlier runs
// (RemoveLeftoversOfEarlierRuns) go once the login window has been painted, or at the end of a run that
// ended before. Returns false when the program has ended on the way; no window exists then.
bool StartProgram(const QString &executableFileName);

// How long the start-up waits for the server's preparation before it shows its progress (TPreparationFrm).
inline constexpr int PreparationProgressDelayMs = 500;
// Sets that wait for the next starts (tests that do not look at the window make it long, so that a slow
// server does not show it to them); PreparationProgressDelayMs until then.
void SetPreparationProgressDelay(int milliseconds);

// Waits for the server's preparation that StartProgram set going on a connection of its own (showing
// its progress when it takes longer than PreparationProgressDelayMs) and lets its error through (DbError); prepares on
// the program's connection instead (PrepareServerSession) when there was none or its connection could not be opened.
// Returns the workshop title (ReadWorkshopTitle), read after the preparation. The start-up calls it once connected,
// before anything reads the tables.
QString FinishServerPreparation();

// Creates the program's windows and its data module once each, in their fixed order; the main window
// comes first and the data module only after the windows whose creation must not touch the database.
// The same as CreateStartWindows followed by CompleteWindowSet.
void CreateWindowSet();

// The part of the window set that the start-up and the login use: the main window (without its
// controls, menu and pictures), the login window, the data module and the pictures' window (its padlocks).
// The rest follows by itself once the login window has been painted (CompleteWindowSet), so the login
// appears without waiting for what it does not show.
void CreateStartWindows();

// Completes the main window and the pictures' window and creates the rest of the window set, in its
// order; does nothing when it is there already.
void CompleteWindowSet();

// Destroys what CreateWindowSet created, in the reverse order.
void DestroyWindowSet();

// Forgets the login, an earlier end and the copy's lock, so that a test can start the program again in
// one process.
void ResetProgramState();

// The whole records program: PrepareApplication, StartProgram, the event loop (which shows the main
// window), and the window set destroyed at the end. Returns the exit code.
int RunDarvak(QApplication &app);
