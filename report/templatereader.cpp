/*
 * Turns template bytes into a TemplateDocument. read checks the size, inflates gzip input, checks
 * the XML declaration to pick the header form, then hands the rest to Scanner, whose readTree
 * walks the tags with a stack of open elements. Each node keeps its start tag, its end tag and the
 * filler bytes before them, and each attribute keeps its raw quoted bytes beside the decoded
 * value, so the writer can copy unchanged parts. decodeValue decodes attribute values as UTF-8
 * when the whole value is valid UTF-8, and in the legacy code page otherwise. parseAttributes runs
 * the same attribute scanner over a tag body given on its own.
 */
#include "report/templatereader.h"

#include <QStringDecoder>
#include <QUtf8StringView>

#include <zlib.h>

namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameChar(char c)
{
    return !isBlank(c) && c != '=' && c != '>' && c != '/' && c != '<' && c != '"' && c != '\'';
}

int lineOf(const QByteArray &bytes, qsizetype offset)
{
    // Counts the line ends before offset, so an offset on the first line gives 1; offsets past the
    // end are cut to the end.
    return int(QByteArrayView(bytes).first(std::min(offset, bytes.size())).count('\n')) + 1;
}

// The longest reference taken as one, '&' and ';' included (as "&#0000001234;"): the search for the ';'
// stops there, so a value full of bare '&' reads in linear time.
constexpr qsizetype MaxEntityLength = 13;

// A character reference or one of the named entities at text[pos] ('&'); the code point and its length.
std::optional<std::pair<char32_t, qsizetype>> entityAt(const QByteArray &text, qsizetype pos)
{
    // The ';' must fall within the 13 bytes starting at '&'. For "&#x41;" the body is "#x41", read
    // as hex 0x41, with length 6. A '&' with no ';' in reach is not an entity and stays literal.
    const qsizetype window = std::min(MaxEntityLength, text.size() - pos);
    const qsizetype found = QByteArrayView(text).sliced(pos, window).indexOf(';');
    if (found < 0)
        return std::nullopt;
    const qsizetype end = pos + found;
    const QByteArray body = text.mid(pos + 1, end - pos - 1);
    const qsizetype length = end - pos + 1;
    if (body == "quot")
        return std::pair{U'"', length};
    if (body == "amp")
        return std::pair{U'&', length};
    if (body == "lt")
        return std::pair{U'<', length};
    if (body == "gt")
        return std::pair{U'>', length};
    if (body == "apos")
        return std::pair{U'\'', length};
    // Any other name, such as "&nbsp;", and a lone "#" are not entities; the caller then keeps
    // their bytes as text.
    if (body.size() < 2 || body.at(0) != '#')
        return std::nullopt;
    bool ok = false;
    const bool hex = body.at(1) == 'x' || body.at(1) == 'X';
    const uint code = hex ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    // Zero, code points past the Unicode range and surrogates become U+FFFD but still use up the
    // reference's bytes.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::pair{U'\uFFFD', length};
    return std::pair{char32_t(code), length};
}

QString decodeRun(const QByteArray &run, bool utf8, const QByteArray &legacyCodePage)
{
    if (utf8)
        return QString::fromUtf8(run);
    QStringDecoder decoder(legacyCodePage.constData());
    // An unknown code page name falls back to Latin-1, so every byte still yields a character.
    if (!decoder.isValid())
        return QString::fromLatin1(run);
    return decoder(run);
}

} // namespace

// The tag scanner over the whole (inflated) file.
class TemplateReader::Scanner
{
public:
    Scanner(const QByteArray &bytes, const TemplateReadOptions &options, TemplateError *error)
        : m_bytes(bytes), m_options(options), m_error(error)
    {
    }

    bool fail(const QString &message, qsizetype offset)
    {
        if (m_error) {
            m_error->message = message;
            m_error->line = offset >= 0 ? lineOf(m_bytes, offset) : 0;
        }
        return false;
    }

