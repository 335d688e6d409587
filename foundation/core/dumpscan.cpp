/*
 * Checks a SQL backup file, read the way the database's command-line client would cut it into
 * statements, for anything that reaches outside the program's database or acts on the server. It
 * reports the first refused statement with its line and an excerpt. Scanner walks the bytes once:
 * step sorts each byte into newline, comment, string, delimiter, backslash command or code, and
 * code builds words into tokens. emitToken runs the per-token streamCheck on every token and keeps
 * the first KeptTokens of each statement, which endStatement hands to classify at every delimiter.
 * The first refusal fixes the result and stops run. ScanDumpFile maps the file into memory, and
 * DumpScanProblem turns a result into the Persian message.
 */
#include "foundation/core/dumpscan.h"

#include <array>

#include <QFile>
#include <QSet>

#include "foundation/core/shamsi.h"

namespace
{
// Punct is any single character not taken otherwise, plus ":=". Variable covers both @user and
// @@system names.
enum class TokenKind { Word, QuotedId, String, Number, Variable, Punct };

struct Token {
    TokenKind kind = TokenKind::Punct;
    QByteArray text; // words and variables upper-case; quoted names and strings their content (capped)
    // This is the line where the token began, used as the line of a refusal.
    qint64 line = 0;
};

// Tokens kept of a statement for its classification; the rest is only checked as it streams by.
constexpr int KeptTokens = 96;
// Characters kept of a string or quoted name.
constexpr int KeptTextBytes = 256;
// Versioned comments /*M!NNNNNN ...*/ from this version on are not run by any server the program knows.
constexpr int UnrunVersion = 900000;

// Every byte from 0x80 up counts, so a bare name written in multi-byte UTF-8 letters stays one
// word.
bool isIdentifierByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c >= 0x80;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The client's commands that may stand alone at the start of a line, and their one-letter forms.
const QSet<QByteArray> &clientCommandWords()
{
    // The words are compared in lower case. "?" is listed because lineStart builds its candidate
    // word from letters and '?'.
    static const QSet<QByteArray> words{"?",       "clear",    "connect",   "delimiter", "edit",   "ego",   "exit",
                                        "go",      "help",     "nopager",   "notee",     "pager",  "print", "prompt",
                                        "quit",    "rehash",   "source",    "status",    "system", "tee",   "use",
                                        "charset", "warnings", "nowarning", "sandbox"};
    return words;
}
// These are the bytes that make a backslash outside strings a client command. backslash checks \N
// before this list and gives g, G and - their own handling.
const QByteArray ClientCommandLetters = "?hcCrdeGqgntPpR#s!.TuWw-";

// Character sets in which no character ends with the byte of a backslash or a quote: the client and
// the server then cut strings at the same places.
const QSet<QByteArray> &safeCharsets()
{
    // The names are compared in upper case.
    static const QSet<QByteArray> names{"UTF8", "UTF8MB3", "UTF8MB4", "LATIN1", "BINARY", "ASCII", "DEFAULT"};
    return names;
}

// One pass over a dump held in memory. run leaves the position at the end, so each Scanner object
// is used once. Its state is the reader's place (position, line, string, comment and delimiter
// modes) plus the tokens of the current statement.
class Scanner
{
public:
    Scanner(const char *data, qint64 size, const QStringList &allowedProcedures) : m_data(data), m_size(size)
    {
        // The names are upper-cased here, and nameAfter upper-cases the name it finds, so the
        // match ignores case.
        for (const QString &name : allowedProcedures)
            m_procedures.insert(name.toUpper().toUtf8());
    }

    DumpScanResult run()
    {
        // The loop stops at the first refusal. lineStart can itself refuse or move m_pos to the
        // end of a DELIMITER line, hence the second check before step.
        while (m_pos < m_size && m_result.accepted()) {
            if (m_lineStart)
                lineStart();
            if (m_result.accepted() && m_pos < m_size)
                step();
        }
        // A last statement with no delimiter after it is still classified.
        if (m_result.accepted())
            endStatement();
        return m_result;
    }

private:
    // A read past the end gives 0, so look-aheads such as at(m_pos + 1) need no bounds check; 0
    // matches none of the characters tested.
    unsigned char at(qint64 i) const { return i < m_size ? static_cast<unsigned char>(m_data[i]) : 0; }

    bool executed() const { return !m_inVersionComment || m_versionRuns; }

    void refuse(DumpRefusal refusal, qint64 line)
    {
        // Only the first refusal is kept, so the line and excerpt point at the earliest problem.
        if (!m_result.accepted())
            return;
        m_result.refusal = refusal;
        m_result.line = line;
        m_result.excerpt = lineText(line);
    }

