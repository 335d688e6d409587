/*
 * Keeps the report template tree and turns every change to it into a QUndoCommand on m_undo.
 * Attribute edits run once on the live tree, then runEdit diffs each node's attributes into
 * AttributeChange records (value before, value after, index before), which AttributeCommand
 * replays forward or backward. Structural edits put PlaceNodeCommand and MoveNodeCommand children
 * under a StructureCommand, which tells the views and restores the selection of before or after.
 * Commands keep node ids, not pointers, and look each node up again through node() every time they
 * run, so a node taken out and put back is found again. Where one step both moves nodes and
 * changes attributes (placeObjects, changeTree), the attributes are set back right after the diff,
 * so that the command's redo, run by push, applies them after the moves.
 */
#include "report_designer/model/designerdocument.h"

#include <algorithm>
#include <set>

#include <QUndoCommand>

#include "foundation/core/diskerrors.h"
#include "report/attrcodec.h"
#include "report_designer/model/designerclipboard.h"
#include "report_designer/model/designergeometry.h"

namespace
{

using AttributeValues = std::vector<std::pair<QString, QString>>;

// Copies the name/value pairs in the node's current order, a snapshot that later edits to the node
// do not touch.
AttributeValues attributesOf(const TemplateNode *node)
{
    AttributeValues values;
    for (const TemplateAttribute &attribute : node->attributes())
        values.emplace_back(attribute.name, attribute.value);
    return values;
}

// Names compare case-insensitively and the first match wins; nullopt means the attribute is
// absent, which is not the same as an empty value.
std::optional<QString> valueIn(const AttributeValues &values, const QString &name)
{
    for (const auto &[key, value] : values) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// One attribute of one node before and after a change (nothing: absent), and its place in the order
// before, so that one taken out comes back where it stood.
struct AttributeChange {
    // The id of the node the change belongs to; the command looks the node up by this id on every
    // run.
    int id;
    QString name;
    std::optional<QString> before;
    std::optional<QString> after;
    // -1 when the attribute was absent before; only undo uses it, to put a removed attribute back
    // at its old position.
    int indexBefore = -1;
};

// An index of 0 or more takes effect only when the attribute was absent and is now added. An
// existing attribute keeps its place, and one that undo restores goes back where it stood. For
// example, Color removed from index 2 is set again (appended) and then moved to 2.
void applyValue(TemplateNode *node, const QString &name, const std::optional<QString> &value, int index = -1)
{
    const bool present = node->hasAttribute(name);
    if (value)
        node->setAttribute(name, *value);
    else
        node->removeAttribute(name);
    if (value && !present && index >= 0)
        node->moveAttribute(name, index);
}

// Returns -1 when the name is not in the list.
int indexIn(const AttributeValues &values, const QString &name)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// ids are all the nodes the edit covered, not only the ones that changed; they decide both merging
// and the selection after a run.
class AttributeCommand : public QUndoCommand
{
public:
    AttributeCommand(DesignerDocument *document, const QString &text, std::vector<AttributeChange> changes,
                     std::vector<int> ids, MergeId merge, QUndoCommand *parent = nullptr)
        : QUndoCommand(text, parent), m_document(document), m_changes(std::move(changes)), m_ids(std::move(ids)),
          m_merge(merge)
    {
    }

    // QUndoStack only merges commands that share an id of 0 or more; -1 keeps None steps apart.
    int id() const override { return m_merge == MergeId::None ? -1 : int(m_merge); }

    bool mergeWith(const QUndoCommand *other) override
    {
        // The cast relies on QUndoStack calling mergeWith only for a command with the same id, and
        // in this file only AttributeCommand returns an id other than -1.
        const auto *next = static_cast<const AttributeCommand *>(other);
        if (next->m_ids != m_ids)
            return false;
        // A change already present keeps its own before and takes the later after; a new one is
        // appended. For example, a nudge of Left from 10 to 11 followed by one from 11 to 12
        // becomes a single change from 10 to 12.
        for (const AttributeChange &change : next->m_changes) {
            auto it = std::find_if(m_changes.begin(), m_changes.end(), [&](const AttributeChange &own) {
                return own.id == change.id && own.name.compare(change.name, Qt::CaseInsensitive) == 0;
            });
            if (it == m_changes.end())
                m_changes.push_back(change);
            else
                it->after = change.after;
        }
        // When every value is back where it started (a nudge right, then left), the obsolete flag
        // makes QUndoStack drop the whole step.
        const bool backAtStart = std::all_of(m_changes.begin(), m_changes.end(), [](const AttributeChange &change) {
            return change.before == change.after;
        });
        setObsolete(backAtStart);
        return true;
    }

    void redo() override { apply(false); }
    void undo() override { apply(true); }

private:
    // Undo walks the changes in reverse, so that restored attributes go back in the order runEdit
    // sorted them for; nodes no longer in the tree are skipped.
    void apply(bool back)
    {
        const auto run = [&](const AttributeChange &change) {
            if (TemplateNode *node = m_document->node(change.id))
                applyValue(node, change.name, back ? change.before : change.after, back ? change.indexBefore : -1);
        };
        if (back)
            std::for_each(m_changes.rbegin(), m_changes.rend(), run);
        else
            std::for_each(m_changes.begin(), m_changes.end(), run);
        m_document->notifyChanged();
        // What was changed (or changed back) becomes the selection, so the user sees it.
        std::vector<int> objects;
        // Bands and the page are filtered out by isObject; when no covered node is an object, the
        // selection is left as it was.
        for (int id : m_ids) {
            if (m_document->isObject(m_document->node(id)))
                objects.push_back(id);
        }
        if (!objects.empty())
            m_document->setSelection(objects);
    }

    DesignerDocument *m_document;
    std::vector<AttributeChange> m_changes;
    std::vector<int> m_ids;
    MergeId m_merge;
};

// Holds a node while it is out of the tree; puts it in (redo) or takes it out (undo), or the reverse.
class PlaceNodeCommand : public QUndoCommand
{
public:
    // With insert set, held is a new node that redo places under parentId at index (-1: last).
    // Without it, held is null and redo takes out nodeId, keeping it until undo.
    PlaceNodeCommand(DesignerDocument *document, int parentId, int index, std::unique_ptr<TemplateNode> held,
                     int nodeId, bool insert, QUndoCommand *parent)
        : QUndoCommand(parent), m_document(document), m_parentId(parentId), m_index(index), m_held(std::move(held)),
          m_nodeId(nodeId), m_insert(insert)
    {
    }

    void redo() override { m_insert ? putIn() : takeOut(); }
    void undo() override { m_insert ? takeOut() : putIn(); }

private:
    // Ownership moves into the tree and m_held becomes empty, so a second putIn without a takeOut
    // in between does nothing.
    void putIn()
    {
        if (TemplateNode *parent = m_document->node(m_parentId); parent && m_held)
            parent->insertChild(m_index, std::move(m_held));
    }
    void takeOut()
    {
        // The index is read again at run time rather than trusted from construction, so several
        // siblings removed in one step each find their own current place.
        TemplateNode *node = m_document->node(m_nodeId);
        if (!node || !node->parent())
            return;
        TemplateNode *parent = node->parent();
        m_index = parent->indexOf(node);
        m_held = parent->takeChild(m_index);
    }

    DesignerDocument *m_document;
    int m_parentId;
    int m_index;
    std::unique_ptr<TemplateNode> m_held;
    int m_nodeId;
    bool m_insert;
};

// Moves a node to another index (of the same or another parent) and back.
class MoveNodeCommand : public QUndoCommand
{
public:
    // index is counted after the node has been taken out of its old parent; -1 appends it.
    MoveNodeCommand(DesignerDocument *document, int nodeId, int parentId, int index, QUndoCommand *parent)
        : QUndoCommand(parent), m_document(document), m_nodeId(nodeId), m_parentId(parentId), m_index(index)
    {
    }

    void redo() override { move(m_parentId, m_index, true); }
    void undo() override { move(m_oldParentId, m_oldIndex, false); }

private:
    // Redo records the old parent and index, and undo moves the node back there with remember
    // false, so the recorded place stays for the next redo.
    void move(int parentId, int index, bool remember)
    {
        TemplateNode *node = m_document->node(m_nodeId);
        TemplateNode *target = m_document->node(parentId);
        if (!node || !node->parent() || !target)
            return;
        TemplateNode *from = node->parent();
        if (remember) {
            m_oldParentId = from->id();
            m_oldIndex = from->indexOf(node);
        }
        target->insertChild(index, from->takeChild(from->indexOf(node)));
    }

    DesignerDocument *m_document;
    int m_nodeId;
    int m_parentId;
    int m_index;
    int m_oldParentId = 0;
    int m_oldIndex = 0;
};

// A group of node placements; keeps the selection of before and after, and tells the views.
class StructureCommand : public QUndoCommand
{
public:
    // The selection is captured when the command is built, that is before push runs redo, so it is
    // the selection of before.
    StructureCommand(DesignerDocument *document, const QString &text, std::vector<int> selectionAfter)
        : QUndoCommand(text), m_document(document), m_before(document->selection()), m_after(std::move(selectionAfter))
    {
    }
    void redo() override
    {
        // The children run first (Qt runs them in order on redo and in reverse on undo). The
        // selection is set after them because setSelection drops ids that are not in the tree yet.
        QUndoCommand::redo();
        m_document->notifyChanged();
        m_document->setSelection(m_after);
    }
    void undo() override
    {
        QUndoCommand::undo();
        m_document->notifyChanged();
        m_document->setSelection(m_before);
    }

private:
    DesignerDocument *m_document;
    std::vector<int> m_before;
    std::vector<int> m_after;
};

// Depth-first search with an explicit stack over the whole subtree; every lookup walks it again.
// Returns nullptr for an id not in the tree, such as a node a command is holding.
TemplateNode *findById(TemplateNode *node, int id)
{
    std::vector<TemplateNode *> pending{node};
    while (!pending.empty()) {
        TemplateNode *next = pending.back();
        pending.pop_back();
        if (next->id() == id)
            return next;
        for (int i = 0; i < next->childCount(); ++i)
            pending.push_back(next->child(i));
    }
    return nullptr;
}

std::unique_ptr<TemplateNode> newNode(const QString &className,
                                      const std::vector<std::pair<const char *, QString>> &attributes)
{
    auto node = std::make_unique<TemplateNode>(className);
    for (const auto &[name, value] : attributes)
        node->setAttribute(QLatin1String(name), value);
    return node;
}

// Runs the edit and tells which attributes of the nodes it changed.
std::vector<AttributeChange> runEdit(const DesignerDocument &document, const std::vector<int> &ids,
                                     const std::function<void()> &edit)
{
    // Only ids found now are snapshotted; unknown ids produce no changes.
    std::vector<std::pair<int, AttributeValues>> before;
    for (int id : ids) {
        if (const TemplateNode *found = document.node(id))
            before.emplace_back(id, attributesOf(found));
    }
    // The edit runs exactly once, here, on the live tree; the caller decides whether its values
    // stay or are set back.
    edit();
    std::vector<AttributeChange> changes;
    for (const auto &[id, old] : before) {
        const AttributeValues now = attributesOf(document.node(id));
        // Where this node's changes start, so the sort below orders only them.
        const auto first = std::ptrdiff_t(changes.size());
        // The union of names before and after, so additions, removals and changed values are all
        // caught.
        std::set<QString> names;
        for (const auto &[name, value] : old)
            names.insert(name);
        for (const auto &[name, value] : now)
            names.insert(name);
        for (const QString &name : names) {
            const std::optional<QString> was = valueIn(old, name);
            const std::optional<QString> is = valueIn(now, name);
            // was empty means the attribute was added; is empty means it was removed. Sorting by
            // indexBefore descending puts removals at 3 and 0 in that order, so undo restores 0
            // first and then 3, each at its own index.
            if (was != is)
                changes.push_back({id, name, was, is, indexIn(old, name)});
        }
        // Undo runs the changes from the last: attributes taken out then come back from the first place
        // on, each at the index it had.
        std::stable_sort(
            changes.begin() + first, changes.end(),
            [](const AttributeChange &a, const AttributeChange &b) { return a.indexBefore > b.indexBefore; });
    }
    return changes;
}

} // namespace

DesignerDocument::DesignerDocument(std::unique_ptr<TemplateDocument> document, const QString &path, QObject *parent)
    : QObject(parent), m_document(std::move(document)), m_path(path)
{
}

DesignerDocument::~DesignerDocument()
{
    // The commands refer to this document; they go first.
    m_undo.clear();
}

// Paper and margins are in millimetres, band geometry in pixels through mmToPx. The band width is
// the printable 190 mm, that is 210 minus two 10 mm margins; the title band is 100 mm tall, 5 mm
// from the top.
std::unique_ptr<TemplateDocument> DesignerDocument::newTemplate()
{
    std::unique_ptr<TemplateDocument> document = TemplateDocument::create();
    const double printableWidth = mmToPx(210 - 20);
    auto page = newNode(QStringLiteral("TfrxReportPage"), {{"Name", QStringLiteral("Page1")},
                                                           {"PaperWidth", QStringLiteral("210")},
                                                           {"PaperHeight", QStringLiteral("297")},
                                                           {"PaperSize", QStringLiteral("9")},
                                                           {"LeftMargin", QStringLiteral("10")},
                                                           {"RightMargin", QStringLiteral("10")},
                                                           {"TopMargin", QStringLiteral("10")},
                                                           {"BottomMargin", QStringLiteral("10")}});
    page->insertChild(-1, newNode(QStringLiteral("TfrxReportTitle"), {{"Name", QStringLiteral("ReportTitle1")},
                                                                      {"Height", formatReportNumber(mmToPx(100))},
                                                                      {"Left", QStringLiteral("0")},
                                                                      {"Top", formatReportNumber(mmToPx(5))},
                                                                      {"Width", formatReportNumber(printableWidth)}}));
    document->root()->insertChild(-1, std::move(page));
    return document;
}

PageRef DesignerDocument::page() const
{
    // Returns an empty PageRef when the template has no report page.
    const std::vector<PageRef> pages = m_document->reportPages();
    return pages.empty() ? PageRef() : pages.front();
}

TemplateNode *DesignerDocument::node(int id) const
{
    return findById(m_document->root(), id);
}

bool DesignerDocument::isObject(const TemplateNode *node) const
{
    // Needs a parent and a class that is not a band, and the parent must be a band or the page
    // node itself. The root and bands are therefore never objects.
    return node && node->parent() && BandRef::kindOf(node->className()) == BandKind::NotABand &&
           (BandRef::kindOf(node->parent()->className()) != BandKind::NotABand || node->parent() == page().node());
}

std::vector<TemplateNode *> DesignerDocument::selectedNodes() const
{
    std::vector<TemplateNode *> nodes;
    // Ids whose nodes have left the tree are skipped.
    for (int id : m_selection) {
        if (TemplateNode *found = node(id))
            nodes.push_back(found);
    }
    return nodes;
}

void DesignerDocument::setSelection(std::vector<int> ids)
{
    // Only nodes in the tree can be selected.
    ids.erase(std::remove_if(ids.begin(), ids.end(), [this](int id) { return node(id) == nullptr; }), ids.end());
    if (ids == m_selection)
        return;
    m_selection = std::move(ids);
    // No signal is sent when the filtered list equals the current one; an anchor outside the new
    // selection is reset to 0.
    if (std::find(m_selection.begin(), m_selection.end(), m_anchor) == m_selection.end())
        m_anchor = 0;
    emit selectionChanged();
}

void DesignerDocument::setAnchor(int id)
{
    // An id that is not selected counts as 0, so the anchor is always 0 or a selected id.
    if (id != 0 && std::find(m_selection.begin(), m_selection.end(), id) == m_selection.end())
        id = 0;
    if (id == m_anchor)
        return;
    m_anchor = id;
    emit selectionChanged();
}

void DesignerDocument::editAttributes(const QString &text, const std::vector<int> &ids,
                                      const std::function<void()> &edit, MergeId merge)
{
    // Nothing is pushed when the edit changed nothing.
    std::vector<AttributeChange> changes = runEdit(*this, ids, edit);
    if (changes.empty())
        return;
    // The edit already ran; push() runs redo, which sets the same values again.
    m_undo.push(new AttributeCommand(this, text, std::move(changes), ids, merge));
}

void DesignerDocument::placeObjects(const QString &text, const std::vector<int> &ids,
                                    const std::vector<QRectF> &pageRects, bool joinBands)
{
    const PageRef paper = page();
    std::vector<std::pair<int, int>> moves; // node, band
    std::vector<QPointF> origins;
    // Ids and rectangles pair up by position; any surplus in the longer list is ignored.
    for (size_t i = 0; i < ids.size() && i < pageRects.size(); ++i) {
        TemplateNode *object = node(ids[i]);
        // A missing or parentless id abandons the whole step before anything is changed.
        if (!object || !object->parent())
            return;
        // The page rectangle is turned into parent-relative coordinates by subtracting this
        // origin. For example, page y 120 in a band whose top is at 100 gives Top 20.
        QPointF origin = originOf(paper, object);
        // bandAt is asked about a point 0.01 inside the top-left corner rather than about the
        // corner itself.
        TemplateNode *band = joinBands ? bandAt(paper, pageRects[i].topLeft() + QPointF(0.01, 0.01)) : nullptr;
        // Only objects that already sit in a band change bands; objects placed on the page itself
        // stay there.
        if (band && band != object->parent() && BandRef::kindOf(object->parent()->className()) != BandKind::NotABand) {
            moves.emplace_back(ids[i], band->id());
            origin = bandRectOf(paper, band).topLeft();
        }
        origins.push_back(origin);
    }
    std::vector<AttributeChange> changes = runEdit(*this, ids, [&] {
        for (size_t i = 0; i < origins.size(); ++i)
            ObjectRef(node(ids[i])).setRect(pageRects[i].translated(-origins[i]));
    });
    // The values are set back so that the command can apply them after the moves.
    if (changes.empty() && moves.empty())
        return;
    // The values go back as they were; the step below sets them again, after the moves.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        applyValue(node(change->id), change->name, change->before, change->indexBefore);
    // The moved objects become the selection of after.
    auto *command = new StructureCommand(this, text, ids);
    for (const auto &[id, band] : moves)
        new MoveNodeCommand(this, id, band, -1, command);
    // Added last, so redo applies attributes after the moves and undo reverts them before moving
    // back. MergeId None keeps each placement a separate step.
    new AttributeCommand(this, text, std::move(changes), ids, MergeId::None, command);
    m_undo.push(command);
}

void DesignerDocument::setBandHeight(int bandId, double height)
{
    const PageRef paper = page();
    TemplateNode *band = node(bandId);
    if (!band)
        return;
    // Bands whose top lies at or below this band's old bottom (within 0.01) move by the change.
    // For example, a band from 0 to 100 set to 130 shifts a band with Top 100 to Top 130, while
    // overlapping bands stay put.
    const QRectF before = bandRectOf(paper, band);
    const double shift = height - before.height();
    std::vector<int> ids{bandId};
    std::vector<TemplateNode *> below;
    for (TemplateNode *other : paper.bands()) {
        if (other != band && bandRectOf(paper, other).top() >= before.bottom() - 0.01) {
            below.push_back(other);
            ids.push_back(other->id());
        }
    }
    // All the affected bands share one AttributeCommand, so one undo restores every height and
    // top.
    editAttributes(QStringLiteral("بلندی نوار"), ids, [&] {
        band->setAttribute(QStringLiteral("Height"), formatReportNumber(height));
        for (TemplateNode *other : below)
            other->setAttribute(QStringLiteral("Top"), formatReportNumber(ObjectRef(other).rect().top() + shift));
    });
}

void DesignerDocument::insertNodes(const QString &text,
                                   std::vector<std::pair<int, std::unique_ptr<TemplateNode>>> nodes)
{
    // Ids are read before ownership passes to the commands, which move the nodes out of the pairs.
    std::vector<int> added;
    for (const auto &[parentId, held] : nodes)
        added.push_back(held->id());
    // Each node goes last under its parent; push runs redo, which puts them in and selects them.
    auto *command = new StructureCommand(this, text, added);
    for (auto &[parentId, held] : nodes) {
        const int id = held->id();
        new PlaceNodeCommand(this, parentId, -1, std::move(held), id, true, command);
    }
    m_undo.push(command);
}

void DesignerDocument::pasteObjects(const QString &text, const QByteArray &data, const QPointF &offset,
                                    int fallbackParentId)
{
    const PageRef paper = page();
    TemplateNode *fallback = node(fallbackParentId);
    if (!fallback)
        return;
    std::vector<std::pair<int, std::unique_ptr<TemplateNode>>> nodes;
    QStringList taken;
    // Damaged clipboard data yields only the objects read before the damage; with none, nothing is
    // pushed.
    for (ClipboardObject &object : readClipboardData(data)) {
        QString name;
        // Takes the first number whose name is neither in the document nor already taken in this
        // paste (case-insensitive). For example, with Memo1 present, two pasted memos become Memo2
        // and Memo3.
        for (int n = 1;; ++n) {
            name = nameBase(object.node->className()) + QString::number(n);
            if (!m_document->findByName(name) && !taken.contains(name, Qt::CaseInsensitive))
                break;
        }
        taken << name;
        object.node->setAttribute(QStringLiteral("Name"), name);
        const QRectF rect = object.pageRect.translated(offset);
        TemplateNode *band = bandAt(paper, rect.topLeft() + QPointF(0.01, 0.01));
        TemplateNode *parent = band ? band : fallback;
        // In a band, coordinates are relative to the band's top-left corner; otherwise they are
        // relative to the origin originOf gives for the page's first child, or for the page itself
        // when it has no children.
        const QPointF origin =
            BandRef::kindOf(parent->className()) != BandKind::NotABand
                ? bandRectOf(paper, parent).topLeft()
                : originOf(paper, paper.node()->childCount() ? paper.node()->child(0) : paper.node());
        ObjectRef(object.node.get()).setRect(rect.translated(-origin));
        nodes.emplace_back(parent->id(), std::move(object.node));
    }
    if (!nodes.empty())
        insertNodes(text, std::move(nodes));
}

void DesignerDocument::removeNodes(const QString &text, const std::vector<int> &ids)
{
    // The selection of after is empty, since the removed nodes can no longer be selected.
    auto *command = new StructureCommand(this, text, {});
    for (int id : ids) {
        TemplateNode *found = node(id);
        // Ids not in the tree and the root are skipped; when none remain, the empty command is
        // deleted rather than pushed.
        if (!found || !found->parent())
            continue;
        new PlaceNodeCommand(this, found->parent()->id(), found->parent()->indexOf(found), nullptr, id, false, command);
    }
    if (command->childCount() == 0) {
        delete command;
        return;
    }
    m_undo.push(command);
}

void DesignerDocument::changeTree(const QString &text, std::vector<TreeChange> changes, const std::vector<int> &ids,
                                  const std::function<void()> &edit, std::vector<int> selection)
{
    std::vector<AttributeChange> attributeChanges;
    // The edit runs on the tree as it is before the changes. Its values are set back without their
    // old indexes, and the AttributeCommand reapplies them after the placements.
    if (edit) {
        attributeChanges = runEdit(*this, ids, edit);
        // Back as they were; the step sets them again after the nodes moved.
        for (auto change = attributeChanges.rbegin(); change != attributeChanges.rend(); ++change)
            applyValue(node(change->id), change->name, change->before);
    }
    auto *command = new StructureCommand(this, text, std::move(selection));
    // Removals are looked up when the command is built, before any placement runs, so a node
    // inserted by the same change list cannot be removed by it.
    for (TreeChange &change : changes) {
        if (change.node) {
            const int id = change.node->id();
            new PlaceNodeCommand(this, change.parentId, change.index, std::move(change.node), id, true, command);
        } else if (TemplateNode *found = node(change.removeId); found && found->parent()) {
            new PlaceNodeCommand(this, found->parent()->id(), found->parent()->indexOf(found), nullptr, change.removeId,
                                 false, command);
        }
    }
    if (!attributeChanges.empty())
        new AttributeCommand(this, text, std::move(attributeChanges), ids, MergeId::None, command);
    if (command->childCount() == 0) {
        delete command;
        return;
    }
    m_undo.push(command);
}

void DesignerDocument::reorderNodes(const QString &text, const std::vector<int> &ids, bool toFront)
{
    // The current selection serves as the selection of after, so the selection does not change.
    auto *command = new StructureCommand(this, text, m_selection);
    int index = 0;
    for (int id : ids) {
        TemplateNode *found = node(id);
        // toFront puts each node last under its parent, in the order given. Otherwise the nodes
        // get indexes 0, 1, 2 in turn, keeping their given order at the start.
        if (found && found->parent())
            new MoveNodeCommand(this, id, found->parent()->id(), toFront ? -1 : index++, command);
    }
    if (command->childCount() == 0) {
        delete command;
        return;
    }
    m_undo.push(command);
}

void DesignerDocument::moveNode(const QString &text, int id, int parentId)
{
    // The node goes last under the new parent; the selection is kept.
    auto *command = new StructureCommand(this, text, m_selection);
    new MoveNodeCommand(this, id, parentId, -1, command);
    m_undo.push(command);
}

QString DesignerDocument::freeName(const QString &base) const
{
    // Counts up from 1 until findByName finds nothing. For example, with Memo1 and Memo2 present,
    // "Memo" gives Memo3.
    for (int number = 1;; ++number) {
        const QString name = base + QString::number(number);
        if (!m_document->findByName(name))
            return name;
    }
}

bool DesignerDocument::save(const QString &path, QString *error)
{
    QString problem;
    if (!m_document->writeFile(path, &problem)) {
        // A full disk (or another reason the system names) is said in Persian.
        const QString reason = DiskErrorReasonInText(problem);
        if (error)
            *error = reason.isEmpty() ? problem : QStringLiteral("قالب گزارش ذخیره نشد: %1").arg(reason);
        return false;
    }
    // Only on success do the path change and the stack become clean, which makes isModified false;
    // a failure leaves both as they were.
    m_path = path;
    m_undo.setClean();
    return true;
}

void DesignerDocument::notifyChanged()
{
    emit changed();
}
