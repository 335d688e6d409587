#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "report/templatenode.h"

class PageRef;

// How the file's XML declaration was written. The new form (standalone="no") is UTF-8 throughout; in the
// old form only memo texts are UTF-8 and other texts may be in the saving machine's ANSI code page.
enum class HeaderForm { New, Old };

// Why a template could not be read: a Persian sentence for the user and the line it concerns (0: none).
struct TemplateError {
    QString message;
    int line = 0;
    // The message with the line, ready to be shown under the name of the file.
    QString describe() const;
};

struct TemplateReadOptions {
    // Code page of texts that are not valid UTF-8 (Persian and Arabic sites save in Windows-1256).
    QByteArray legacyCodePage = "windows-1256";
    int maxDepth = 200;                 // deeper nesting is refused as damage
    qint64 maxBytes = 64 * 1024 * 1024; // the largest template, also after decompression
};

// One entry of the template's variable list: a category (its name starts with a space in the file)
// or a variable with its stored value, an expression of the report language unless it holds CR LF.
struct TemplateVariable {
    QString name;
    QString value;
    bool hasValue = false;
    bool isCategory = false;
};

// A report template (".fr3") in memory: the element tree with every attribute in document order, the
// header form it was read in and the bytes around the root, so that writing an unchanged document gives
// back the same bytes. Elements and attributes this library does not know are kept as they are.
class TemplateDocument
{
public:
    // Reads a template; on failure returns nothing and fills error. Gzip-compressed files are accepted.
    static std::unique_ptr<TemplateDocument> read(const QByteArray &fileBytes, TemplateError *error,
                                                  const TemplateReadOptions &options = TemplateReadOptions());
    static std::unique_ptr<TemplateDocument> readFile(const QString &path, TemplateError *error,
                                                      const TemplateReadOptions &options = TemplateReadOptions());
    // An empty template in the new form: the report root with its required attributes and the data page.
    static std::unique_ptr<TemplateDocument> create();

    // The template as file bytes: unchanged elements keep their bytes, changed start tags are written
    // anew on their line, new elements get a line of their own; compressed again if it was read so.
    QByteArray write() const;
    // Writes through a temporary file, so a failure never leaves half a template; error in Persian.
    bool writeFile(const QString &path, QString *error) const;

    // Turns a file of the old form into the new form: the declaration gets standalone="no" and texts read
    // in the legacy code page are written as UTF-8 from then on; their values do not change.
    void convertToNewForm();

    TemplateNode *root() const { return m_root.get(); }
    HeaderForm headerForm() const { return m_headerForm; }
    bool isCompressed() const { return m_compressed; }
    const QByteArray &legacyCodePage() const { return m_legacyCodePage; }

    // The node with this Name anywhere in the tree (names are unique report-wide), or null.
    TemplateNode *findByName(QStringView name) const;
    // The report pages in order (the data page and dialog pages are not among them).
    std::vector<PageRef> reportPages() const;
    // The variables stored in the template, from the Variables element or, in files of older engines,
    // from the root's binary property data.
    std::vector<TemplateVariable> variables() const;
    // True when the template has a script or event handlers, which this library does not run.
    bool hasScript() const;

private:
    friend class TemplateReader;
    friend class TemplateWriter;

    std::unique_ptr<TemplateNode> m_root;
    HeaderForm m_headerForm = HeaderForm::New;
    bool m_compressed = false;
    QByteArray m_legacyCodePage;
    QByteArray m_prolog;     // everything before the root's start tag (the declaration included)
    QByteArray m_trailing;   // everything after the root's end tag, never looked at
    QByteArray m_fileBytes;  // the compressed file as read, given back when nothing changed
    QByteArray m_plainBytes; // its inflated content
    QByteArray m_lineEnd = "\r\n";
};
