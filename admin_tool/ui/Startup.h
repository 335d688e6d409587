#pragma once

class QApplication;

// The start of the administration tool before its window: a second copy ends here (false, without a
// message: the first one's window is there), otherwise the program speaks Persian and takes theme 1
// (app.ini is not read).
[[nodiscard]] bool PrepareAdminTool(QApplication &app);