    // The text of line `line` (1-based), shortened for a message.
    QString lineText(qint64 line) const
    {
        qint64 start = 0;
        qint64 current = 1;
        // This walks newlines from the file's start, so it costs time in proportion to the
        // position. It runs once, for the refused line only.
        while (current < line && start < m_size) {
            const void *found = memchr(m_data + start, '\n', size_t(m_size - start));
            if (!found)
                return QString();
            start = static_cast<const char *>(found) - m_data + 1;
            ++current;
        }
        qint64 end = start;
        // At most 200 bytes are taken. When the line goes on past them, an ellipsis marks the cut.
        while (end < m_size && m_data[end] != '\n' && end - start < 200)
            ++end;
        QString text = QString::fromUtf8(m_data + start, end - start).trimmed();
        if (end < m_size && m_data[end] != '\n')
            text += QStringLiteral("…");
        return text;
    }

    // A line that starts while the statement is still empty may be one of the client's commands.
    void lineStart()
    {
        m_lineStart = false;
        // Inside a started statement, a string or a block comment, the first word of a line is
        // ordinary text.
        if (m_statementStarted || m_inString || m_inComment)
            return;
        qint64 i = m_pos;
        while (i < m_size && (m_data[i] == ' ' || m_data[i] == '\t'))
            ++i;
        const qint64 wordStart = i;
        while (i < m_size && ((at(i) >= 'a' && at(i) <= 'z') || (at(i) >= 'A' && at(i) <= 'Z') || at(i) == '?'))
            ++i;
        const QByteArray word = QByteArray(m_data + wordStart, i - wordStart).toLower();
        const unsigned char next = at(i);
        // The word must stand alone: a blank, newline, ';' or the file's end must follow it.
        // Example: "source x.sql" is refused, while "sourced" is not a command word.
        if (word.isEmpty() || !clientCommandWords().contains(word) ||
            !(i >= m_size || next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == ';'))
            return;
        if (word == "use")
            return refuse(DumpRefusal::OtherDatabase, m_line);
        if (word != "delimiter")
            return refuse(DumpRefusal::ClientCommand, m_line);
        // DELIMITER is the one client command let through. It changes where the rest of the file
        // is cut into statements.
        changeDelimiter(i);
    }

    // DELIMITER and its argument up to the end of the line.
    void changeDelimiter(qint64 i)
    {
        while (i < m_size && (m_data[i] == ' ' || m_data[i] == '\t'))
            ++i;
        QByteArray delimiter;
        const unsigned char quote = at(i);
        // A quoted delimiter runs to the matching quote or the line end, and an unquoted one runs
        // to the next blank. Example: "DELIMITER ;;" gives ";;".
        if (quote == '\'' || quote == '"' || quote == '`') {
            ++i;
            while (i < m_size && at(i) != quote && at(i) != '\n')
                delimiter += char(m_data[i++]);
        } else {
            while (i < m_size && !isBlank(at(i)))
                delimiter += char(m_data[i++]);
        }
        // isDelimiterAt reads the first byte of the delimiter, so an empty one must never be
        // stored. A delimiter with a backslash is refused as well.
        if (delimiter.isEmpty() || delimiter.contains('\\'))
            return refuse(DumpRefusal::ClientCommand, m_line);
        m_delimiter = delimiter;
        // The rest of the line is ignored. m_pos lands on the newline, so step still counts that
        // line.
        skipToLineEnd(i);
    }

    void skipToLineEnd(qint64 i)
    {
        const void *found = i < m_size ? memchr(m_data + i, '\n', size_t(m_size - i)) : nullptr;
        // This stops on the newline itself, not after it, so newLine does the line count.
        m_pos = found ? static_cast<const char *>(found) - m_data : m_size;
    }

    void newLine()
    {
        ++m_line;
        ++m_pos;
        m_lineStart = true;
        // A # or -- comment ends with its line.
        m_lineComment = false;
    }

    void markStarted()
    {
        if (!m_statementStarted) {
            m_statementStarted = true;
            m_statementLine = m_line;
        }
    }

