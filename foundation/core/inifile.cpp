/*
 * Reads and edits INI text while keeping the file's bytes as they are. Text is split into lines
 * that keep their own breaks. Each line parses as a section heading, a key=value pair, or anything
 * else (blank, a ";" comment, malformed). Reading collects the pairs under their headings; lookups
 * ignore case, and the first match wins. Editing replaces one line or inserts one and joins the
 * rest unchanged. WriteIniValue writes through QSaveFile, so the file is replaced only on commit.
 */
#include "foundation/core/inifile.h"

#include <QFile>
#include <QSaveFile>

namespace
{

// One line of the file as it was, with its own line break (if any).
struct Line {
    QByteArray text;
    QByteArray lineBreak;
};

// "a\r\nb" gives {"a", "\r\n"} and {"b", ""}. Content ending in "\n" makes no empty last line, so
// joining gives back the same bytes.
QList<Line> splitLines(const QByteArray &content)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        Line line;
        if (end < 0) {
            line.text = content.mid(start);
            start = content.size();
        } else {
            line.text = content.mid(start, end - start);
            line.lineBreak = "\n";
            start = end + 1;
            if (line.text.endsWith('\r')) {
                line.text.chop(1);
                line.lineBreak = "\r\n";
            }
        }
        lines.append(line);
    }
    return lines;
}

// The BOM is stripped only while parsing the first line; it stays in that line's text and is
// written back.
const QByteArray kUtf8Bom("\xef\xbb\xbf");

struct ParsedLine {
    enum Kind { Other, Section, Key } kind = Other;
    QString name;
    QString value;
};

// A heading is the text up to the first "]", and "[]" names an empty section. A key needs at least
// one character before the first "=", so "a = b=c" gives key "a" and value "b=c", while "=x" is
// ignored.
ParsedLine parseLine(QByteArray bytes, bool firstLine)
{
    if (firstLine && bytes.startsWith(kUtf8Bom))
        bytes.remove(0, kUtf8Bom.size());
    const QString text = QString::fromUtf8(bytes).trimmed();
    ParsedLine parsed;
    if (text.isEmpty() || text.startsWith(u';'))
        return parsed;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close > 0) {
            parsed.kind = ParsedLine::Section;
            parsed.name = text.mid(1, close - 1).trimmed();
        }
        return parsed;
    }
    const qsizetype equals = text.indexOf(u'=');
    if (equals > 0) {
        parsed.kind = ParsedLine::Key;
        parsed.name = text.left(equals).trimmed();
        parsed.value = text.mid(equals + 1).trimmed();
    }
    return parsed;
}

QByteArray joinLines(const QList<Line> &lines)
{
    QByteArray content;
    for (const Line &line : lines)
        content += line.text + line.lineBreak;
    return content;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString singleLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

IniFile IniFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IniFile();
    IniFile ini = fromText(file.readAll());
    ini.m_exists = true;
    return ini;
}

IniFile IniFile::fromText(const QByteArray &content)
{
    IniFile ini;
    ini.m_exists = true;
    QString section;
    // Pairs before the first heading are skipped.
    bool inSection = false;
    const QList<Line> lines = splitLines(content);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ParsedLine parsed = parseLine(lines[i].text, i == 0);
        if (parsed.kind == ParsedLine::Section) {
            section = parsed.name;
            inSection = true;
        } else if (parsed.kind == ParsedLine::Key && inSection) {
            // Duplicates are kept in file order, and value() returns the first of them.
            ini.m_entries.append({section, parsed.name, parsed.value});
        }
    }
    return ini;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    for (const Entry &entry : m_entries) {
        if (sameName(entry.section, section) && sameName(entry.key, key))
            return entry.value;
    }
    return std::nullopt;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

QByteArray SetIniValue(const QByteArray &content, const QString &section, const QString &key, const QString &value)
{
    QList<Line> lines = splitLines(content);
    // New lines use CRLF if it appears anywhere in the content; otherwise, and for empty content,
    // they use LF.
    const QByteArray lineBreak = content.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    // CR and LF in the key and value become spaces, so the pair stays on one line.
    const QByteArray keyLine = (singleLine(key).trimmed() + u'=' + singleLine(value)).toUtf8();

    // The key line the reader would find is replaced; a new key goes after the last key line of the
    // first section of that name (or right after its heading).
    qsizetype insertAfter = -1;
    bool inWantedSection = false;
    bool inFirstWantedSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ParsedLine parsed = parseLine(lines[i].text, i == 0);
        if (parsed.kind == ParsedLine::Section) {
            inWantedSection = sameName(parsed.name, section);
            // The insertion point is only set in the first section of that name. Later sections of
            // the same name are still searched for the key, so the first key the reader would
            // return is the one replaced.
            inFirstWantedSection = inWantedSection && insertAfter < 0;
            if (inFirstWantedSection)
                insertAfter = i;
        } else if (parsed.kind == ParsedLine::Key && inWantedSection) {
            if (sameName(parsed.name, key)) {
                lines[i].text = keyLine;
                return joinLines(lines);
            }
            if (inFirstWantedSection)
                insertAfter = i;
        }
    }

    // With no such section, a heading is appended, and the old last line first gets a break so the
    // heading starts its own line. Empty content gives insertAfter -1, then the heading at index
    // 0.
    if (insertAfter < 0) {
        insertAfter = lines.size() - 1;
        if (insertAfter >= 0 && lines[insertAfter].lineBreak.isEmpty())
            lines[insertAfter].lineBreak = lineBreak;
        const QByteArray heading = '[' + singleLine(section).trimmed().toUtf8() + ']';
        lines.append({heading, lineBreak});
        ++insertAfter;
    }
    // A key inserted after a last line that has no break would otherwise run on from it.
    if (lines[insertAfter].lineBreak.isEmpty())
        lines[insertAfter].lineBreak = lineBreak;
    lines.insert(insertAfter + 1, {keyLine, lineBreak});
    return joinLines(lines);
}

// A missing file counts as empty content, so it is created as "[section]\nkey=value\n".
bool WriteIniValue(const QString &path, const QString &section, const QString &key, const QString &value)
{
    QByteArray content;
    QFile current(path);
    if (current.exists()) {
        // An existing file that cannot be read is left untouched.
        if (!current.open(QIODevice::ReadOnly))
            return false;
        content = current.readAll();
        current.close();
    }
    QSaveFile file(path);
    // Unbuffered: a write that fails (a full disk) fails here; a buffered one could fail unnoticed at
    // the commit and leave an empty file in place of the settings.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray written = SetIniValue(content, section, key, value);
    if (file.write(written) != written.size()) {
        // Discards the temporary file, so the old settings stay in place.
        file.cancelWriting();
        return false;
    }
    // The result is whether the commit replaced the file.
    return file.commit();
}
