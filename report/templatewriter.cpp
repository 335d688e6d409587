/*
 * Turns a TemplateDocument back into bytes by copying the bytes of untouched elements as they were
 * read, and rebuilding only the start tags of nodes that changed or are flagged for rewrite. write
 * puts the stored prolog and trailing bytes around a recursive writeNode pass from the root.
 * writeNode falls back to startTag, which runs changed attribute values through encodeValue.
 * convertToNewForm swaps in a UTF-8 declaration and marks nodes whose raw attribute bytes are not
 * valid UTF-8, so the next write encodes them anew. writeFile saves the result through QSaveFile
 * and reports why a save failed.
 */
#include "report/templatewriter.h"

#include <cerrno>

#include <QSaveFile>
#include <QStringEncoder>
#include <QUtf8StringView>

#include "report/templatereader.h"

namespace
{

// A line break followed by two spaces per level: depth 3 gives the document's line end plus six
// spaces.
QByteArray indent(const QByteArray &lineEnd, int depth)
{
    return lineEnd + QByteArray(2 * depth, ' ');
}

} // namespace

// Escapes first, then encodes. The escaped string is tried in the legacy code page, and goes out
// as UTF-8 when the code page is empty, unknown to QStringEncoder, or cannot hold some character.
// Example: a<b becomes a&#60;b.
QByteArray TemplateWriter::encodeValue(const QString &value, const QByteArray &legacyCodePage)
{
    QString escaped;
    escaped.reserve(value.size());
    for (QChar c : value) {
        const char16_t code = c.unicode();
        // Every code below 0x20 becomes a decimal reference, TAB, LF and CR included, so a newline
        // is written as &#10;.
        if (code == u'&' || code == u'<' || code == u'>' || code == u'"' || code < 0x20)
            escaped += QStringLiteral("&#%1;").arg(int(code));
        else
            escaped += c;
    }
    if (!legacyCodePage.isEmpty()) {
        QStringEncoder encoder(legacyCodePage.constData());
        if (encoder.isValid()) {
            QByteArray legacy = encoder(escaped);
            // One character the code page cannot hold sets the error, and then the whole value is
            // written as UTF-8, not just that character.
            if (!encoder.hasError())
                return legacy;
        }
    }
    return escaped.toUtf8();
}

QByteArray TemplateWriter::startTag(const TemplateDocument &document, const TemplateNode &node, bool selfClosing)
{
    QByteArray tag = "<" + node.className().toUtf8();
    for (const TemplateAttribute &attribute : node.attributes()) {
        QByteArray text;
        // A value still equal to what was read keeps its original bytes, escaping and encoding, so
        // unchanged attributes round-trip byte for byte even in a rebuilt tag.
        if (attribute.hasRaw && attribute.value == attribute.readValue) {
            text = attribute.raw;
        } else {
            // Files of older engines hold the texts other than the memo text in the ANSI code page.
            const bool legacy = document.m_headerForm == HeaderForm::Old &&
                                attribute.name.compare(QLatin1String("Text"), Qt::CaseInsensitive) != 0;
            text = encodeValue(attribute.value, legacy ? document.m_legacyCodePage : QByteArray());
        }
        tag += " " + attribute.name.toUtf8() + "=\"" + text + "\"";
    }
    tag += selfClosing ? "/>" : ">";
    return tag;
}