    void step()
    {
        // The order of the checks matters. Newline comes first, so lines are counted in every
        // mode; then come comments and strings. Only in code are the delimiter, comment starts and
        // versioned-comment ends looked for, so a delimiter inside a string or comment never ends
        // a statement.
        const unsigned char c = at(m_pos);
        if (c == '\n') {
            finishWord();
            return newLine();
        }
        if (m_lineComment) {
            skipToLineEnd(m_pos);
            return;
        }
        if (m_inComment) {
            if (c == '*' && at(m_pos + 1) == '/') {
                m_inComment = false;
                m_pos += 2;
                return;
            }
            ++m_pos;
            return;
        }
        if (m_inString)
            return stringStep();
        if (c == '\\')
            return backslash();
        // The delimiter is checked before comment starts and code, so a delimiter such as ";;" or
        // "$$" is taken whole.
        if (isDelimiterAt(m_pos)) {
            finishWord();
            m_pos += m_delimiter.size();
            return endStatement();
        }
        // "--" starts a comment only when a blank or the file's end follows it, so "a--1" stays
        // code.
        if (c == '#' || (c == '-' && at(m_pos + 1) == '-' && (isBlank(at(m_pos + 2)) || m_pos + 2 >= m_size))) {
            finishWord();
            m_lineComment = true;
            return;
        }
        if (c == '/' && at(m_pos + 1) == '*') {
            finishWord();
            return commentStart();
        }
        // A versioned comment's body is scanned as code, so its closing mark is met here rather
        // than in the block-comment branch.
        if (c == '*' && at(m_pos + 1) == '/' && m_inVersionComment) {
            finishWord();
            m_inVersionComment = false;
            m_pos += 2;
            return;
        }
        markStarted();
        code(c);
    }

    bool isDelimiterAt(qint64 i) const
    {
        // The first byte is compared before the length, so the usual ";" costs one comparison per
        // byte.
        return m_data[i] == m_delimiter[0] && i + m_delimiter.size() <= m_size &&
               (m_delimiter.size() == 1 || memcmp(m_data + i, m_delimiter.constData(), m_delimiter.size()) == 0);
    }

    void commentStart()
    {
        const unsigned char third = at(m_pos + 2);
        qint64 i = m_pos + 2;
        if (third == '!' || (third == 'M' && at(m_pos + 3) == '!')) {
            markStarted();
            i += third == '!' ? 1 : 2;
            const qint64 digitsStart = i;
            while (isDigit(at(i)))
                ++i;
            const int version = QByteArray(m_data + digitsStart, i - digitsStart).toInt();
            m_inVersionComment = true;
            m_versionRuns = third == '!' || version < UnrunVersion;
            m_pos = i;
            return;
        }
        m_inComment = true;
        m_pos += 2;
    }

    // A backslash outside strings: one of the client's commands (\N is the NULL of the data).
    void backslash()
    {
        finishWord();
        const unsigned char command = at(m_pos + 1);
        // \N and any byte that is no command letter are plain code, and both bytes are passed
        // over. \N becomes the word NULL, so a row like (1,\N) still yields its tokens.
        if (command == 'N' || !ClientCommandLetters.contains(char(command))) {
            markStarted();
            m_pos += 2;
            if (command == 'N')
                emitToken(TokenKind::Word, "NULL");
            return;
        }
        if (command == '-') // the dump's own request for the client's sandbox mode
            return sandboxRequest();
        // \g and \G end the statement the way the delimiter does.
        if (command == 'g' || command == 'G') {
            m_pos += 2;
            return endStatement();
        }
        refuse(DumpRefusal::ClientCommand, m_line);
    }

    // "\-" stands in a versioned comment that no server runs, followed by plain words up to the comment's
    // end: whether or not the client takes those words as the command's argument, it then reads on from
    // the same place as this scan.
    void sandboxRequest()
    {
        // The request passes only inside a versioned comment that no server runs, whose other
        // tokens are dropped anyway.
        if (!m_inVersionComment || m_versionRuns)
            return refuse(DumpRefusal::ClientCommand, m_line);
        qint64 i = m_pos + 2;
        while (i + 1 < m_size && !(m_data[i] == '*' && m_data[i + 1] == '/')) {
            const char c = m_data[i];
            // The words up to the comment's end must be plain: a quote, backslash, newline or the
            // delimiter anywhere among them refuses the request.
            if (c == '\'' || c == '"' || c == '`' || c == '\\' || c == '\n' || isDelimiterAt(i))
                return refuse(DumpRefusal::ClientCommand, m_line);
            ++i;
        }
        // Scanning resumes at the comment's closing mark, which step then handles as the end of
        // the versioned comment.
        m_pos = i;
    }

