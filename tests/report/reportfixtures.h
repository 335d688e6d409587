#pragma once

// The hand-made templates under tests/report/data (written by data/make_fixtures.py) and reading them.
#include <memory>

#include <QFile>
#include <QString>

#include "report/templatedocument.h"

inline QByteArray reportFixture(const QString &name)
{
    QFile file(QStringLiteral(REPORT_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The template read from bytes; a reading error stops the test program, since the fixture is wrong.
inline std::unique_ptr<TemplateDocument> readTemplate(const QByteArray &bytes)
{
    TemplateError error;
    auto document = TemplateDocument::read(bytes, &error);
    if (!document)
        qFatal("%s", qPrintable(error.describe()));
    return document;
}
