/*
 * Helpers the entry windows share: builders for field widgets, a layout helper for labelled rows,
 * save-button captions, a save runner that reports AppError failures, right-to-left questions
 * about records changed or deleted elsewhere, and filling the owner fields from the chassis's
 * latest record.
 */
#include "records_app/records/EntryWindowParts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "foundation/core/clock.h"
#include "foundation/core/errorkind.h"
#include "foundation/core/errors.h"
#include "foundation/core/shamsi.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "foundation/ui/multiInputBox.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/CarFile.h"
#include "records_app/core/RecordPrinting.h"

QLineEdit *NewFieldEdit(QWidget *parent, const QString &name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

QLineEdit *NewDigitsEdit(QWidget *parent, const QString &name, int maxLength)
{
    QLineEdit *edit = NewFieldEdit(parent, name, maxLength);
    // Digits read left to right even in a right-to-left window.
    MakeLeftToRight(edit);
    // Accepts any number of ASCII, Persian (U+06F0 to U+06F9) and Arabic-Indic (U+0660 to U+0669)
    // digits, including none; any other character is refused as it is typed.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9\u06F0-\u06F9\u0660-\u0669]*")), edit));
    return edit;
}

QPlainTextEdit *NewFieldMemo(QWidget *parent, const QString &name)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next field instead of inserting a tab character.
    memo->setTabChangesFocus(true);
    return memo;
}

QPushButton *NewWindowButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // Without autoDefault, Enter in a field does not press the button that has focus.
    button->setAutoDefault(false);
    return button;
}

void MakeChassisField(QLineEdit *edit)
{
    edit->setReadOnly(true);
    // Click focus keeps the read-only box out of the Tab order.
    edit->setFocusPolicy(Qt::ClickFocus);
    MakeLeftToRight(edit);
    QFont bold = edit->font();
    bold.setBold(true);
    edit->setFont(bold);
    // Black on sky blue in every theme: the theme's text colour (light in the dark themes) would be
    // unreadable on the box's own background.
    QPalette skyBlue = edit->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // All three colour groups are set, so the box keeps the same colours when the window is
        // inactive or the box is disabled.
        skyBlue.setColor(group, QPalette::Base, QColor(166, 202, 240));
        skyBlue.setColor(group, QPalette::Text, Qt::black);
    }
    edit->setPalette(skyBlue);
}

void AddLabelledRows(QGridLayout *grid, int firstRow, const QList<QPair<QString, QWidget *>> &rows)
{
    for (int index = 0; index < rows.size(); ++index) {
        QWidget *field = rows[index].second;
        // Each label gets the field's parent, so it lives in the same group box.
        auto *label = new QLabel(rows[index].first, field->parentWidget());
        label->setBuddy(field);
        // Example: with firstRow 1, seven rows fill grid rows 1 to 7. Memo labels sit at the top
        // of their row, and memo rows take the spare height.
        const bool memo = qobject_cast<QPlainTextEdit *>(field);
        const int row = firstRow + index;
        grid->addWidget(label, row, 0, memo ? Qt::AlignTop : Qt::Alignment());
        grid->addWidget(field, row, 1);
        if (memo)
            grid->setRowStretch(row, 1);
    }
}

void CaptionSaveButtons(QPushButton *saveButton, QPushButton *printButton, bool editWindow)
{
    const QString save = editWindow ? QStringLiteral("بروزرسانی") : QStringLiteral("ثبت");
    // The print caption is the save caption followed by a fixed suffix, and the tooltips name F5
    // and Ctrl+F5.
    const QString print = save + QStringLiteral(" و چاپ");
    saveButton->setObjectName(editWindow ? QStringLiteral("updateBtn") : QStringLiteral("insertBtn"));
    saveButton->setText(save);
    saveButton->setToolTip(save + QStringLiteral(" (F5)"));
    printButton->setText(print);
    printButton->setToolTip(print + QStringLiteral(" (Ctrl+F5)"));
}

bool AskChassisNumber(QWidget *window, QString &chassis)
{
    return TMultiInputBox::TextInputBox(window, QStringLiteral("دریافت شماره شاسی"),
                                        QStringLiteral("شماره شاسی را وارد کنید:"), chassis, QChar(0));
}

