#pragma once

#include <vector>

#include <QString>

#include "report/reportviews.h"

class DesignerDocument;

// What the designer keeps of an object besides how it prints: its restrictions (the engine's
// Restrictions bit mask: a locked object is not moved, sized or deleted in the canvas), whether it is
// hidden in the designer (DesignerHidden, an attribute of this designer that the report engine ignores:
// the sheet prints the object all the same), and its name.

enum RestrictionFlag { DontModify = 1, DontSize = 2, DontMove = 4, DontDelete = 8, DontEdit = 16 };
// The restrictions a lock sets and an unlock clears.
constexpr int LockFlags = DontSize | DontMove | DontDelete;

inline const QString DesignerHiddenAttribute = QStringLiteral("DesignerHidden");

int restrictionsOf(const TemplateNode *node);
bool canMove(const TemplateNode *node);
bool canSize(const TemplateNode *node);
bool canDelete(const TemplateNode *node);
// True when any of the lock's restrictions is set.
bool isLocked(const TemplateNode *node);
// Sets or clears the lock's restrictions, keeping the others; no restriction left: no attribute.
void setLocked(TemplateNode *node, bool locked);

bool isHiddenInDesign(const TemplateNode *node);
void setHiddenInDesign(TemplateNode *node, bool hidden);
// The objects of the page the canvas shows and lets the mouse select (the hidden ones left out).
std::vector<TemplateNode *> shownObjects(const PageRef &page);
// Of the nodes, the ones that are not locked against that change.
std::vector<TemplateNode *> movableOf(const std::vector<TemplateNode *> &nodes);
std::vector<int> deletableOf(const DesignerDocument &document, const std::vector<int> &ids);

// Why a node cannot take the name (in Persian), or empty: a name is a Latin identifier used by no other
// element of the report (letter case aside).
QString nameProblem(const DesignerDocument &document, const TemplateNode *node, const QString &name);
// Renames the object or band as one step; a band named as the child of other bands stays their child.
// False with the reason when the name cannot be taken.
bool renameNode(DesignerDocument &document, int id, const QString &name, QString *reason);

// Sets the lock or the hidden mark of the nodes as one step.
void lockNodes(DesignerDocument &document, const std::vector<int> &ids, bool locked);
void hideNodes(DesignerDocument &document, const std::vector<int> &ids, bool hidden);
