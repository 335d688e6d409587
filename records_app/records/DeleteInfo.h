#pragma once

#include <QString>

// Deletes a colour visit after asking `question` ("مطمئنید؟" unless the caller names the visit), and when another visit
// shares the visit's picture, a warning that its strokes stay on that picture. Returns whether the visit was deleted
// (the stored procedure infoDel also removes the picture row with the last visit of the chassis).
bool DeleteInfo(qint64 infoID, qint64 imageID, const QString &chassis,
                const QString &question = QStringLiteral("مطمئنید؟"));