    void stringStep()
    {
        // Runs of ordinary bytes go at once: the rows of a dump are mostly strings.
        const char quote = m_inString;
        // Backquoted names take no backslash escapes, so a backslash inside them is an ordinary
        // byte.
        const bool escapes = quote != '`';
        qint64 i = m_pos;
        while (i < m_size) {
            const char c = m_data[i];
            if (c == quote || c == '\n' || (escapes && c == '\\'))
                break;
            ++i;
        }
        keepText(m_pos, i);
        m_pos = i;
        if (i >= m_size)
            return;
        const char c = m_data[i];
        // A newline inside a string is counted and kept, but it neither ends the string nor starts
        // a new line for lineStart.
        if (c == '\n') {
            ++m_line;
            ++m_pos;
            m_tokenText += '\n';
            return;
        }
        // A backslash and the byte after it are kept as a pair, so an escaped quote never closes
        // the string. A backslash before a newline still counts the line.
        if (c == '\\') {
            if (at(i + 1) == '\n')
                ++m_line;
            keepText(i, i + 2);
            m_pos += 2;
            return;
        }
        // The closing quote.
        m_inString = 0;
        ++m_pos;
        emitToken(quote == '`' ? TokenKind::QuotedId : TokenKind::String, m_tokenText, m_tokenLine);
        m_tokenText.clear();
    }

    void keepText(qint64 from, qint64 to)
    {
        // The text stops at KeptTextBytes, so a long value in a row costs no memory.
        if (m_keepText && m_tokenText.size() < KeptTextBytes)
            m_tokenText.append(m_data + from, std::min<qint64>(to - from, KeptTextBytes - m_tokenText.size()));
    }

    // One byte of code outside strings and comments.
    void code(unsigned char c)
    {
        if (c == '\'' || c == '"' || c == '`') {
            finishWord();
            m_inString = char(c);
            m_tokenText.clear();
            m_tokenLine = m_line;
            // A string past the first KeptTokens tokens is never stored, since its token would not
            // be kept either.
            m_keepText = m_tokenCount < KeptTokens;
            ++m_pos;
            return;
        }
        // A word grows by identifier bytes. A number also takes '.', and a sign right after its E.
        // Example: "1.5e-3" stays one Number token, while "t1", which starts with a letter, is a
        // Word.
        if (isIdentifierByte(c) || (c == '.' && m_wordKind == TokenKind::Number && !m_word.isEmpty()) ||
            ((c == '+' || c == '-') && m_wordKind == TokenKind::Number && !m_word.isEmpty() &&
             (m_word.endsWith('E') || m_word.endsWith('e')))) {
            if (m_word.isEmpty()) {
                m_wordKind = isDigit(c) ? TokenKind::Number : TokenKind::Word;
                m_tokenLine = m_line;
            }
            m_word += char(c);
            ++m_pos;
            return;
        }
        // A variable and its dotted parts become one token, so "@@GLOBAL.sql_mode" reaches
        // streamCheck whole, upper-cased by finishWord.
        if (c == '@') {
            finishWord();
            m_word = "@";
            m_wordKind = TokenKind::Variable;
            m_tokenLine = m_line;
            ++m_pos;
            while (m_pos < m_size && (isIdentifierByte(at(m_pos)) || at(m_pos) == '@' || at(m_pos) == '.'))
                m_word += char(m_data[m_pos++]);
            finishWord();
            return;
        }
        finishWord();
        if (isBlank(c)) {
            ++m_pos;
            return;
        }
        // ":=" is kept as one token for the assignment check in streamCheck.
        if (c == ':' && at(m_pos + 1) == '=') {
            emitToken(TokenKind::Punct, ":=");
            m_pos += 2;
            return;
        }
        emitPunct(char(c));
        ++m_pos;
    }

    void finishWord()
    {
        if (m_word.isEmpty())
            return;
        // Words and variables are upper-cased, so every later comparison is against upper-case
        // constants. Numbers keep their written form.
        const QByteArray word = m_wordKind == TokenKind::Number ? m_word : m_word.toUpper();
        m_word.clear();
        emitToken(m_wordKind, word, m_tokenLine);
    }

    // What the check of qualified names and engines needs of the tokens before: no copies of text.
    enum class Recent { Other, Name, Dot, Engine, EngineEquals };