    // Parses attributes from m_pos up to the end of the tag; sets selfClosing.
    bool readAttributes(std::vector<TemplateAttribute> &attributes, bool &selfClosing)
    {
        const qsizetype size = m_bytes.size();
        // Attributes need no blank between them: after a closing quote the loop goes straight on
        // to the next name.
        while (true) {
            while (m_pos < size && isBlank(m_bytes.at(m_pos)))
                ++m_pos;
            if (m_pos >= size)
                return fail(QStringLiteral("فایل در میان یک برچسب تمام شده است."), m_pos);
            const char c = m_bytes.at(m_pos);
            if (c == '>') {
                ++m_pos;
                selfClosing = false;
                return true;
            }
            if (c == '/' && m_pos + 1 < size && m_bytes.at(m_pos + 1) == '>') {
                m_pos += 2;
                selfClosing = true;
                return true;
            }
            const qsizetype nameStart = m_pos;
            while (m_pos < size && isNameChar(m_bytes.at(m_pos)))
                ++m_pos;
            // An empty name means a stray character, such as a '/' not followed by '>' or a quote
            // with no name before it.
            if (m_pos == nameStart)
                return fail(QStringLiteral("برچسبی نویسه‌ای نابجا دارد."), m_pos);
            const QByteArray name = m_bytes.mid(nameStart, m_pos - nameStart);
            while (m_pos < size && isBlank(m_bytes.at(m_pos)))
                ++m_pos;
            if (m_pos >= size || m_bytes.at(m_pos) != '=')
                return fail(QStringLiteral("ویژگی «%1» مقدار ندارد.").arg(QString::fromLatin1(name)), m_pos);
            ++m_pos;
            while (m_pos < size && isBlank(m_bytes.at(m_pos)))
                ++m_pos;
            if (m_pos >= size || (m_bytes.at(m_pos) != '"' && m_bytes.at(m_pos) != '\''))
                return fail(QStringLiteral("مقدار ویژگی «%1» در گیومه نیست.").arg(QString::fromLatin1(name)), m_pos);
            const char quote = m_bytes.at(m_pos);
            const qsizetype valueStart = m_pos + 1;
            // The value ends at the next quote of the same kind, with no escape inside it. The
            // error for a missing quote points at the attribute's name, not at the end of the
            // file.
            const qsizetype valueEnd = m_bytes.indexOf(quote, valueStart);
            if (valueEnd < 0)
                return fail(QStringLiteral("گیومهٔ مقدار ویژگی «%1» بسته نشده است.").arg(QString::fromLatin1(name)),
                            nameStart);
            TemplateAttribute attribute;
            attribute.name = QString::fromUtf8(name);
            attribute.raw = m_bytes.mid(valueStart, valueEnd - valueStart);
            attribute.value = TemplateReader::decodeValue(attribute.raw, m_options.legacyCodePage);
            attribute.readValue = attribute.value;
            // A single-quoted value may hold a bare double quote: it is written anew when its tag is.
            attribute.hasRaw = quote == '"';
            attributes.push_back(std::move(attribute));
            m_pos = valueEnd + 1;
        }
    }

