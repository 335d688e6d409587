/*
 * Loads, creates and queries report-template documents. Reading is delegated to the template
 * reader, and the document then answers questions from its root node. Variables come from the
 * Variables element when there is one. Otherwise they come from the root's hex-encoded binary
 * property data, which PropertyStream walks property by property and whose collected strings are
 * parsed back into attributes. hasScript checks the main script and every node's On-prefixed
 * attributes, and create builds a minimal document holding only a data page.
 */
#include "report/templatedocument.h"

#include <QFile>
#include <QtEndian>

#include "report/reportviews.h"
#include "report/templatereader.h"

namespace
{

bool nameIs(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A reader of the engine's binary property data (the Delphi component stream): a list of properties,
// each a length-prefixed name and a typed value, ended by an empty name. Every read is bounds-checked.
class PropertyStream
{
public:
    // The stream keeps a reference, not a copy, so the byte array must outlive the stream.
    explicit PropertyStream(const QByteArray &bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }

    std::optional<QByteArray> take(qint64 count)
    {
        // A negative count, or one past the remaining bytes, fails without moving the position, so
        // reads never go beyond the buffer.
        if (count < 0 || count > m_bytes.size() - m_pos)
            return std::nullopt;
        const QByteArray part = m_bytes.mid(m_pos, qsizetype(count));
        m_pos += qsizetype(count);
        return part;
    }

    std::optional<int> byte()
    {
        const std::optional<QByteArray> b = take(1);
        // The byte is returned unsigned, from 0 to 255.
        return b ? std::optional<int>(quint8(b->at(0))) : std::nullopt;
    }

    std::optional<quint32> word32()
    {
        const std::optional<QByteArray> b = take(4);
        return b ? std::optional<quint32>(qFromLittleEndian<quint32>(b->constData())) : std::nullopt;
    }

    std::optional<QByteArray> shortString()
    {
        const std::optional<int> length = byte();
        // The length is a single byte, so a short string holds at most 255 bytes.
        return length ? take(*length) : std::nullopt;
    }

    // Reads one value of the given type; strings met on the way (at any depth) go to texts.
    bool value(int type, QList<QByteArray> &texts, int depth = 0)
    {
        // The depth limit makes deeply nested lists or collections end the parse with a failure
        // instead of recursing without bound.
        if (depth > 32)
            return false;
        switch (type) {
        case 0:  // null
        case 8:  // false
        case 9:  // true
        case 13: // nil
            return true;
        case 1: // list: values up to a null byte
            while (true) {
                const std::optional<int> next = byte();
                if (!next)
                    return false;
                if (*next == 0)
                    return true;
                if (!value(*next, texts, depth + 1))
                    return false;
            }
        // Fixed-size values are skipped by their byte count, and their content is not read.
        case 2:
            return take(1).has_value();
        case 3:
            return take(2).has_value();
        case 4:
        case 15:
            return take(4).has_value();
        case 5:
            return take(10).has_value();
        case 16:
        case 17:
        case 19:
        case 21:
            return take(8).has_value();
        case 6:
        case 7: {
            const std::optional<QByteArray> text = shortString();
            // Both types use a one-byte length, but only type 6 is collected as text and type 7 is
            // skipped.
            if (text && type == 6)
                texts.append(*text);
            return text.has_value();
        }
        case 10:
        case 12:
        case 20: {
            const std::optional<quint32> length = word32();
            const std::optional<QByteArray> text = length ? take(*length) : std::nullopt;
            // Type 10 has the same four-byte length as 12 and 20 but is skipped rather than
            // collected.
            if (text && type != 10)
                texts.append(*text);
            return text.has_value();
        }
        case 18: {
            const std::optional<quint32> length = word32();
            // The length is widened before doubling, so a large 32-bit count cannot wrap and slip
            // past the bounds check. The UTF-16 text is then stored as UTF-8 like the other
            // strings.
            const std::optional<QByteArray> text = length ? take(qint64(*length) * 2) : std::nullopt;
            if (text) {
                const QString wide =
                    QString::fromUtf16(reinterpret_cast<const char16_t *>(text->constData()), text->size() / 2);
                texts.append(wide.toUtf8());
            }
            return text.has_value();
        }
        case 11: // set: identifiers up to an empty one
            while (true) {
                const std::optional<QByteArray> ident = shortString();
                if (!ident)
                    return false;
                if (ident->isEmpty())
                    return true;
            }
        case 14: // collection: items (an optional order number, then properties) up to a null byte
            while (true) {
                std::optional<int> next = byte();
                if (!next)
                    return false;
                if (*next == 0)
                    return true;
                // An item may begin with an order number of type 2, 3 or 4. After it, the next
                // byte must be 1, followed by the item's properties up to their empty name.
                if (*next >= 2 && *next <= 4) {
                    if (!value(*next, texts, depth + 1) || !(next = byte()))
                        return false;
                }
                if (*next != 1 || !properties(texts, depth + 1))
                    return false;
            }
        // Any other type fails the whole read, because the size of an unknown value cannot be
        // determined.
        default:
            return false;
        }
    }

    // Properties up to an empty name; texts of the one named wanted go to texts.
    bool properties(QList<QByteArray> &texts, int depth, const QByteArray &wanted = QByteArray())
    {
        while (true) {
            const std::optional<QByteArray> name = shortString();
            // If the failed name read leaves the stream at the end of the buffer, the list counts
            // as complete. A name cut off with bytes still left fails.
            if (!name)
                return atEnd(); // the top level may end without the closing null
            if (name->isEmpty())
                return true;
            const std::optional<int> type = byte();
            if (!type)
                return false;
            // Each value is read into its own list and kept only when nothing is wanted or the
            // property name matches wanted, case-insensitively. Nested properties always collect
            // everything into the enclosing property's list.
            QList<QByteArray> found;
            if (!value(*type, found, depth))
                return false;
            if (wanted.isEmpty() || name->compare(wanted, Qt::CaseInsensitive) == 0)
                texts += found;
        }
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

TemplateVariable variableFrom(const std::vector<TemplateAttribute> &attributes)
{
    TemplateVariable variable;
    // The last Name and the last Value win, and a Value that is present but empty still sets
    // hasValue.
    for (const TemplateAttribute &attribute : attributes) {
        if (nameIs(attribute.name, u"Name")) {
            variable.name = attribute.value;
        } else if (nameIs(attribute.name, u"Value")) {
            variable.value = attribute.value;
            variable.hasValue = true;
        }
    }
    // A leading space marks a category and is removed: " Totals" becomes the category "Totals".
    variable.isCategory = variable.name.startsWith(QLatin1Char(' '));
    if (variable.isCategory)
        variable.name = variable.name.mid(1);
    return variable;
}

bool isEmptyScript(const QString &script)
{
    // Whitespace is collapsed and spaces are dropped, so "begin", any blank lines and "end.", in
    // any letter case, count as empty. This includes the script text that create stores.
    QString compact = script.simplified();
    compact.remove(QLatin1Char(' '));
    return compact.isEmpty() || compact.compare(QLatin1String("beginend."), Qt::CaseInsensitive) == 0;
}

} // namespace

QString TemplateError::describe() const
{
    // A line of 0 or less means no line is known, so only the message is shown.
    if (line <= 0)
        return message;
    return QStringLiteral("%1 (سطر %2)").arg(message).arg(line);
}

std::unique_ptr<TemplateDocument> TemplateDocument::read(const QByteArray &fileBytes, TemplateError *error,
                                                         const TemplateReadOptions &options)
{
    return TemplateReader::read(fileBytes, error, options);
}

std::unique_ptr<TemplateDocument> TemplateDocument::readFile(const QString &path, TemplateError *error,
                                                             const TemplateReadOptions &options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = TemplateError{QStringLiteral("فایل خوانده نشد: %1").arg(file.errorString()), 0};
        return nullptr;
    }
    if (file.size() > options.maxBytes) {
        if (error)
            *error = TemplateError{QStringLiteral("فایل برای قالب گزارش بیش از اندازه بزرگ است."), 0};
        return nullptr;
    }
    return read(file.readAll(), error, options);
}

std::unique_ptr<TemplateDocument> TemplateDocument::create()
{
    auto document = std::unique_ptr<TemplateDocument>(new TemplateDocument);
    // The document gets the root attributes set below and a single data page. It has no report
    // page, so reportPages returns nothing until one is added, and hasScript reads its script as
    // empty.
    document->m_prolog = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>";
    document->m_trailing = "\r\n";
    document->m_root = std::make_unique<TemplateNode>(QStringLiteral("TfrxReport"));
    TemplateNode *root = document->m_root.get();
    root->setAttribute(QStringLiteral("Version"), QStringLiteral("6.0"));
    root->setAttribute(QStringLiteral("DotMatrixReport"), QStringLiteral("False"));
    root->setAttribute(QStringLiteral("PreviewOptions.Zoom"), QStringLiteral("1"));
    root->setAttribute(QStringLiteral("PrintOptions.Printer"), QStringLiteral("Default"));
    root->setAttribute(QStringLiteral("PrintOptions.PrintOnSheet"), QStringLiteral("0"));
    root->setAttribute(QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript"));
    root->setAttribute(QStringLiteral("ScriptText.Text"), QStringLiteral("begin\r\n\r\nend."));
    auto dataPage = std::make_unique<TemplateNode>(QStringLiteral("TfrxDataPage"));
    dataPage->setAttribute(QStringLiteral("Name"), QStringLiteral("Data"));
    dataPage->setAttribute(QStringLiteral("Height"), QStringLiteral("1000"));
    dataPage->setAttribute(QStringLiteral("Left"), QStringLiteral("0"));
    dataPage->setAttribute(QStringLiteral("Top"), QStringLiteral("0"));
    dataPage->setAttribute(QStringLiteral("Width"), QStringLiteral("1000"));
    root->insertChild(-1, std::move(dataPage));
    return document;
}

TemplateNode *TemplateDocument::findByName(QStringView name) const
{
    return m_root->findByName(name);
}

std::vector<PageRef> TemplateDocument::reportPages() const
{
    std::vector<PageRef> pages;
    for (int i = 0; i < m_root->childCount(); ++i) {
        // Only direct children of the root with this class count, kept in child order.
        if (nameIs(m_root->child(i)->className(), u"TfrxReportPage"))
            pages.emplace_back(m_root->child(i));
    }
    return pages;
}

std::vector<TemplateVariable> TemplateDocument::variables() const
{
    std::vector<TemplateVariable> result;
    // When a Variables element exists, its children are the answer even if there are none, and the
    // binary data is never consulted.
    if (const TemplateNode *list = m_root->firstChild(u"Variables")) {
        for (int i = 0; i < list->childCount(); ++i)
            result.push_back(variableFrom(list->child(i)->attributes()));
        return result;
    }
    // Older engines: the root's binary data holds Left, Top, Datasets, Variables, Style; each entry of
    // the variable list is the attribute text of an item element.
    const QByteArray data = QByteArray::fromHex(m_root->attribute(u"PropData").toLatin1());
    PropertyStream stream(data);
    QList<QByteArray> entries;
    // If reading the binary data fails, no variables are returned at all, even when some entries
    // were found before the failure.
    if (!stream.properties(entries, 0, "Variables"))
        return result;
    for (const QByteArray &entry : entries) {
        // Entries are parsed with the document's legacy code page, and an entry that does not
        // parse is skipped.
        if (const auto attributes = TemplateReader::parseAttributes(entry, m_legacyCodePage))
            result.push_back(variableFrom(*attributes));
    }
    return result;
}

bool TemplateDocument::hasScript() const
{
    if (!isEmptyScript(m_root->attribute(u"ScriptText.Text")))
        return true;
    // The tree is walked with an explicit stack instead of recursion. Any attribute named On plus
    // an upper-case letter with a non-blank value counts as script: OnBeforePrint does, Online
    // does not.
    std::vector<const TemplateNode *> pending{m_root.get()};
    while (!pending.empty()) {
        const TemplateNode *node = pending.back();
        pending.pop_back();
        for (const TemplateAttribute &attribute : node->attributes()) {
            if (attribute.name.startsWith(QLatin1String("On")) && attribute.name.size() > 2 &&
                attribute.name.at(2).isUpper() && !attribute.value.trimmed().isEmpty())
                return true;
        }
        for (int i = 0; i < node->childCount(); ++i)
            pending.push_back(node->child(i));
    }
    return false;
}
