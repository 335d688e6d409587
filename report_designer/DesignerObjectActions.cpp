/*
 * Builds the designer's band and object commands and the right-click menu that gathers them, and
 * keeps their enabled states and texts in step with the document. The constructor makes the object
 * list, the band menu with one add-command per band choice, and the window-level actions, and
 * wires the list's signals. setDocument must then run so that the document's selection and change
 * signals and the canvas's menu request reach updateActions and showCanvasMenu. Band commands act
 * on the list's current band (bandInHand), and object commands act on the document's selection.
 * Each command hands its work to a document-level function such as ::addBand, ::moveBand,
 * lockNodes or hideNodes, and shows a refused change in a message box with the reason that
 * function returned.
 */
#include "report_designer/DesignerObjectActions.h"

#include <algorithm>

#include <QAction>
#include <QMenu>
#include <QTabWidget>

#include "foundation/ui/admsgdlg.h"
#include "report_designer/DesignerCanvas.h"
#include "report_designer/DesignerObjectTree.h"
#include "report_designer/MmSpinBox.h"
#include "report_designer/PropertyPanel.h"
#include "report_designer/ReportDesignerWindow.h"
#include "report_designer/model/designerbands.h"
#include "report_designer/model/designerdocument.h"
#include "report_designer/model/designerobjects.h"

namespace
{

// Makes an action that is parented to and added to the given widget, so its shortcut works while
// that widget's window is active. Given a key, the tooltip shows the text followed by the key in
// the platform's notation, for example "text (Ctrl+L)".
QAction *newAction(QWidget *parent, const QString &name, const QString &text, const QKeySequence &key = {})
{
    auto *action = new QAction(text, parent);
    action->setObjectName(name);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
    }
    parent->addAction(action);
    return action;
}

} // namespace

DesignerObjectActions::DesignerObjectActions(ReportDesignerWindow *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("objectActions"));
    tree = new DesignerObjectTree(window);
    bandMenu = new QMenu(QStringLiteral("نوار"), window);
    bandMenu->setObjectName(QStringLiteral("bandMenu"));
    addBandMenu = bandMenu->addMenu(QStringLiteral("افزودن نوار"));
    addBandMenu->setObjectName(QStringLiteral("addBandMenu"));
    // Adds one action per band choice, named addBand<nameBase>Act. The class name is copied into
    // each lambda, so every action adds its own kind of band.
    for (const BandChoice &choice : bandChoices()) {
        QAction *action = addBandMenu->addAction(choice.caption);
        action->setObjectName(QStringLiteral("addBand%1Act").arg(choice.nameBase));
        const QString className = choice.className;
        connect(action, &QAction::triggered, this, [this, className] { addBand(className); });
    }
    deleteBandAct = newAction(window, QStringLiteral("deleteBandAct"), QStringLiteral("حذف نوار با شیءهایش"));
    bandUpAct = newAction(window, QStringLiteral("bandUpAct"), QStringLiteral("بردن نوار به بالا"));
    bandDownAct = newAction(window, QStringLiteral("bandDownAct"), QStringLiteral("بردن نوار به پایین"));
    bandMenu->addActions({deleteBandAct, bandUpAct, bandDownAct});
    // Lock and hide have window shortcuts. updateActions later switches their texts between the
    // lock and unlock wording and between the hide and show wording.
    lockAct =
        newAction(window, QStringLiteral("lockAct"), QStringLiteral("قفل کردن"), QKeySequence(Qt::CTRL | Qt::Key_L));
    hideAct = newAction(window, QStringLiteral("hideAct"), QStringLiteral("پنهان کردن در طراحی"),
                        QKeySequence(Qt::CTRL | Qt::Key_H));
    renameAct = newAction(window, QStringLiteral("renameAct"), QStringLiteral("تغییر نام..."));
    propertiesAct = newAction(window, QStringLiteral("propertiesAct"), QStringLiteral("ویژگی‌ها"),
                              QKeySequence(Qt::ALT | Qt::Key_Return));
    objectListAct =
        newAction(window, QStringLiteral("objectListAct"), QStringLiteral("فهرست شیءها"), QKeySequence(Qt::Key_F6));
    // Rename has no window shortcut, because the object list handles F2 itself in its
    // keyPressEvent. This tooltip therefore replaces the empty one newAction leaves when no key is
    // given.
    renameAct->setToolTip(QStringLiteral("تغییر نام (F2 در فهرست شیءها)"));

    connect(deleteBandAct, &QAction::triggered, this, &DesignerObjectActions::deleteBand);
    connect(bandUpAct, &QAction::triggered, this, [this] { moveBand(true); });
    connect(bandDownAct, &QAction::triggered, this, [this] { moveBand(false); });
    connect(lockAct, &QAction::triggered, this, &DesignerObjectActions::toggleLock);
    connect(hideAct, &QAction::triggered, this, &DesignerObjectActions::toggleHidden);
    connect(renameAct, &QAction::triggered, this, &DesignerObjectActions::rename);
    connect(propertiesAct, &QAction::triggered, this, &DesignerObjectActions::showProperties);
    // The lambda's context object is the list, so the connection goes when the list is destroyed.
    // The lambda walks up the list's parents to the first QTabWidget, asks it to show the list,
    // and then gives the list the focus.
    connect(objectListAct, &QAction::triggered, tree, [this] {
        // The list may stand in a tab of its own.
        for (QWidget *above = tree->parentWidget(); above; above = above->parentWidget()) {
            if (auto *tabs = qobject_cast<QTabWidget *>(above)) {
                tabs->setCurrentWidget(tree);
                break;
            }
        }
        tree->setFocus(Qt::ShortcutFocusReason);
    });
    // A new current line in the list can change the band in hand, and that band drives the band
    // commands' enabled states and the canvas's marked band.
    connect(tree, &DesignerObjectTree::currentBandChanged, this, &DesignerObjectActions::updateActions);
    connect(tree, &DesignerObjectTree::menuRequested, this, &DesignerObjectActions::showTreeMenu);
    connect(tree, &DesignerObjectTree::deleteRequested, this, &DesignerObjectActions::deleteFromList);
}

