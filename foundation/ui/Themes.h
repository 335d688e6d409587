#pragma once

#include <array>

#include <QPalette>
#include <QString>

// One row of the theme table: the look's style name, the name the options window lists, and whether
// the logo and padlock variants meant for dark themes are shown.
struct ThemeRow {
    const char *styleName;
    QString displayName;
    quint8 ThemeIsDark;
};

constexpr int ThemeCount = 30;

// The theme used when app.ini names none.
constexpr int DefaultThemeIndex = 1;

// The 30 rows, in index order; row 0 is the system's own look.
const std::array<ThemeRow, ThemeCount> &ThemeTable();

// Index of the theme in use; written only by ApplyTheme.
extern quint8 CurrentThemeIndex;

// Switches the look of the whole program, windows already open included, to row `index`, and stores
// the index in CurrentThemeIndex. An index outside the table (only a hand-edited app.ini gives one)
// applies theme 1, the default.
void ApplyTheme(int index);

// ThemeIsDark of the theme in use.
bool CurrentThemeIsDark();

// The palette that ApplyTheme sets for row `index` (the style's standard palette for row 0).
QPalette ThemePalette(int index);
