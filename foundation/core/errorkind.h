#pragma once

#include <exception>

#include <QString>

// What an error report is about. The report puts a Persian line naming the kind above the error's own
// text, which is often the database driver's English.
enum class ErrorKind { Data, DatabaseConnection, Database, NumberConversion, File, Other };

// The kind of an error text, told from the wording of the programs' own errors and the driver's.
ErrorKind ErrorKindOfMessage(const QString &message);

// The kind of an error object: a DbError is a database error, or a connection error when its text says
// so; any other error goes by its text.
ErrorKind ErrorKindOf(const std::exception &error);

// The Persian line that names the kind.
QString ErrorKindLine(ErrorKind kind);
