#pragma once

#include <vector>

#include <QObject>
#include <QPointF>

class DesignerDocument;
class DesignerObjectTree;
class QAction;
class QMenu;
class QPoint;
class ReportDesignerWindow;
class TemplateNode;

// The designer's commands on bands and on the state of objects, and its right-click menus: a band of each
// kind the sheet prints added, the band in hand deleted or moved; the selected objects locked or unlocked,
// hidden in the designer or shown, renamed, their properties; the object list reached from the keyboard.
// The menus of the canvas and of the object list hold the common commands (cut, copy, paste, delete,
// front/back, lock, hide, properties) and those of the band in hand.
class DesignerObjectActions : public QObject
{
    Q_OBJECT

public:
    explicit DesignerObjectActions(ReportDesignerWindow *window);

    DesignerObjectTree *tree = nullptr; // the object list, shown beside the canvas
    QMenu *bandMenu = nullptr;          // the menu bar's "نوار"
    QMenu *addBandMenu = nullptr;       // one command per kind, named addBand<kind>Act
    QAction *deleteBandAct = nullptr;
    QAction *bandUpAct = nullptr;
    QAction *bandDownAct = nullptr;
    QAction *lockAct = nullptr;
    QAction *hideAct = nullptr;
    QAction *renameAct = nullptr;
    QAction *propertiesAct = nullptr;
    QAction *objectListAct = nullptr;
    // The menu last opened by a right click (or the menu key), while it shows.
    QMenu *contextMenu = nullptr;

    // Follows the window's document (and its canvas, made with it).
    void setDocument(DesignerDocument *document);
    // The commands on objects, for the window's edit menu.
    std::vector<QAction *> objectActions() const;

    // The band the band commands act on: the object list's current band.
    TemplateNode *bandInHand() const;

    void addBand(const QString &className);
    void deleteBand();
    void moveBand(bool up);
    void toggleLock();
    void toggleHidden();
    void rename();
    void showProperties();
    // The canvas's menu at a point of the paper: an object there is selected first; the band there is in hand.
    void showCanvasMenu(const QPoint &globalPos, const QPointF &pagePoint);
    void showTreeMenu(const QPoint &globalPos);
    // The commands' states and texts for the selection and the band in hand.
    void updateActions();

private:
    void popup(const QPoint &globalPos);
    // Delete in the object list: the selected objects, else the band in hand.
    void deleteFromList();

    ReportDesignerWindow *m_window;
};