void TemplateWriter::writeNode(const TemplateDocument &document, const TemplateNode &node, int depth, QByteArray &out)
{
    // A node read from the file with no end-tag bytes was written there as <X .../>.
    const bool wasSelfClosing = node.m_fromFile && node.m_endTag.isEmpty();
    // A node closes itself only when it has no children, and then only if it did so in the file or
    // is new. A read node that had an end tag keeps it even when emptied.
    const bool selfClosing = node.childCount() == 0 && (wasSelfClosing || !node.m_fromFile);
    // Read nodes reuse the whitespace that stood before them, while new ones get a fresh line and
    // indent. A new root is put on its own line after the prolog.
    if (depth > 0)
        out += node.m_fromFile ? node.m_leading : indent(document.m_lineEnd, depth);
    else if (!node.m_fromFile)
        out += document.m_lineEnd;
    // The stored start tag is reused only when nothing about the node changed, including whether
    // it closes itself; otherwise the tag is rebuilt from the attributes.
    if (node.m_fromFile && !node.isModified() && !node.m_rewrite && selfClosing == wasSelfClosing)
        out += node.m_startTag;
    else
        out += startTag(document, node, selfClosing);
    if (selfClosing)
        return;
    for (int i = 0; i < node.childCount(); ++i)
        writeNode(document, *node.child(i), depth + 1, out);
    // A read node with an end tag keeps the bytes before that tag and the tag itself. A new node,
    // or a read self-closing one that gained children, gets a closing tag on its own indented
    // line.
    if (node.m_fromFile && !wasSelfClosing) {
        out += node.m_beforeEnd + node.m_endTag;
    } else {
        out += indent(document.m_lineEnd, depth) + "</" + node.className().toUtf8() + ">";
    }
}

QByteArray TemplateWriter::write(const TemplateDocument &document)
{
    QByteArray out = document.m_prolog;
    writeNode(document, *document.m_root, 0, out);
    out += document.m_trailing;
    if (!document.m_compressed)
        return out;
    // When the unpacked text equals what was read, the original compressed bytes are returned, so
    // an untouched file keeps its exact gzip stream.
    if (out == document.m_plainBytes)
        return document.m_fileBytes;
    return gzipBytes(out);
}

void TemplateWriter::convertToNewForm(TemplateDocument &document)
{
    if (document.m_headerForm == HeaderForm::New)
        return;
    document.m_headerForm = HeaderForm::New;
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>";
    // Only the first <?xml ... ?> in the prolog is replaced; when there is none, the declaration
    // is put in front, followed by the document's line end.
    const qsizetype start = document.m_prolog.indexOf("<?xml");
    const qsizetype end = document.m_prolog.indexOf("?>", start);
    if (start >= 0 && end > start)
        document.m_prolog.replace(start, end + 2 - start, declaration);
    else
        document.m_prolog.prepend(declaration + document.m_lineEnd);
    // Depth-first walk over the whole tree with an explicit stack.
    std::vector<TemplateNode *> pending{document.m_root.get()};
    while (!pending.empty()) {
        TemplateNode *node = pending.back();
        pending.pop_back();
        for (TemplateAttribute &attribute : node->m_attributes) {
            // Raw bytes that are not valid UTF-8 cannot be copied under a UTF-8 declaration.
            // Clearing hasRaw makes startTag encode the value anew, and m_rewrite keeps writeNode
            // from copying the stored start tag.
            if (attribute.hasRaw && !QUtf8StringView(attribute.raw).isValidUtf8()) {
                attribute.hasRaw = false;
                node->m_rewrite = true;
            }
        }
        for (int i = 0; i < node->childCount(); ++i)
            pending.push_back(node->child(i));
    }
}

void TemplateDocument::convertToNewForm()
{
    TemplateWriter::convertToNewForm(*this);
}

QByteArray TemplateDocument::write() const
{
    return TemplateWriter::write(*this);
}

bool TemplateDocument::writeFile(const QString &path, QString *error) const
{
    QSaveFile file(path);
    const QByteArray bytes = write();
    // Unbuffered: a write that fails (a full disk) fails here; a buffered one would fail only in the
    // commit, which then keeps an empty file in place of the template.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        // The system's error number of the failed call, before anything else can change it: when the
        // write fails in the commit's flush, Qt keeps only "Unknown error".
        const int systemError = errno;
        if (error) {
            QString reason = file.errorString();
            // When Qt gives no reason or only "Unknown error", the text for the errno saved above
            // is used instead.
            if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && systemError != 0)
                reason = qt_error_string(systemError);
            *error = QStringLiteral("قالب گزارش ذخیره نشد: %1").arg(reason);
        }
        return false;
    }
    return true;
}