void DesignerObjectActions::setDocument(DesignerDocument *document)
{
    tree->setDocument(document);
    connect(document, &DesignerDocument::selectionChanged, this, &DesignerObjectActions::updateActions);
    connect(document, &DesignerDocument::changed, this, &DesignerObjectActions::updateActions);
    // The canvas must already exist when this runs. updateActions then gives the commands their
    // first states for the new document.
    connect(m_window->canvas, &DesignerCanvas::menuRequested, this, &DesignerObjectActions::showCanvasMenu);
    updateActions();
}

std::vector<QAction *> DesignerObjectActions::objectActions() const
{
    return {lockAct, hideAct, renameAct, propertiesAct, objectListAct};
}

TemplateNode *DesignerObjectActions::bandInHand() const
{
    return tree->currentBand();
}

void DesignerObjectActions::updateActions()
{
    const std::vector<TemplateNode *> selected = m_window->document()->selectedNodes();
    // A command reads as unlock or show only when the selection is non-empty and every selected
    // node already has that state. A mixed selection offers lock or hide, which matches what
    // toggleLock and toggleHidden will do.
    const bool allLocked = !selected.empty() && std::all_of(selected.begin(), selected.end(), isLocked);
    const bool allHidden = !selected.empty() && std::all_of(selected.begin(), selected.end(), isHiddenInDesign);
    lockAct->setText(allLocked ? QStringLiteral("باز کردن قفل") : QStringLiteral("قفل کردن"));
    hideAct->setText(allHidden ? QStringLiteral("نمایش در طراحی") : QStringLiteral("پنهان کردن در طراحی"));
    for (QAction *action : {lockAct, hideAct, propertiesAct})
        action->setEnabled(!selected.empty());
    // Rename is enabled for exactly one selected object. With nothing selected it is enabled while
    // a band is in hand, because rename() then renames the list's current line.
    renameAct->setEnabled(selected.size() == 1 || (selected.empty() && bandInHand()));
    TemplateNode *band = bandInHand();
    // Passing 0 clears the canvas's band outline.
    m_window->canvas->setMarkedBand(band ? band->id() : 0);
    for (QAction *action : {deleteBandAct, bandUpAct, bandDownAct})
        action->setEnabled(band != nullptr);
    // The text carries the band's name, so the user sees which band and objects will go.
    deleteBandAct->setText(band ? QStringLiteral("حذف نوار «%1» با شیءهایش").arg(band->name())
                                : QStringLiteral("حذف نوار با شیءهایش"));
}