    void emitToken(TokenKind kind, const QByteArray &text, qint64 line = -1)
    {
        // The tokens of a versioned comment that does not run are dropped entirely: they reach no
        // check and add to no count.
        if (!executed())
            return;
        const qint64 at = line < 0 ? m_line : line;
        streamCheck(kind, text, at);
        // Every token is checked as it streams by. Only the first KeptTokens are stored for
        // classify, but m_tokenCount keeps counting, so classifySet can tell that the list was
        // cut.
        if (m_tokenCount < KeptTokens)
            m_tokens.append(Token{kind, text, at});
        ++m_tokenCount;
        // Only the kinds of the last two tokens are kept. Example: "db . t" gives Name, then Dot,
        // so the name t refuses with the line of db.
        Recent recent = Recent::Other;
        if (kind == TokenKind::Word && text == "ENGINE")
            recent = Recent::Engine;
        else if (kind == TokenKind::Word || kind == TokenKind::QuotedId)
            recent = Recent::Name;
        else if (kind == TokenKind::Punct && text.size() == 1 && text[0] == '.')
            recent = Recent::Dot;
        else if (kind == TokenKind::Punct && m_recent1 == Recent::Engine && text.size() == 1 && text[0] == '=')
            recent = Recent::EngineEquals;
        m_recent2 = m_recent1;
        m_recent2Line = m_recent1Line;
        m_recent1 = recent;
        m_recent1Line = at;
    }

    // One punctuation character as a token, without making a text for it.
    void emitPunct(char c)
    {
        // The one-byte texts of the ASCII range are built once, so a punctuation token allocates
        // nothing. Bytes from 0x80 up go into words in code and do not come here from it.
        static const std::array<QByteArray, 128> texts = [] {
            std::array<QByteArray, 128> all;
            for (int i = 0; i < 128; ++i)
                all[size_t(i)] = QByteArray(1, char(i));
            return all;
        }();
        const unsigned char code = static_cast<unsigned char>(c);
        emitToken(TokenKind::Punct, code < 128 ? texts[code] : QByteArray(1, c));
    }

    static bool isName(const Token &token)
    {
        return token.kind == TokenKind::Word || token.kind == TokenKind::QuotedId;
    }

    // Checks that need no more than the last tokens: names of other databases, files, global settings.
    void streamCheck(TokenKind kind, const QByteArray &text, qint64 line)
    {
        const bool name = kind == TokenKind::Word || kind == TokenKind::QuotedId;
        if (kind == TokenKind::Word) {
            static const QSet<QByteArray> fileWords{"OUTFILE", "DUMPFILE", "LOAD_FILE", "DIRECTORY"};
            static const QSet<QByteArray> globalWords{"GLOBAL", "PERSIST", "PERSIST_ONLY"};
            static const QSet<QByteArray> foreignEngines{"FEDERATED", "FEDERATEDX", "SPIDER", "CONNECT"};
            if (fileWords.contains(text))
                return refuse(DumpRefusal::File, line);
            if (globalWords.contains(text))
                return refuse(DumpRefusal::GlobalSetting, line);
            // CONNECTION refuses anywhere. A foreign engine word refuses only right after ENGINE
            // or "ENGINE =", so a column named like an engine passes.
            if (text == "CONNECTION" ||
                (foreignEngines.contains(text) && (m_recent1 == Recent::Engine || m_recent1 == Recent::EngineEquals)))
                return refuse(DumpRefusal::Server, line);
        }
        if (kind == TokenKind::Variable && (text.startsWith("@@GLOBAL.") || text.startsWith("@@PERSIST")))
            return refuse(DumpRefusal::GlobalSetting, line);
        // Any name or "*" that follows a dot after a name refuses, reported at the line of the
        // first name.
        if ((name || (kind == TokenKind::Punct && text == "*")) && m_recent1 == Recent::Dot &&
            (m_recent2 == Recent::Name || m_recent2 == Recent::Engine))
            return refuse(DumpRefusal::OtherDatabase, m_recent2Line);
        // A ":=" in any statement that does not begin with SET refuses.
        if (kind == TokenKind::Punct && text == ":=" && firstWord() != "SET")
            return refuse(DumpRefusal::Other, line);
    }

    QByteArray firstWord() const
    {
        return !m_tokens.isEmpty() && m_tokens.first().kind == TokenKind::Word ? m_tokens.first().text : QByteArray();
    }

    void endStatement()
    {
        // This runs at each delimiter, at \g or \G, and once at the input's end. It resets the
        // state of the statement but not the reader's modes or the delimiter.
        finishWord();
        if (m_inString) {
            // A string still open at the end of the file: the client sends it as it is.
            m_inString = 0;
            emitToken(TokenKind::String, m_tokenText, m_tokenLine);
        }
        // A statement with no tokens passes. That covers two delimiters in a row, a run of plain
        // comments, or a versioned comment that does not run.
        if (m_result.accepted() && !m_tokens.isEmpty()) {
            const DumpRefusal refusal = classify();
            if (refusal != DumpRefusal::None)
                refuse(refusal, m_tokens.first().line);
        }
        m_tokens.clear();
        m_tokenCount = 0;
        m_recent1 = Recent::Other;
        m_recent2 = Recent::Other;
        m_statementStarted = false;
    }

