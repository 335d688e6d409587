#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QRectF>
#include <QString>

#include "report/reportviews.h"

// Objects in the clipboard's form: for each, its rectangle on the paper, then its class, attributes and
// children. The designer puts it under DesignerClipboardMime, together with the texts of the memos.

inline const QString DesignerClipboardMime = QStringLiteral("application/x-darvak-report-objects");

QByteArray clipboardData(const PageRef &page, const std::vector<TemplateNode *> &objects);

struct ClipboardObject {
    QRectF pageRect;
    std::unique_ptr<TemplateNode> node;
};
// The objects of clipboard data; reading stops at the first damaged one.
std::vector<ClipboardObject> readClipboardData(const QByteArray &data);

// The base of a new object's name: Memo, Picture, Line, Shape as the engine names them.
QString nameBase(const QString &className);