    QByteArray readName()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_bytes.size() && isNameChar(m_bytes.at(m_pos)))
            ++m_pos;
        return m_bytes.mid(start, m_pos - start);
    }

    // Everything from the end of the declaration on: the element tree and the bytes around it.
    bool readTree(TemplateDocument &document, qsizetype start, std::unique_ptr<TemplateNode> &root)
    {
        // The prolog, each node's leading bytes and m_beforeEnd are cut from fillerStart, which
        // moves to the end of every tag read. Comments and declarations skipped below leave it in
        // place, so their bytes stay in that filler and are written back.
        m_pos = start;
        qsizetype fillerStart = 0; // the prolog runs from the file's start to the root's start tag
        std::vector<TemplateNode *> open;
        const qsizetype size = m_bytes.size();
        while (true) {
            const qsizetype tagStart = m_bytes.indexOf('<', m_pos);
            if (tagStart < 0) {
                // Running out of tags while an element is open means the top of the stack is the
                // innermost unclosed one.
                if (root)
                    return fail(QStringLiteral("فایل ناقص است: عنصر «%1» بسته نشده است.").arg(open.back()->className()),
                                size);
                return fail(QStringLiteral("فایل هیچ عنصری ندارد."), size);
            }
            m_pos = tagStart + 1;
            if (m_bytes.mid(tagStart, 4) == "<!--") {
                const qsizetype end = m_bytes.indexOf("-->", tagStart + 4);
                if (end < 0)
                    return fail(QStringLiteral("یادداشتی در فایل بسته نشده است."), tagStart);
                m_pos = end + 3;
                continue;
            }
            if (m_pos < size && (m_bytes.at(m_pos) == '?' || m_bytes.at(m_pos) == '!')) {
                const qsizetype end = m_bytes.indexOf('>', m_pos);
                if (end < 0)
                    return fail(QStringLiteral("فایل در میان یک برچسب تمام شده است."), tagStart);
                m_pos = end + 1;
                continue;
            }
            if (m_pos < size && m_bytes.at(m_pos) == '/') {
                ++m_pos;
                const QString name = QString::fromUtf8(readName());
                while (m_pos < size && isBlank(m_bytes.at(m_pos)))
                    ++m_pos;
                if (m_pos >= size || m_bytes.at(m_pos) != '>')
                    return fail(QStringLiteral("برچسب پایانی «%1» ناقص است.").arg(name), tagStart);
                ++m_pos;
                // End tags must match the innermost open element exactly, case included, although
                // attribute names elsewhere ignore case.
                if (open.empty() || open.back()->className() != name)
                    return fail(QStringLiteral("برچسب پایانی «%1» با عنصر باز جور نیست.").arg(name), tagStart);
                TemplateNode *closed = open.back();
                closed->m_beforeEnd = m_bytes.mid(fillerStart, tagStart - fillerStart);
                closed->m_endTag = m_bytes.mid(tagStart, m_pos - tagStart);
                open.pop_back();
                fillerStart = m_pos;
                // Closing the root ends the parse: whatever follows, even more elements, goes
                // unread into m_trailing.
                if (open.empty()) {
                    document.m_trailing = m_bytes.mid(m_pos);
                    return true;
                }
                continue;
            }

            const QByteArray className = readName();
            if (className.isEmpty())
                return fail(QStringLiteral("نویسهٔ «<» بی‌جا آمده است."), tagStart);
            auto node = std::make_unique<TemplateNode>(QString::fromUtf8(className));
            bool selfClosing = false;
            if (!readAttributes(node->m_attributes, selfClosing))
                return false;
            node->m_fromFile = true;
            // The start tag bytes and the name-value pairs are taken right after parsing, before
            // anything can edit the node, for isModified and the writer.
            node->m_startTag = m_bytes.mid(tagStart, m_pos - tagStart);
            for (const TemplateAttribute &attribute : node->m_attributes)
                node->m_readAttributes.emplace_back(attribute.name, attribute.value);
            const QByteArray leading = m_bytes.mid(fillerStart, tagStart - fillerStart);
            fillerStart = m_pos;

            TemplateNode *placed = nullptr;
            if (!root) {
                document.m_prolog = leading;
                root = std::move(node);
                placed = root.get();
            } else {
                if (open.empty())
                    return fail(QStringLiteral("فایل بیش از یک عنصر ریشه دارد."), tagStart);
                node->m_leading = leading;
                placed = open.back()->insertChild(-1, std::move(node));
            }
            // A self-closing root is the whole tree. Other self-closing elements are not pushed,
            // so they never become a parent.
            if (selfClosing) {
                if (placed == root.get()) {
                    document.m_trailing = m_bytes.mid(m_pos);
                    return true;
                }
                continue;
            }
            // The limit counts open elements. With maxDepth 2, root and child are pushed and a
            // third non-self-closing level fails, yet a self-closing leaf at that level passes
            // because it continued above.
            if (int(open.size()) >= m_options.maxDepth)
                return fail(QStringLiteral("عنصرها بیش از اندازه تودرتو هستند."), tagStart);
            open.push_back(placed);
        }
    }

    qsizetype m_pos = 0;

private:
    const QByteArray &m_bytes;
    const TemplateReadOptions &m_options;
    TemplateError *m_error;
};

