#pragma once

// The shared operations of the three programs without widgets, gathered in one header: SQL
// operations, option file access, console commands, configuration and dates.
#include "foundation/core/appdir.h"
#include "foundation/core/appoptions.h"
#include "foundation/core/console.h"
#include "foundation/core/dbconfig.h"
#include "foundation/core/dbquery.h"
#include "foundation/core/envelope.h"
#include "foundation/core/processes.h"
#include "foundation/core/randomtext.h"
#include "foundation/core/storeddate.h"
#include "foundation/core/shamsi.h"
#include "foundation/core/sqlfunctions.h"
