#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

// One attribute of a template element. A value read from a file keeps the bytes that stood between its
// quotes, so an attribute nobody changed is written back exactly as it was read.
struct TemplateAttribute {
    QString name;
    QString value;
    QByteArray raw;    // the file's bytes between the double quotes (character references included)
    QString readValue; // the value those bytes decode to; raw is reused only while value equals it
    bool hasRaw = false;
};

// One element of a report template: its class name (the element name), its attributes in document order
// and its child elements. Names of attributes match without regard to case, as the report engine's
// properties do. A node read from a file also keeps the bytes around its tags, so the writer can copy
// what did not change.
class TemplateNode
{
public:
    explicit TemplateNode(const QString &className);
    TemplateNode(const TemplateNode &) = delete;
    TemplateNode &operator=(const TemplateNode &) = delete;

    QString className() const { return m_className; }
    // An id given in memory, unique within the run; commands and selections refer to nodes by it.
    int id() const { return m_id; }

    const std::vector<TemplateAttribute> &attributes() const { return m_attributes; }
    bool hasAttribute(QStringView name) const;
    QString attribute(QStringView name, const QString &fallback = QString()) const;
    // Replaces a present attribute in place; a new one goes to its usual place in the engine's order
    // (page paper attributes in order, Font.* before ParentFont, the memo text last, else at the end).
    void setAttribute(const QString &name, const QString &value);
    bool removeAttribute(QStringView name);
    // Puts a present attribute at the index in the order (clamped to the last place): an attribute taken
    // out and put back goes where it stood.
    void moveAttribute(QStringView name, int index);
    QString name() const { return attribute(u"Name"); }

    TemplateNode *parent() const { return m_parent; }
    int childCount() const { return int(m_children.size()); }
    TemplateNode *child(int index) const { return m_children.at(size_t(index)).get(); }
    // Inserts at index (-1 or past the end: appends) and returns the node.
    TemplateNode *insertChild(int index, std::unique_ptr<TemplateNode> node);
    std::unique_ptr<TemplateNode> takeChild(int index);
    int indexOf(const TemplateNode *node) const;

    // This node or the first descendant (depth first) whose Name matches without regard to case.
    TemplateNode *findByName(QStringView name);
    // The first direct child of the given class.
    TemplateNode *firstChild(QStringView className) const;

    // True while the start tag differs from the one read (a node made in memory is always modified).
    bool isModified() const;

private:
    friend class TemplateReader;
    friend class TemplateWriter;

    QString m_className;
    int m_id;
    std::vector<TemplateAttribute> m_attributes;
    TemplateNode *m_parent = nullptr;
    std::vector<std::unique_ptr<TemplateNode>> m_children;

    // What the file held, for the writer.
    bool m_fromFile = false;
    bool m_rewrite = false; // write the start tag anew although its values are as read
    QByteArray m_leading;   // bytes between the previous tag and the start tag (line end, indentation)
    QByteArray m_startTag;  // the start tag as read
    QByteArray m_beforeEnd; // bytes between the last child and the end tag
    QByteArray m_endTag;    // the end tag as read; empty for a self-closing tag
    std::vector<std::pair<QString, QString>> m_readAttributes;
};
