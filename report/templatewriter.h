#pragma once

#include "report/templatedocument.h"

// The writer behind TemplateDocument::write: copies the bytes of every element whose start tag is as
// read (and the bytes between tags), writes changed start tags anew on their line with every attribute
// in its stored order, and gives new elements a line of their own, indented two spaces per level.
class TemplateWriter
{
public:
    static QByteArray write(const TemplateDocument &document);

    // A value as the engine escapes it: & < > " CR LF TAB and other control characters as decimal
    // character references. Text is UTF-8, or in the legacy code page when asked and it fits.
    static QByteArray encodeValue(const QString &value, const QByteArray &legacyCodePage = QByteArray());

    // See TemplateDocument::convertToNewForm.
    static void convertToNewForm(TemplateDocument &document);

private:
    static void writeNode(const TemplateDocument &document, const TemplateNode &node, int depth, QByteArray &out);
    static QByteArray startTag(const TemplateDocument &document, const TemplateNode &node, bool selfClosing);
};