std::optional<QByteArray> gunzipBytes(const QByteArray &compressed, qint64 maxBytes)
{
    z_stream stream{};
    // 16 + MAX_WBITS makes zlib accept only a gzip wrapper.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    QByteArray plain;
    char buffer[64 * 1024];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        plain.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        // Stops once output passes maxBytes, so a small file that inflates hugely is cut off
        // early. It also stops when all input is used without filling the buffer, which means the
        // stream ended before its end marker.
        if (plain.size() > maxBytes || (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
            break;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || plain.size() > maxBytes)
        return std::nullopt;
    return plain;
}

QByteArray gzipBytes(const QByteArray &plain)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // deflateBound sizes the buffer for the worst case, so a single Z_FINISH call completes the
    // stream. The buffer is then shrunk to what was written, and an empty array signals failure.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

QString TemplateReader::decodeValue(const QByteArray &raw, const QByteArray &legacyCodePage)
{
    // The UTF-8 test covers the whole raw value, so one invalid byte puts every run of this value
    // in the legacy code page. Entity references are ASCII and decode the same either way.
    const bool utf8 = QUtf8StringView(raw).isValidUtf8();
    QString value;
    QByteArray run;
    qsizetype pos = 0;
    while (pos < raw.size()) {
        const char c = raw.at(pos);
        if (c == '&') {
            if (const auto entity = entityAt(raw, pos)) {
                // Bytes gathered since the last entity are decoded together; runs split only at
                // '&', so a valid UTF-8 sequence is never cut apart.
                value += decodeRun(run, utf8, legacyCodePage);
                run.clear();
                const char32_t code = entity->first;
                value += QString::fromUcs4(&code, 1);
                pos += entity->second;
                continue;
            }
        }
        run.append(c);
        ++pos;
    }
    value += decodeRun(run, utf8, legacyCodePage);
    return value;
}

std::optional<std::vector<TemplateAttribute>> TemplateReader::parseAttributes(const QByteArray &tagBody,
                                                                              const QByteArray &legacyCodePage)
{
    // The "/>" gives the scanner a tag end. Requiring the scan to stop exactly at the end rejects
    // a body with its own '>' or trailing text, such as 'a="1">x'. With no error sink, failures
    // just return false.
    const QByteArray tag = tagBody + "/>";
    TemplateReadOptions options;
    options.legacyCodePage = legacyCodePage;
    Scanner scanner(tag, options, nullptr);
    std::vector<TemplateAttribute> attributes;
    bool selfClosing = false;
    if (!scanner.readAttributes(attributes, selfClosing) || scanner.m_pos != tag.size())
        return std::nullopt;
    return attributes;
}

std::unique_ptr<TemplateDocument> TemplateReader::read(const QByteArray &fileBytes, TemplateError *error,
                                                       const TemplateReadOptions &options)
{
    // Errors found before the tree carry no line; the Scanner's own failures set one.
    auto fail = [error](const QString &message) {
        if (error)
            *error = TemplateError{message, 0};
        return nullptr;
    };
    // The file size is checked first; for gzip input, gunzipBytes checks the inflated size against
    // the same limit.
    if (fileBytes.size() > options.maxBytes)
        return fail(QStringLiteral("فایل برای قالب گزارش بیش از اندازه بزرگ است."));

    auto document = std::unique_ptr<TemplateDocument>(new TemplateDocument);
    document->m_legacyCodePage = options.legacyCodePage;
    QByteArray bytes = fileBytes;
    // The two gzip magic bytes decide compression; any other input is parsed as it is.
    if (fileBytes.startsWith("\x1f\x8b")) {
        const std::optional<QByteArray> plain = gunzipBytes(fileBytes, options.maxBytes);
        if (!plain)
            return fail(QStringLiteral("فایل فشرده خراب است یا بیش از اندازه بزرگ است."));
        bytes = *plain;
        document->m_compressed = true;
        document->m_fileBytes = fileBytes;
        document->m_plainBytes = bytes;
    }

    // A UTF-8 byte order mark may precede the declaration. It stays part of the prolog, because
    // readTree's filler starts at offset 0.
    const qsizetype declarationStart = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (bytes.mid(declarationStart, 5) != "<?xml")
        return fail(
            QStringLiteral("فایل قالب گزارش نیست: با سرآیند XML آغاز نمی‌شود."));
    const qsizetype declarationEnd = bytes.indexOf("?>", declarationStart);
    if (declarationEnd < 0)
        return fail(QStringLiteral("سرآیند XML فایل ناقص است."));
    const QByteArray declaration = bytes.mid(declarationStart, declarationEnd - declarationStart);
    // Any mention of standalone in the declaration, whatever its value, marks the new form.
    document->m_headerForm = declaration.contains("standalone") ? HeaderForm::New : HeaderForm::Old;

    Scanner scanner(bytes, options, error);
    if (!scanner.readTree(*document, declarationEnd + 2, document->m_root))
        return nullptr;
    // New elements follow the file's own line ends.
    const qsizetype firstLineEnd = bytes.indexOf('\n');
    // The first '\n' of the inflated text decides; a file with no line end keeps the default CR
    // LF.
    if (firstLineEnd >= 0)
        document->m_lineEnd = firstLineEnd > 0 && bytes.at(firstLineEnd - 1) == '\r' ? "\r\n" : "\n";
    return document;
}
