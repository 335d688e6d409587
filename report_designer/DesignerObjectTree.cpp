/*
 * Shows the document's page as a tree: each band with its objects beneath it and its child band
 * nested below, then the objects on no band, with columns for name, kind, and lock and hidden
 * checkboxes. wantedShape computes the layout as a list of (id, parent id) pairs. On each document
 * change, refresh compares that list with the stored m_shape and rebuilds the items only when the
 * two differ; otherwise it just updates their texts and checkboxes. Selection flows both ways:
 * followSelection copies the document's selection into the list, and takeSelection copies the
 * list's object lines back. m_updating guards each direction so that neither echoes into the
 * other. The current line also decides the band in hand, which is announced through
 * currentBandChanged.
 */
#include "report_designer/DesignerObjectTree.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/multiInputBox.h"
#include "report_designer/model/designerbands.h"
#include "report_designer/model/designerdocument.h"
#include "report_designer/model/designerobjects.h"

namespace
{

// Each item keeps its node's id under this role in the name column. Lookups go by id because
// rebuild recreates every item.
constexpr int IdRole = Qt::UserRole;
// Limits how far the child-band chain is followed: depths 0 to 50 are shown, which is at most 51
// nested bands.
constexpr int MaxDepth = 50;

// A node counts as a band when BandRef classifies its class name as any band kind.
bool isBand(const TemplateNode *node)
{
    return BandRef::kindOf(node->className()) != BandKind::NotABand;
}

} // namespace

DesignerObjectTree::DesignerObjectTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("objectTree"));
    setColumnCount(4);
    setHeaderLabels({QStringLiteral("نام"), QStringLiteral("نوع"), QStringLiteral("قفل"), QStringLiteral("پنهان")});
    // The names take the room; the marks' columns are as narrow as their captions.
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(20);
    header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(KindColumn, QHeaderView::ResizeToContents);
    for (int column : {LockedColumn, HiddenColumn}) {
        header()->setSectionResizeMode(column, QHeaderView::Fixed);
        // Each mark column's width is its caption's width plus 16 pixels, so a 30-pixel caption
        // gives a 46-pixel column.
        header()->resizeSection(column, fontMetrics().horizontalAdvance(headerItem()->text(column)) + 16);
    }
    setIndentation(12);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // There is no in-place editing; names change only through renameCurrent's dialog and
    // renameNode.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("F2: تغییر نام، Delete: حذف، Ctrl+L: قفل، Ctrl+H: پنهان در طراحی"));
    connect(this, &QTreeWidget::itemSelectionChanged, this, &DesignerObjectTree::takeSelection);
    connect(this, &QTreeWidget::itemChanged, this, &DesignerObjectTree::lineChanged);
    // The band in hand is remembered by id only when the new current line is a band or an object
    // inside one. A free object or no line leaves m_bandInHand unchanged, though the signal is
    // still emitted.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] {
        if (const TemplateNode *band = currentBand())
            m_bandInHand = band->id();
        emit currentBandChanged();
    });
}

void DesignerObjectTree::setDocument(DesignerDocument *document)
{
    m_document = document;
    m_shape.clear();
    connect(document, &DesignerDocument::changed, this, &DesignerObjectTree::refresh);
    connect(document, &DesignerDocument::selectionChanged, this, &DesignerObjectTree::followSelection);
    rebuild();
}

// Maps an item back to its node through the stored id. The result is null when there is no item or
// no document.
TemplateNode *DesignerObjectTree::nodeOf(const QTreeWidgetItem *item) const
{
    return item && m_document ? m_document->node(item->data(NameColumn, IdRole).toInt()) : nullptr;
}

// Walks every item depth-first, so the cost grows with the number of lines.
QTreeWidgetItem *DesignerObjectTree::itemOf(int id) const
{
    for (QTreeWidgetItemIterator it(const_cast<DesignerObjectTree *>(this)); *it; ++it) {
        if ((*it)->data(NameColumn, IdRole).toInt() == id)
            return *it;
    }
    return nullptr;
}

// An object line stands for its parent band and a band line for itself. A free object, whose
// parent is not a band, or no current line gives null.
TemplateNode *DesignerObjectTree::currentBand() const
{
    TemplateNode *node = nodeOf(currentItem());
    if (node && !isBand(node))
        node = node->parent();
    return node && isBand(node) ? node : nullptr;
}