    QByteArray wordAt(int i) const
    {
        // A missing or non-word token gives empty text, so comparisons with it simply fail.
        return i < m_tokens.size() && m_tokens[i].kind == TokenKind::Word ? m_tokens[i].text : QByteArray();
    }

    // The index of the first word after `from` that is one of `words`; -1 when none.
    int findWord(int from, const QSet<QByteArray> &words) const
    {
        for (int i = from; i < m_tokens.size(); ++i) {
            if (m_tokens[i].kind == TokenKind::Word && words.contains(m_tokens[i].text))
                return i;
        }
        return -1;
    }

    // The name after `index` with an IF [NOT] EXISTS passed over.
    QByteArray nameAfter(int index) const
    {
        int i = index + 1;
        while (i < m_tokens.size() && m_tokens[i].kind == TokenKind::Word &&
               (m_tokens[i].text == "IF" || m_tokens[i].text == "NOT" || m_tokens[i].text == "EXISTS"))
            ++i;
        return i < m_tokens.size() && isName(m_tokens[i]) ? m_tokens[i].text.toUpper() : QByteArray();
    }

    DumpRefusal objectRefusal(const QByteArray &object, int index, bool create) const
    {
        // Tables and indexes always pass, and views pass except on CREATE. A procedure passes only
        // by its name. Any other object is refused by its group, and an object with no group here,
        // such as SEQUENCE, is refused as Other.
        if (object == "TABLE" || object == "TABLES" || object == "INDEX")
            return DumpRefusal::None;
        if (object == "VIEW" && !create)
            return DumpRefusal::None;
        // Example: with allowedProcedures ["calc"], "DROP PROCEDURE IF EXISTS `calc`" yields CALC
        // and passes, while "CREATE PROCEDURE other" is refused as Routine.
        if (object == "PROCEDURE")
            return m_procedures.contains(nameAfter(index)) ? DumpRefusal::None : DumpRefusal::Routine;
        if (object == "DATABASE" || object == "SCHEMA")
            return DumpRefusal::Database;
        if (object == "USER" || object == "ROLE")
            return DumpRefusal::Account;
        if (object == "EVENT")
            return DumpRefusal::Event;
        if (object == "FUNCTION" || object == "TRIGGER" || object == "VIEW" || object == "PACKAGE")
            return DumpRefusal::Routine;
        if (object == "SERVER" || object == "TABLESPACE" || object == "LOGFILE" || object == "INSTANCE")
            return DumpRefusal::Server;
        return DumpRefusal::Other;
    }

    DumpRefusal classifyDefinition(bool create) const
    {
        static const QSet<QByteArray> objects{"TABLE",     "DATABASE",   "SCHEMA",  "USER",    "ROLE",    "EVENT",
                                              "PROCEDURE", "FUNCTION",   "TRIGGER", "VIEW",    "INDEX",   "SERVER",
                                              "SEQUENCE",  "TABLESPACE", "LOGFILE", "PACKAGE", "INSTANCE"};
        // The search for an object word starts at the second token, so modifiers such as "OR
        // REPLACE" or "TEMPORARY" are passed over. Only Word tokens count, so a backquoted `TABLE`
        // is not taken for one.
        const int index = findWord(1, objects);
        return index < 0 ? DumpRefusal::Other : objectRefusal(m_tokens[index].text, index, create);
    }

    static bool unsafeModeText(const QByteArray &text)
    {
        const QByteArray upper = text.toUpper();
        // Any text that contains ANSI is refused, which covers ANSI_QUOTES along with any other
        // mode name containing it.
        return upper.contains("NO_BACKSLASH_ESCAPES") || upper.contains("ANSI");
    }

