/*
 * Keeps a template element's attributes and children in memory, with attribute names matched
 * without regard to case. An attribute added later is slotted where the report engine would write
 * it, so a saved tag keeps the engine's order. Children are owned through unique pointers, and
 * inserting or taking one sets or clears its parent link. The reader fills the file-side fields,
 * and isModified compares the current attributes with the pairs it read, so the writer knows which
 * start tags to build anew.
 */
#include "report/templatenode.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include <QStringList>

namespace
{

// Ids start at 1 and only grow; the atomic counter keeps them distinct even when nodes are made on
// several threads.
int nextNodeId()
{
    static std::atomic<int> counter{0};
    return ++counter;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isTextAttribute(QStringView name)
{
    return sameName(name, u"Text") || sameName(name, u"Memo.Text");
}

// The page attributes the engine writes in this order (its setters depend on it).
const QStringList &pageOrder()
{
    static const QStringList order = {"Orientation", "PaperWidth",  "PaperHeight", "PaperSize",
                                      "LeftMargin",  "RightMargin", "TopMargin",   "BottomMargin"};
    return order;
}

int pageRank(QStringView name)
{
    for (int i = 0; i < pageOrder().size(); ++i) {
        if (sameName(name, pageOrder().at(i)))
            return i;
    }
    return -1;
}

} // namespace

TemplateNode::TemplateNode(const QString &className) : m_className(className), m_id(nextNodeId()) {}

bool TemplateNode::hasAttribute(QStringView name) const
{
    for (const TemplateAttribute &attribute : m_attributes) {
        if (sameName(attribute.name, name))
            return true;
    }
    return false;
}

QString TemplateNode::attribute(QStringView name, const QString &fallback) const
{
    for (const TemplateAttribute &attribute : m_attributes) {
        if (sameName(attribute.name, name))
            return attribute.value;
    }
    return fallback;
}

void TemplateNode::setAttribute(const QString &name, const QString &value)
{
    // An existing attribute keeps its place and the spelling of its name; only its value changes.
    for (TemplateAttribute &attribute : m_attributes) {
        if (sameName(attribute.name, name)) {
            attribute.value = value;
            return;
        }
    }
    TemplateAttribute added;
    added.name = name;
    added.value = value;

    // Where the engine would have written it.
    size_t position = m_attributes.size();
    const int rank = pageRank(name);
    if (rank >= 0) {
        // Before the first paper attribute that follows it, else after the last one present.
        std::optional<size_t> afterLastPaper;
        // Example: with Name, PaperWidth, LeftMargin and Frame present, adding PaperHeight (rank
        // 2) sets 2 after PaperWidth (rank 1), then stops at LeftMargin (rank 4), so it lands
        // between them. Adding TopMargin (rank 6) passes both, gets 3, and so goes before Frame.
        for (size_t i = 0; i < m_attributes.size(); ++i) {
            const int otherRank = pageRank(m_attributes[i].name);
            if (otherRank > rank) {
                afterLastPaper = i;
                break;
            }
            if (otherRank >= 0)
                afterLastPaper = i + 1;
        }
        position = afterLastPaper.value_or(m_attributes.size());
    } else if (!isTextAttribute(name)) {
        // Other attributes go before the first Text or Memo.Text; Font.* ones also go before
        // ParentFont when it comes first. A text attribute itself is appended, which keeps it
        // last.
        const bool font = name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive);
        for (size_t i = 0; i < m_attributes.size(); ++i) {
            if (isTextAttribute(m_attributes[i].name) || (font && sameName(m_attributes[i].name, u"ParentFont"))) {
                position = i;
                break;
            }
        }
    }
    m_attributes.insert(m_attributes.begin() + qsizetype(position), added);
}

bool TemplateNode::removeAttribute(QStringView name)
{
    for (auto it = m_attributes.begin(); it != m_attributes.end(); ++it) {
        if (sameName(it->name, name)) {
            m_attributes.erase(it);
            return true;
        }
    }
    return false;
}

void TemplateNode::moveAttribute(QStringView name, int index)
{
    const auto it = std::find_if(m_attributes.begin(), m_attributes.end(),
                                 [&](const TemplateAttribute &attribute) { return sameName(attribute.name, name); });
    if (it == m_attributes.end())
        return;
    TemplateAttribute moved = std::move(*it);
    m_attributes.erase(it);
    // Negative indexes become 0, and ones past the end become the end. The index counts places in
    // the list after the attribute has been taken out.
    const auto place = std::min<size_t>(size_t(std::max(index, 0)), m_attributes.size());
    m_attributes.insert(m_attributes.begin() + qsizetype(place), std::move(moved));
}

TemplateNode *TemplateNode::insertChild(int index, std::unique_ptr<TemplateNode> node)
{
    node->m_parent = this;
    TemplateNode *inserted = node.get();
    if (index < 0 || index >= childCount())
        m_children.push_back(std::move(node));
    else
        m_children.insert(m_children.begin() + index, std::move(node));
    return inserted;
}

std::unique_ptr<TemplateNode> TemplateNode::takeChild(int index)
{
    // at throws for an index outside the children before anything is moved. The taken node loses
    // its parent link and belongs to the caller.
    std::unique_ptr<TemplateNode> node = std::move(m_children.at(size_t(index)));
    m_children.erase(m_children.begin() + index);
    node->m_parent = nullptr;
    return node;
}

int TemplateNode::indexOf(const TemplateNode *node) const
{
    for (int i = 0; i < childCount(); ++i) {
        if (child(i) == node)
            return i;
    }
    return -1;
}

TemplateNode *TemplateNode::findByName(QStringView name)
{
    // Iterative, so a deeply nested file cannot exhaust the stack.
    std::vector<TemplateNode *> pending{this};
    while (!pending.empty()) {
        TemplateNode *node = pending.back();
        pending.pop_back();
        if (sameName(node->name(), name))
            return node;
        // Children are pushed in reverse so the first child is popped first, giving document
        // (pre-order) order.
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it)
            pending.push_back(it->get());
    }
    return nullptr;
}

TemplateNode *TemplateNode::firstChild(QStringView className) const
{
    for (const auto &node : m_children) {
        if (sameName(node->className(), className))
            return node.get();
    }
    return nullptr;
}

bool TemplateNode::isModified() const
{
    // Names compare with case here, unlike lookups. Changing the case of a name, reordering
    // attributes or making the node in memory all count as a change.
    if (!m_fromFile || m_attributes.size() != m_readAttributes.size())
        return true;
    for (size_t i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes[i].name != m_readAttributes[i].first || m_attributes[i].value != m_readAttributes[i].second)
            return true;
    }
    return false;
}