void DesignerObjectTree::setCurrentNode(int id)
{
    if (QTreeWidgetItem *item = itemOf(id)) {
        setCurrentItem(item, NameColumn);
        scrollToItem(item);
    }
}

void DesignerObjectTree::renameCurrent()
{
    const TemplateNode *node = nodeOf(currentItem());
    if (!node)
        return;
    const int id = node->id();
    QString name = node->name();
    // Asked again with the name typed until it is taken or the user gives up.
    while (TMultiInputBox::TextInputBox(window(), QStringLiteral("تغییر نام"),
                                        QStringLiteral("نام تازهٔ «%1» (حرف لاتین، رقم و _):").arg(node->name()), name,
                                        QChar(0))) {
        name = name.trimmed();
        node = m_document->node(id);
        QString reason;
        if (!node || name == node->name() || renameNode(*m_document, id, name, &reason))
            return;
        ShowAdMessage(reason, amWarning, AdOK, 1);
    }
}

std::vector<std::pair<int, int>> DesignerObjectTree::wantedShape() const
{
    // A parent id of 0 means top level. Pairs are produced in creation order, so a parent always
    // comes before its children: a band, then its objects, then its child band one level deeper.
    std::vector<std::pair<int, int>> shape;
    const PageRef page = m_document->page();
    if (page.isNull())
        return shape;
    const std::vector<TemplateNode *> bands = bandsInDesignOrder(page);
    std::vector<TemplateNode *> seen;
    // The lambda receives itself as self so it can recurse. seen keeps each band to a single line;
    // for example, a band named as the child of two bands appears only under the first one that
    // reaches it.
    const auto addBand = [&](auto &&self, TemplateNode *band, int parentId, int depth) -> void {
        if (depth > MaxDepth || std::find(seen.begin(), seen.end(), band) != seen.end())
            return;
        seen.push_back(band);
        shape.emplace_back(band->id(), parentId);
        for (TemplateNode *object : BandRef(band).objects())
            shape.emplace_back(object->id(), band->id());
        if (TemplateNode *child = childBandOf(page, band))
            self(self, child, band->id(), depth + 1);
    };
    // Head bands, those with no parent band, are walked first in design order.
    for (TemplateNode *band : bands) {
        if (!parentBandOf(page, band))
            addBand(addBand, band, 0, 0);
    }
    // Bands in a circle of child references have no head; they stand at the top.
    for (TemplateNode *band : bands)
        addBand(addBand, band, 0, 0);
    // Objects on no band come last, at top level.
    for (TemplateNode *object : page.freeObjects())
        shape.emplace_back(object->id(), 0);
    return shape;
}

void DesignerObjectTree::rebuild()
{
    // The current line stays current when its node is still there, else its band's line (the band in hand
    // stays in hand when its object goes).
    const int currentId = currentItem() ? currentItem()->data(NameColumn, IdRole).toInt() : 0;
    // Set so that the itemSelectionChanged and itemChanged signals raised by clearing and filling
    // the list are not sent back to the document.
    m_updating = true;
    clear();
    m_shape = m_document ? wantedShape() : std::vector<std::pair<int, int>>();
    for (const auto &[id, parentId] : m_shape) {
        TemplateNode *node = m_document->node(id);
        // Parents come first in m_shape, so the parent's line already exists. When it is not
        // found, the item is placed at top level.
        QTreeWidgetItem *parent = parentId ? itemOf(parentId) : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setData(NameColumn, IdRole, id);
        // Only object lines are user-checkable; band lines carry no lock or hidden boxes.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                       (isBand(node) ? Qt::ItemFlags() : Qt::ItemIsUserCheckable));
        showNode(item, node);
    }
    expandAll();
    // NoUpdate moves the current line without selecting it, so the selection stays whatever
    // followSelection sets next. If the old current node is gone, the line of the band in hand is
    // used.
    if (QTreeWidgetItem *item = currentId ? itemOf(currentId) : nullptr; item || (item = itemOf(m_bandInHand)))
        selectionModel()->setCurrentIndex(indexFromItem(item, NameColumn), QItemSelectionModel::NoUpdate);
    m_updating = false;
    // Runs after the guard is cleared; otherwise followSelection would return at once.
    followSelection();
}