    // SET: session settings and user variables, each given one plain value. Modes that change how the
    // client reads strings, and character sets in which a backslash can end a character, are refused:
    // the client would no longer cut statements where this scan does.
    DumpRefusal classifySet() const
    {
        const QByteArray second = wordAt(1);
        if (second == "PASSWORD" || second == "ROLE" || second == "DEFAULT")
            return DumpRefusal::Account;
        if (second == "STATEMENT")
            return DumpRefusal::Other;
        if (second == "NAMES" || second == "CHARSET" || second == "CHARACTER") {
            // SET CHARACTER SET x has its value as the fourth token; SET NAMES x and SET CHARSET x
            // have it as the third.
            const int value = second == "CHARACTER" ? 3 : 2;
            return value < m_tokens.size() && charsetValueSafe(m_tokens[value]) ? DumpRefusal::None
                                                                                : DumpRefusal::Other;
        }
        if (second == "TRANSACTION" || (second == "SESSION" && wordAt(2) == "TRANSACTION"))
            return DumpRefusal::None;
        // Every other SET must be a comma-separated list of "target = value" pairs, each value one
        // token. The target is the last token before = or :=. Example: "SET @a = 1 + 2" refuses,
        // because '+' stands where a comma must.
        int i = 1;
        while (i < m_tokens.size()) {
            QByteArray target;
            while (i < m_tokens.size() && m_tokens[i].text != "=" && m_tokens[i].text != ":=")
                target = m_tokens[i++].text;
            // A target with no "=" or no value after it refuses.
            if (i + 1 >= m_tokens.size())
                return DumpRefusal::Other;
            const Token &value = m_tokens[i + 1];
            if (!valueSafe(target, value))
                return DumpRefusal::Other;
            i += 2;
            if (i < m_tokens.size()) {
                if (m_tokens[i].text != ",")
                    return DumpRefusal::Other;
                ++i;
            }
        }
        // A statement longer than the kept tokens refuses, because its tail never went through
        // this check.
        return m_tokenCount > KeptTokens ? DumpRefusal::Other : DumpRefusal::None;
    }

    static bool charsetValueSafe(const Token &value)
    {
        // A variable passes as the character-set value.
        if (value.kind == TokenKind::Variable)
            return true;
        return safeCharsets().contains(value.text.toUpper());
    }

    static bool valueSafe(const QByteArray &target, const Token &value)
    {
        // Punctuation and backquoted names refuse. Strings and words are checked for the unsafe
        // mode texts, and numbers and variables pass that check.
        if (value.kind == TokenKind::Punct || value.kind == TokenKind::QuotedId)
            return false;
        if ((value.kind == TokenKind::String || value.kind == TokenKind::Word) && unsafeModeText(value.text))
            return false;
        const QByteArray name = target.toUpper();
        // The suffix match covers "@@SESSION.CHARACTER_SET_CLIENT" as well as the bare name.
        if (name.endsWith("CHARACTER_SET_CLIENT") || name.endsWith("CHARACTER_SET_CONNECTION"))
            return charsetValueSafe(value);
        return true;
    }

    DumpRefusal classify() const
    {
        const QByteArray first = firstWord();
        if (first.isEmpty())
            return DumpRefusal::Other;
        if (first == "USE")
            return DumpRefusal::OtherDatabase;
        // This catches a client command word that lineStart did not see, such as one after a block
        // comment on the same line.
        if (clientCommandWords().contains(first.toLower()))
            return DumpRefusal::ClientCommand;
        static const QSet<QByteArray> rows{"INSERT", "REPLACE", "UPDATE", "DELETE",   "TRUNCATE",  "LOCK",
                                           "UNLOCK", "BEGIN",   "COMMIT", "ROLLBACK", "SAVEPOINT", "RELEASE"};
        // Row changes, locks and transaction control pass without a further look. Their tokens
        // were still checked by streamCheck as they streamed by.
        if (rows.contains(first))
            return DumpRefusal::None;
        static const QSet<QByteArray> server{"SHUTDOWN", "INSTALL", "UNINSTALL", "KILL",   "FLUSH",  "RESET",
                                             "PURGE",    "CHANGE",  "STOP",      "BINLOG", "RESTART"};
        if (server.contains(first))
            return DumpRefusal::Server;
        if (first == "GRANT" || first == "REVOKE")
            return DumpRefusal::Account;
        if (first == "LOAD")
            return DumpRefusal::File;
        if (first == "SET")
            return classifySet();
        // DROP TEMPORARY TABLE is judged by its third word.
        if (first == "DROP")
            return objectRefusal(wordAt(1) == "TEMPORARY" ? wordAt(2) : wordAt(1), wordAt(1) == "TEMPORARY" ? 2 : 1,
                                 false);
        if (first == "CREATE")
            return classifyDefinition(true);
        if (first == "ALTER")
            return classifyDefinition(false);
        if (first == "RENAME")
            return objectRefusal(wordAt(1), 1, false);
        // Only START TRANSACTION passes; any other START counts as a command to the server.
        if (first == "START")
            return wordAt(1) == "TRANSACTION" ? DumpRefusal::None : DumpRefusal::Server;
        // Any other first word, SELECT and CALL included, is refused.
        return DumpRefusal::Other;
    }