void DesignerObjectActions::addBand(const QString &className)
{
    TemplateNode *band = bandInHand();
    QString reason;
    // This calls the document-level ::addBand, not this member. It receives the id of the band in
    // hand, or 0 when there is none. It returns the new band's id, or 0 together with a reason,
    // which is then shown instead.
    const int id = ::addBand(*m_window->document(), className, band ? band->id() : 0, &reason);
    if (!id) {
        ShowAdMessage(reason, amInformation, AdOK, 1);
        return;
    }
    // The new band becomes the list's current line, so it is in hand for the next band command.
    tree->setCurrentNode(id);
}

void DesignerObjectActions::deleteBand()
{
    TemplateNode *band = bandInHand();
    if (!band)
        return;
    // Objects of the band that the canvas had selected go with it.
    m_window->document()->setSelection({});
    ::deleteBand(*m_window->document(), band->id(), nullptr);
}

void DesignerObjectActions::moveBand(bool up)
{
    TemplateNode *band = bandInHand();
    if (!band)
        return;
    // The id is kept so the same band can be made current again after the move rebuilds the list.
    const int id = band->id();
    QString reason;
    if (!::moveBand(*m_window->document(), id, up, &reason)) {
        ShowAdMessage(reason, amInformation, AdOK, 1);
        return;
    }
    tree->setCurrentNode(id);
}

void DesignerObjectActions::toggleLock()
{
    const std::vector<TemplateNode *> selected = m_window->document()->selectedNodes();
    if (selected.empty())
        return;
    // Only an all-locked selection is unlocked. For example, with three objects selected and two
    // of them locked, lock is true and all three end up locked.
    const bool lock = !std::all_of(selected.begin(), selected.end(), isLocked);
    lockNodes(*m_window->document(), m_window->document()->selection(), lock);
}

void DesignerObjectActions::toggleHidden()
{
    const std::vector<TemplateNode *> selected = m_window->document()->selectedNodes();
    if (selected.empty())
        return;
    // Uses the same rule as locking: only an all-hidden selection is shown again.
    const bool hide = !std::all_of(selected.begin(), selected.end(), isHiddenInDesign);
    hideNodes(*m_window->document(), m_window->document()->selection(), hide);
}

void DesignerObjectActions::rename()
{
    const std::vector<int> &selection = m_window->document()->selection();
    // With exactly one object selected, its line becomes current first. Otherwise the list's
    // current line, which is often the band in hand, is the one renamed.
    if (selection.size() == 1)
        tree->setCurrentNode(selection.front());
    tree->renameCurrent();
}

void DesignerObjectActions::showProperties()
{
    if (!m_window->document()->selection().empty())
        m_window->properties->leftBox->setFocus(Qt::ShortcutFocusReason);
}

void DesignerObjectActions::showCanvasMenu(const QPoint &globalPos, const QPointF &pagePoint)
{
    // Only when nothing is selected does the band under the point become the band in hand. When
    // objects are selected, the current band is left alone.
    if (m_window->document()->selection().empty()) {
        if (TemplateNode *band = m_window->canvas->bandAt(pagePoint))
            tree->setCurrentNode(band->id());
    }
    popup(globalPos);
}

void DesignerObjectActions::showTreeMenu(const QPoint &globalPos)
{
    popup(globalPos);
}

void DesignerObjectActions::popup(const QPoint &globalPos)
{
    // Builds a fresh menu for every popup. The actions and the add-band submenu are parented to
    // the window, so deleting the old menu leaves them alive.
    delete contextMenu;
    contextMenu = new QMenu(m_window);
    contextMenu->setObjectName(QStringLiteral("contextMenu"));
    contextMenu->addActions({m_window->cutAct, m_window->copyAct, m_window->pasteAct, m_window->deleteAct});
    contextMenu->addSeparator();
    contextMenu->addActions({m_window->bringToFrontAct, m_window->sendToBackAct});
    contextMenu->addSeparator();
    contextMenu->addActions({lockAct, hideAct, renameAct, propertiesAct});
    contextMenu->addSeparator();
    contextMenu->addMenu(addBandMenu);
    contextMenu->addActions({deleteBandAct, bandUpAct, bandDownAct});
    // Refreshes the texts and states just before showing, so they match the current selection and
    // band in hand.
    updateActions();
    // popup does not block, so contextMenu stays alive until the next popup replaces it.
    contextMenu->popup(globalPos);
}

void DesignerObjectActions::deleteFromList()
{
    // takeSelection keeps only objects in the document's selection, so a list selection made only
    // of band lines leaves it empty. Delete then removes the band in hand together with its
    // objects.
    if (m_window->document()->selection().empty())
        deleteBand();
    else
        m_window->deleteSelection();
}
