#pragma once

// The shared operations of the three programs, gathered in one header: SQL operations, option
// file access, console commands.
#include "admsgdlg.h"
#include "appdir.h"
#include "appoptions.h"
#include "console.h"
#include "dbconfig.h"
#include "dbquery.h"
#include "envelope.h"
#include "multiInputBox.h"
#include "processes.h"
#include "randomtext.h"
#include "storeddate.h"
#include "shamsi.h"
#include "sqlfunctions.h"
