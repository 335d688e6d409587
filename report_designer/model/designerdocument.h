#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QUndoStack>

#include "report/reportviews.h"
#include "report/templatedocument.h"

// Undo steps that join the step before them when they change the same nodes the same way (a run of
// arrow-key nudges is one step).
enum class MergeId { None = 0, Nudge = 1 };

// A part of a change of the tree: a new node put under a parent at an index (-1: last), or, without a
// node, the node removeId taken out.
struct TreeChange {
    int parentId = 0;
    int index = -1;
    std::unique_ptr<TemplateNode> node;
    int removeId = 0;
};

// The template being designed: the document, its file, the undo stack through which every change goes,
// and the selection (node ids). Views redraw on changed(); the panel follows selectionChanged().
class DesignerDocument : public QObject
{
    Q_OBJECT

public:
    explicit DesignerDocument(std::unique_ptr<TemplateDocument> document, const QString &path = QString(),
                              QObject *parent = nullptr);
    ~DesignerDocument() override;

    // A new template with the usual defaults: A4 portrait, 10 mm margins, one report-title band.
    static std::unique_ptr<TemplateDocument> newTemplate();

    TemplateDocument &document() const { return *m_document; }
    QUndoStack *undoStack() { return &m_undo; }
    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    // True while the template differs from the last save (or from the file as opened).
    bool isModified() const { return !m_undo.isClean(); }

    // The page being designed (the first report page).
    PageRef page() const;
    TemplateNode *node(int id) const;

    // True for an object of the page (in a band or on the page itself), what the canvas can select.
    bool isObject(const TemplateNode *node) const;

    const std::vector<int> &selection() const { return m_selection; }
    std::vector<TemplateNode *> selectedNodes() const;
    void setSelection(std::vector<int> ids);
    // The object last clicked among several selected: alignment and same size take it as their reference
    // (0: none, the selection's bounding box then). Leaving the selection clears it.
    int anchor() const { return m_anchor; }
    void setAnchor(int id);

    // Changes attributes of the given nodes through `edit` as one undoable step named `text`; nothing is
    // pushed when no attribute changed. A merge id other than None joins consecutive steps with the same
    // id and the same nodes.
    void editAttributes(const QString &text, const std::vector<int> &ids, const std::function<void()> &edit,
                        MergeId merge = MergeId::None);
    // Puts the objects at the given rectangles on the paper as one step; with joinBands an object of a band
    // whose corner lands in another band becomes that band's object (last in its order).
    void placeObjects(const QString &text, const std::vector<int> &ids, const std::vector<QRectF> &pageRects,
                      bool joinBands);
    // Gives the band a new height as one step; the bands below it move by the change.
    void setBandHeight(int bandId, double height);
    // Puts new nodes under parents (one step); they become the selection.
    void insertNodes(const QString &text, std::vector<std::pair<int, std::unique_ptr<TemplateNode>>> nodes);
    // Puts the objects of clipboard data on the page, moved by offset, as one step: each gets a name of its
    // own and joins the band where its corner lands, else the node fallbackParentId. They become the
    // selection.
    void pasteObjects(const QString &text, const QByteArray &data, const QPointF &offset, int fallbackParentId);
    // Removes the nodes (one step).
    void removeNodes(const QString &text, const std::vector<int> &ids);
    // Puts nodes in and takes nodes out (in the order given) and changes attributes of the nodes `ids` through
    // `edit` (which runs on the tree as it is before), as one step; `selection` is the selection after it.
    void changeTree(const QString &text, std::vector<TreeChange> changes, const std::vector<int> &ids,
                    const std::function<void()> &edit, std::vector<int> selection);
    // Moves each node to a new index under the same parent (front/back), one step.
    void reorderNodes(const QString &text, const std::vector<int> &ids, bool toFront);

    // Puts the node under another parent, last (an object dragged into another band).
    void moveNode(const QString &text, int id, int parentId);

    // A Name not yet used in the report: base + the first free number.
    QString freeName(const QString &base) const;

    // Writes the template to path (atomically); marks the undo stack clean. Persian error on failure.
    bool save(const QString &path, QString *error);

    // Called by the commands after they changed the tree.
    void notifyChanged();

signals:
    void changed();
    void selectionChanged();

private:
    std::unique_ptr<TemplateDocument> m_document;
    QString m_path;
    QUndoStack m_undo;
    std::vector<int> m_selection;
    int m_anchor = 0;
};