void DesignerObjectTree::showNode(QTreeWidgetItem *item, TemplateNode *node)
{
    item->setText(NameColumn, node->name());
    item->setText(KindColumn, nodeKindName(node));
    if (!isBand(node)) {
        item->setCheckState(LockedColumn, isLocked(node) ? Qt::Checked : Qt::Unchecked);
        item->setCheckState(HiddenColumn, isHiddenInDesign(node) ? Qt::Checked : Qt::Unchecked);
        // Hidden objects' names are drawn in the placeholder colour.
        item->setForeground(NameColumn, isHiddenInDesign(node) ? palette().placeholderText() : palette().text());
    }
}

void DesignerObjectTree::refresh()
{
    if (!m_document)
        return;
    // A different shape, such as bands added, removed or reordered or objects moved between bands,
    // rebuilds the list. Otherwise the existing items are kept and only updated.
    if (wantedShape() != m_shape) {
        rebuild();
        return;
    }
    // Guards against setCheckState's itemChanged calling lineChanged, which would issue lock or
    // hide changes.
    m_updating = true;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (TemplateNode *node = nodeOf(*it))
            showNode(*it, node);
    }
    m_updating = false;
}

void DesignerObjectTree::followSelection()
{
    if (!m_document || m_updating)
        return;
    m_updating = true;
    const std::vector<int> &selection = m_document->selection();
    clearSelection();
    QTreeWidgetItem *first = nullptr;
    // Ids with no line are skipped. The first id found, in the document's selection order, becomes
    // the current line and is scrolled into view.
    for (int id : selection) {
        if (QTreeWidgetItem *item = itemOf(id)) {
            item->setSelected(true);
            first = first ? first : item;
        }
    }
    if (first) {
        selectionModel()->setCurrentIndex(indexFromItem(first, NameColumn), QItemSelectionModel::NoUpdate);
        scrollToItem(first);
    }
    m_updating = false;
    // Emitted in any case, since the current line may now lie in another band.
    emit currentBandChanged();
}

void DesignerObjectTree::takeSelection()
{
    if (!m_document || m_updating)
        return;
    std::vector<int> ids;
    for (QTreeWidgetItem *item : selectedItems()) {
        TemplateNode *node = nodeOf(item);
        // Only document objects go into the selection; selected band lines are dropped, so
        // selecting only bands clears the document's selection.
        if (node && m_document->isObject(node))
            ids.push_back(node->id());
    }
    // Prevents the document's selectionChanged from reaching followSelection and resetting the
    // list while the user is still selecting.
    m_updating = true;
    m_document->setSelection(ids);
    m_updating = false;
}

void DesignerObjectTree::lineChanged(QTreeWidgetItem *item, int column)
{
    TemplateNode *node = nodeOf(item);
    if (m_updating || !node)
        return;
    const bool on = item->checkState(column) == Qt::Checked;
    // A change is issued only when the box differs from the node's state. Changes to other columns
    // reach neither branch.
    if (column == LockedColumn && on != isLocked(node))
        lockNodes(*m_document, {node->id()}, on);
    else if (column == HiddenColumn && on != isHiddenInDesign(node))
        hideNodes(*m_document, {node->id()}, on);
}

bool DesignerObjectTree::event(QEvent *event)
{
    // Delete acts on the list's lines while the list has the focus (the window's Delete acts on the canvas).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override for a bare Delete sends the key to keyPressEvent here instead of
        // triggering the window's shortcut. While an editor is open, Delete stays with the editor.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && state() != EditingState) {
            event->accept();
            return true;
        }
    }
    return QTreeWidget::event(event);
}

void DesignerObjectTree::keyPressEvent(QKeyEvent *event)
{
    // F2 and a bare Delete are handled before QTreeWidget sees them; every other key keeps the
    // default navigation.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F2) {
        renameCurrent();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Delete) {
        emit deleteRequested();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void DesignerObjectTree::contextMenuEvent(QContextMenuEvent *event)
{
    QPoint at = event->globalPos();
    // A mouse click keeps the pointer's position. From the keyboard, the menu opens at the centre
    // of the current line, or at the event's position when there is no current line.
    if (event->reason() != QContextMenuEvent::Mouse && currentItem())
        at = viewport()->mapToGlobal(visualItemRect(currentItem()).center());
    emit menuRequested(at);
}
