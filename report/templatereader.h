#pragma once

#include <memory>

#include "report/templatedocument.h"

// The tolerant tokenizer behind TemplateDocument::read. It is no full XML parser, on purpose: like the
// report engine's own reader it takes "<" up to the end of the tag as a start tag, attributes as
// Name="Value", decodes character references by hand and decodes each value as UTF-8 when it is valid
// and in the legacy code page otherwise (files of older engines mix both). Everything between tags and
// after the root is kept as bytes for the writer.
class TemplateReader
{
public:
    static std::unique_ptr<TemplateDocument> read(const QByteArray &fileBytes, TemplateError *error,
                                                  const TemplateReadOptions &options);

    // The attributes of a tag body such as ` Name="x" Value="'y'"` (used for the variable lists kept in
    // binary property data); nothing when it is malformed.
    static std::optional<std::vector<TemplateAttribute>> parseAttributes(const QByteArray &tagBody,
                                                                         const QByteArray &legacyCodePage);

    // A value's bytes with character references decoded: UTF-8 when valid, else the legacy code page.
    static QString decodeValue(const QByteArray &raw, const QByteArray &legacyCodePage);

private:
    class Scanner;
};

// The inflated content of a gzip stream, or nothing when it is damaged or larger than maxBytes.
std::optional<QByteArray> gunzipBytes(const QByteArray &compressed, qint64 maxBytes);
// A gzip stream of the bytes.
QByteArray gzipBytes(const QByteArray &plain);
