#pragma once

#include <vector>

#include <QTreeWidget>

class DesignerDocument;
class TemplateNode;

// The object list: the page's bands from the top of the design down, each with its objects and, under
// them, its child bands; the objects placed on the page outside bands last. Each line shows the name and
// the kind, and for objects whether they are locked and hidden in the designer (check boxes that change
// it). Selecting objects here selects them in the canvas and the list follows the canvas's selection;
// F2 renames (a unique Latin name, one undo step), Delete deletes the selected objects or the band in hand.
class DesignerObjectTree : public QTreeWidget
{
    Q_OBJECT

public:
    enum Column { NameColumn, KindColumn, LockedColumn, HiddenColumn };

    explicit DesignerObjectTree(QWidget *parent = nullptr);

    void setDocument(DesignerDocument *document);
    // The band of the current line (the band itself, or the band its object stands in), or null.
    TemplateNode *currentBand() const;
    // Makes the node's line current (a band's line: nothing selected in the canvas).
    void setCurrentNode(int id);
    QTreeWidgetItem *itemOf(int id) const;
    // The node a line stands for.
    TemplateNode *nodeOf(const QTreeWidgetItem *item) const;
    // Asks for a new name of the current line's node (again, with the reason, while it cannot be taken).
    void renameCurrent();

signals:
    void deleteRequested();
    void menuRequested(const QPoint &globalPos);
    void currentBandChanged();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The lines again when bands or objects came or went; otherwise their texts and marks in place.
    void refresh();
    void rebuild();
    void showNode(QTreeWidgetItem *item, TemplateNode *node);
    // The nodes in the lines' order with their parents' ids: what decides whether to build the lines anew.
    std::vector<std::pair<int, int>> wantedShape() const;
    void followSelection();
    void takeSelection();
    void lineChanged(QTreeWidgetItem *item, int column);

    DesignerDocument *m_document = nullptr;
    std::vector<std::pair<int, int>> m_shape;
    bool m_updating = false;
    int m_bandInHand = 0; // the band of the last current line
};
