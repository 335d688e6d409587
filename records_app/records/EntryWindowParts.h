#pragma once

#include <functional>

#include <QList>
#include <QPair>
#include <QString>

#include "foundation/ui/BusyCursor.h"

class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
struct RecordPrintFields;

// The pieces the entry and edit windows of all three kinds of record (colour visits, technical
// inspections, injector jobs) are built from, so that they look and behave alike.

// A single-line field that takes at most `maxLength` characters.
QLineEdit *NewFieldEdit(QWidget *parent, const QString &name, int maxLength);
// A left-to-right field that takes Latin, Persian and Arabic-Indic digits only while typing.
QLineEdit *NewDigitsEdit(QWidget *parent, const QString &name, int maxLength);
// A multi-line field with its vertical scroll bar always shown; Tab leaves it.
QPlainTextEdit *NewFieldMemo(QWidget *parent, const QString &name);
// A button that Enter never presses: Enter belongs to the focused control, F5, Ctrl+F5 and Esc act on
// the whole window.
QPushButton *NewWindowButton(QWidget *parent, const QString &name, const QString &caption,
                             const QString &hint = QString());
// The window's chassis number: read-only, skipped by Tab, left to right, bold on sky blue.
void MakeChassisField(QLineEdit *edit);
// One row per field from `firstRow` on: its caption as the label (the field its buddy) and the field. A
// multi-line field's label sits at its top, and its row takes the height left over.
void AddLabelledRows(QGridLayout *grid, int firstRow, const QList<QPair<QString, QWidget *>> &rows);

// Names and captions the save button and the save-and-print button of an entry window ("insertBtn",
// "ثبت", "ثبت و چاپ") or of an edit window ("updateBtn", "بروزرسانی", "بروزرسانی و چاپ"), their hints
// with their keys.
void CaptionSaveButtons(QPushButton *saveButton, QPushButton *printButton, bool editWindow);

// Asks for the chassis number of a new record, starting with `chassis`; true when the prompt was
// confirmed, and `chassis` then holds what was typed. A cancelled prompt leaves `chassis` alone.
bool AskChassisNumber(QWidget *window, QString &chassis);

// Fills the owner, phone, car and plate fields of a new record from the newest record of any kind of
// the car `chassis` (CarFile); leaves them alone when the car has none. Server errors pass through.
void FillFromLatestRecord(const QString &chassis, QLineEdit *name, QLineEdit *phoneNumber, QLineEdit *carInfo,
                          QLineEdit *plaque);

// The hour of a print in both its forms (9:5 and ۰۹:۰۵) from the present time of the clock.
void SetPrintHourNow(RecordPrintFields &fields);

// Runs a save with the busy pointer. A failure is shown in the error report, `failureLine` over the
// error's own text, and gives false.
bool RunSave(const std::function<void()> &save, const QString &failureLine);

// What the user chooses when a save finds its record changed on another workstation since the window
// read it: see the stored record (the window's changes are dropped), write the window's version over
// it, or go back to the window.
enum class ChangedMeanwhileChoice { Reload, KeepMine, Back };
// Asks that, telling when the record was changed (`changedAt`, stored date form; 0 when unknown).
ChangedMeanwhileChoice AskChangedMeanwhile(QWidget *window, qint64 changedAt);
// Asks whether a record that another workstation deleted since the window read it is saved as a new
// record; true for yes.
bool AskSaveDeletedAsNew(QWidget *window);
inline const QString ReloadCaption = QStringLiteral("نمایش اطلاعات ثبت شده");
inline const QString KeepMineCaption = QStringLiteral("ثبت نسخه من");
inline const QString SaveAsNewCaption = QStringLiteral("ثبت به عنوان اطلاعات جدید");
inline const QString BackToWindowCaption = QStringLiteral("بازگشت به فرم");

// Shows `problem` in an information box unless it is empty; true when it is.
bool ShownUnlessEmpty(const QString &problem);

// The edit windows' information boxes for a record they cannot show.
inline const QString NoRecordIdText = QStringLiteral("شناسه اطلاعات قبل از ورود به فرم مشخص نشده است.");
inline const QString RecordNotFoundText = QStringLiteral("اطلاعات شناسه در پایگاه داده پیدا نشد.");