void SetPrintHourNow(RecordPrintFields &fields)
{
    SetPrintHour(fields, CurrentDateTime().time());
}

bool RunSave(const std::function<void()> &save, const QString &failureLine)
{
    try {
        // The busy pointer lives only inside the try block, so it is reset before the error box
        // opens; only AppError is caught, and any other exception leaves this function.
        BusyCursor busy;
        save();
        return true;
    } catch (const AppError &error) {
        ShowErrorReport(ErrorKindOf(error), failureLine + u'\n' + error.message());
        return false;
    }
}

namespace
{
// A right-to-left question with buttons of the given captions; the index of the pressed one, or -1.
int AskWithButtons(QWidget *window, const QString &text, const QStringList &captions)
{
    QMessageBox box(QMessageBox::Warning, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(), text,
                    QMessageBox::NoButton, window);
    box.setLayoutDirection(Qt::RightToLeft);
    QList<QAbstractButton *> buttons;
    for (const QString &caption : captions)
        buttons << box.addButton(caption, QMessageBox::ActionRole);
    box.setDefaultButton(qobject_cast<QPushButton *>(buttons.last()));
    // The last caption is both the default and the escape button, so Enter and Esc both choose it.
    box.setEscapeButton(buttons.last());
    box.exec();
    // A button not in the list gives -1 from indexOf.
    return int(buttons.indexOf(box.clickedButton()));
}
} // namespace

ChangedMeanwhileChoice AskChangedMeanwhile(QWidget *window, qint64 changedAt)
{
    // A changedAt of 0 or less gives the message without a time.
    const QString when = changedAt > 0 ? StoredToShamsiText(1, changedAt) : QString();
    const QString text =
        (when.isEmpty()
             ? QStringLiteral("این اطلاعات پس از باز شدن فرم در ایستگاه دیگری تغییر کرده است.")
             : QStringLiteral("این اطلاعات پس از باز شدن فرم، در %1 در ایستگاه دیگری تغییر کرده است.").arg(when)) +
        QStringLiteral("\nبا «%1» اطلاعات ثبت شده را می‌بینید و تغییرات این فرم کنار گذاشته می‌شود؛ با "
                       "«%2» "
                       "نسخه این فرم جای آن را می‌گیرد.")
            .arg(ReloadCaption, KeepMineCaption);
    // 0 reloads and 1 keeps this window's values; 2 and -1 both go back to the window.
    switch (AskWithButtons(window, text, {ReloadCaption, KeepMineCaption, BackToWindowCaption})) {
    case 0:
        return ChangedMeanwhileChoice::Reload;
    case 1:
        return ChangedMeanwhileChoice::KeepMine;
    default:
        return ChangedMeanwhileChoice::Back;
    }
}

bool AskSaveDeletedAsNew(QWidget *window)
{
    // True only when the first button, save as new, is pressed.
    return AskWithButtons(window,
                          QStringLiteral("این اطلاعات پس از باز شدن فرم در ایستگاه دیگری حذف شده است.\nآیا آنچه در "
                                         "فرم است به عنوان اطلاعات جدید ثبت شود؟"),
                          {SaveAsNewCaption, BackToWindowCaption}) == 0;
}

bool ShownUnlessEmpty(const QString &problem)
{
    // An empty problem text means there is nothing to report.
    if (problem.isEmpty())
        return true;
    ShowAdInfo(problem);
    return false;
}

void FillFromLatestRecord(const QString &chassis, QLineEdit *name, QLineEdit *phoneNumber, QLineEdit *carInfo,
                          QLineEdit *plaque)
{
    const std::optional<CarRecord> latest = LatestCarRecord(chassis);
    // When the chassis has no record, the fields are left untouched; otherwise all four are
    // overwritten, even text the user has already typed.
    if (!latest)
        return;
    name->setText(latest->name);
    phoneNumber->setText(latest->phoneNumber);
    carInfo->setText(latest->carInfo);
    plaque->setText(latest->plaque);
}
