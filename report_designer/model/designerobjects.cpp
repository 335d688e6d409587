/*
 * Reads and changes the per-object flags the designer keeps in attributes: the Restrictions bits
 * that block moving, sizing and deleting, and a design-only hidden flag. Filters built on these
 * give the objects shown, movable or deletable. A new name is checked against an identifier
 * pattern and for uniqueness in the template before a rename. lockNodes, hideNodes and renameNode
 * each make their change as one attribute edit through DesignerDocument::editAttributes, given the
 * ids they touch.
 */
#include "report_designer/model/designerobjects.h"

#include <algorithm>

#include <QRegularExpression>

#include "report/attrcodec.h"
#include "report_designer/model/designerdocument.h"
#include "report_designer/model/designergeometry.h"

int restrictionsOf(const TemplateNode *node)
{
    // A missing or non-numeric attribute counts as no restrictions.
    const std::optional<qint64> value = parseReportInteger(node->attribute(u"Restrictions"));
    return value ? int(*value) : 0;
}

bool canMove(const TemplateNode *node)
{
    return !(restrictionsOf(node) & DontMove);
}

bool canSize(const TemplateNode *node)
{
    return !(restrictionsOf(node) & DontSize);
}

bool canDelete(const TemplateNode *node)
{
    return !(restrictionsOf(node) & DontDelete);
}

bool isLocked(const TemplateNode *node)
{
    return (restrictionsOf(node) & LockFlags) != 0;
}

void setLocked(TemplateNode *node, bool locked)
{
    const int before = restrictionsOf(node);
    // Only the LockFlags bits are set or cleared; other bits in Restrictions are kept.
    const int after = locked ? before | LockFlags : before & ~LockFlags;
    if (after == before)
        return;
    // When no bit remains the attribute is removed rather than written as 0.
    if (after == 0)
        node->removeAttribute(u"Restrictions");
    else
        node->setAttribute(QStringLiteral("Restrictions"), QString::number(after));
}

bool isHiddenInDesign(const TemplateNode *node)
{
    return parseReportBool(node->attribute(DesignerHiddenAttribute)).value_or(false);
}

void setHiddenInDesign(TemplateNode *node, bool hidden)
{
    // Showing removes the attribute rather than writing false, so a shown object carries no trace
    // of the flag.
    if (hidden)
        node->setAttribute(DesignerHiddenAttribute, formatReportBool(true));
    else
        node->removeAttribute(DesignerHiddenAttribute);
}

std::vector<TemplateNode *> shownObjects(const PageRef &page)
{
    std::vector<TemplateNode *> objects = pageObjects(page);
    // Hidden objects are dropped while the remaining ones keep painting order.
    objects.erase(std::remove_if(objects.begin(), objects.end(), isHiddenInDesign), objects.end());
    return objects;
}

std::vector<TemplateNode *> movableOf(const std::vector<TemplateNode *> &nodes)
{
    std::vector<TemplateNode *> movable;
    std::copy_if(nodes.begin(), nodes.end(), std::back_inserter(movable), canMove);
    return movable;
}

std::vector<int> deletableOf(const DesignerDocument &document, const std::vector<int> &ids)
{
    std::vector<int> deletable;
    for (int id : ids) {
        // Ids that resolve to no node are dropped along with the undeletable ones.
        if (const TemplateNode *found = document.node(id); found && canDelete(found))
            deletable.push_back(id);
    }
    return deletable;
}

QString nameProblem(const DesignerDocument &document, const TemplateNode *node, const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Checks run in order (empty, pattern, then uniqueness) and the first failure is returned;
    // e.g. "1st" fails the pattern because it starts with a digit.
    if (name.isEmpty())
        return QStringLiteral("نام نمی‌تواند خالی باشد.");
    if (!identifier.match(name).hasMatch())
        return QStringLiteral("نام «%1» پذیرفته نیست: نام با حرف لاتین یا _ آغاز می‌شود و تنها حرف لاتین، رقم و "
                              "_ "
                              "دارد.")
            .arg(name);
    const TemplateNode *holder = document.document().findByName(name);
    // A name the node itself already holds is accepted, so renaming to the current name passes.
    if (holder && holder != node)
        return QStringLiteral("نام «%1» را بخش دیگری از این قالب («%2») دارد؛ نام دیگری بنویسید.")
            .arg(name, holder->name());
    return QString();
}

bool renameNode(DesignerDocument &document, int id, const QString &name, QString *reason)
{
    TemplateNode *target = document.node(id);
    if (!target)
        return false;
    const QString problem = nameProblem(document, target, name);
    if (!problem.isEmpty()) {
        if (reason)
            *reason = problem;
        return false;
    }
    const QString old = target->name();
    std::vector<int> ids{id};
    std::vector<TemplateNode *> parents;
    // Bands whose Child attribute names the renamed child band, compared case-insensitively, get
    // the new name too, and their ids join the edit so one step covers both.
    if (BandRef::kindOf(target->className()) == BandKind::Child) {
        for (TemplateNode *band : document.page().bands()) {
            if (band->attribute(u"Child").compare(old, Qt::CaseInsensitive) == 0) {
                parents.push_back(band);
                ids.push_back(band->id());
            }
        }
    }
    document.editAttributes(QStringLiteral("تغییر نام"), ids, [&] {
        target->setAttribute(QStringLiteral("Name"), name);
        for (TemplateNode *parent : parents)
            parent->setAttribute(QStringLiteral("Child"), name);
    });
    return true;
}

void lockNodes(DesignerDocument &document, const std::vector<int> &ids, bool locked)
{
    document.editAttributes(locked ? QStringLiteral("قفل کردن") : QStringLiteral("باز کردن قفل"), ids, [&] {
        for (int id : ids) {
            // Ids with no node are skipped inside the edit.
            if (TemplateNode *found = document.node(id))
                setLocked(found, locked);
        }
    });
}

void hideNodes(DesignerDocument &document, const std::vector<int> &ids, bool hidden)
{
    document.editAttributes(hidden ? QStringLiteral("پنهان کردن در طراحی") : QStringLiteral("نمایش در طراحی"), ids,
                            [&] {
                                for (int id : ids) {
                                    if (TemplateNode *found = document.node(id))
                                        setHiddenInDesign(found, hidden);
                                }
                            });
}
