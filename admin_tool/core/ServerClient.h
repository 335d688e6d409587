#pragma once

#include <QString>

#include "foundation/core/backup.h"

// One statement sent to the installation's server with its command-line client ("mysql/bin/mysql"),
// the login in a private option file (never in the argument list), over TCP to the configured host
// and port. The answer's rows come as tab-separated lines without column names.
struct ClientAnswer {
    bool succeeded = false;
    QString output; // the rows, or the client's error text
};
ClientAnswer RunClientStatement(const QString &installDir, const ServerLogin &login, const QString &statement);