    // The scanner does not own this buffer: the caller's array or the mapped file must outlive
    // run.
    const char *m_data;
    qint64 m_size;
    QSet<QByteArray> m_procedures;
    DumpScanResult m_result;

    qint64 m_pos = 0;
    qint64 m_line = 1;
    bool m_lineStart = true;
    bool m_lineComment = false;
    bool m_inComment = false;
    bool m_inVersionComment = false;
    bool m_versionRuns = true;
    // This holds the quote byte that opened the current string or name, and 0 while in code.
    char m_inString = 0;
    QByteArray m_delimiter = ";";

    bool m_statementStarted = false;
    qint64 m_statementLine = 0;
    QList<Token> m_tokens;
    // This counts every token of the statement, including those past the kept ones.
    int m_tokenCount = 0;
    Recent m_recent1 = Recent::Other;
    Recent m_recent2 = Recent::Other;
    qint64 m_recent1Line = 0;
    qint64 m_recent2Line = 0;
    QByteArray m_word;
    TokenKind m_wordKind = TokenKind::Word;
    QByteArray m_tokenText;
    qint64 m_tokenLine = 0;
    bool m_keepText = false;
};

// The Persian names of the refusal groups, used inside DumpScanProblem's message.
QString refusalText(DumpRefusal refusal)
{
    switch (refusal) {
    case DumpRefusal::None:
        return QString();
    case DumpRefusal::OtherDatabase:
        return QStringLiteral("نام پایگاه داده ای دیگر");
    case DumpRefusal::Database:
        return QStringLiteral("حذف، ساختن یا تغییر پایگاه داده");
    case DumpRefusal::Account:
        return QStringLiteral("ساختن یا تغییر حساب های کاربری و دسترسی ها");
    case DumpRefusal::Event:
        return QStringLiteral("رویداد زمان بندی شده");
    case DumpRefusal::Routine:
        return QStringLiteral("رویه، تابع، تریگر یا نمایی که از این نرم افزار نیست");
    case DumpRefusal::File:
        return QStringLiteral("خواندن یا نوشتن فایل روی سرور");
    case DumpRefusal::GlobalSetting:
        return QStringLiteral("تغییر تنظیمات سراسری سرور");
    case DumpRefusal::Server:
        return QStringLiteral("فرمان به خود سرور");
    case DumpRefusal::ClientCommand:
        return QStringLiteral("فرمان برنامه کلاینت (اجرای فرمان سیستم، خواندن فایل و مانند آن)");
    case DumpRefusal::Other:
        return QStringLiteral("دستوری که در فایل پشتیبان پایگاه داده جایی ندارد");
    }
    return QString();
}
} // namespace

DumpScanResult ScanDumpText(const QByteArray &text, const QStringList &allowedProcedures)
{
    return Scanner(text.constData(), text.size(), allowedProcedures).run();
}

DumpScanResult ScanDumpFile(const QString &path, const QStringList &allowedProcedures)
{
    QFile file(path);
    DumpScanResult unreadable;
    // A file that cannot be opened or mapped is refused as Other without a line, which
    // DumpScanProblem reports as unreadable.
    unreadable.refusal = DumpRefusal::Other;
    if (!file.open(QIODevice::ReadOnly))
        return unreadable;
    // An empty file passes without being mapped.
    if (file.size() == 0)
        return DumpScanResult();
    // The file is mapped rather than read, so a large dump is scanned without a copy. It is
    // unmapped once run has returned, because the result holds its excerpt as its own QString.
    const uchar *data = file.map(0, file.size());
    if (!data)
        return unreadable;
    const DumpScanResult result = Scanner(reinterpret_cast<const char *>(data), file.size(), allowedProcedures).run();
    file.unmap(const_cast<uchar *>(data));
    return result;
}

QString DumpScanProblem(const DumpScanResult &result)
{
    if (result.accepted())
        return QString();
    if (result.line == 0)
        return QStringLiteral("فایل پشتیبان خوانده نمی شود.");
    // The line number is written in Persian digits, and the excerpt follows on a line of its own.
    return QStringLiteral("فایل پشتیبان دستوری دارد که بیرون از پایگاه داده نرم افزار یا روی خود سرور کار می کند "
                          "(%1) و بارگذاری نمی شود. خط %2 فایل:")
               .arg(refusalText(result.refusal), ToPersianDigits(QString::number(result.line))) +
           QLatin1Char('\n') + result.excerpt;
}
