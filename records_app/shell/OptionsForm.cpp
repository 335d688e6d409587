/*
 * Builds the options dialog and moves the settings between it and storage. Each programmatic show
 * reads the workshop title, the two printing choices and the stored theme index into the controls;
 * Button1 writes them back, refreshes the main window's caption, applies the theme and closes,
 * stopping at the first option that cannot be written. The four template buttons each open a modal
 * report designer on the matching report kind's template file in the application folder, with that
 * kind's fields and shipped template. The printing options are stored as the strings True and
 * False under the Options section, and the theme as its index.
 */
#include "records_app/shell/OptionsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "foundation/core/appdir.h"
#include "foundation/core/appoptions.h"
#include "foundation/ui/KeyScheme.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/errorreport.h"
#include "foundation/ui/persianui.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/Admin.h"
#include "records_app/shell/MainForm.h"
#include "foundation/ui/Themes.h"
#include "report_designer/ReportDesignerWindow.h"

TOptionsFrm *OptionsFrm = nullptr;

namespace
{
// Also the edit's maximum length, so a stored title longer than 32 characters is cut when shown
// and saved back.
constexpr int TitleMaxLength = 32;
const QString OptionsSection = QStringLiteral("Options");
const QString ShowDialogKey = QStringLiteral("Printer.Options.ShowDialog");
const QString PreviewKey = QStringLiteral("Printer.Options.Preview");
const QString ThemeKey = QStringLiteral("Theme.Selected.ID");

QString trueFalse(bool value)
{
    // FormShow compares with exactly "True", so any other stored text, lower-case "true" included,
    // reads as unchecked.
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QPushButton *newTemplateButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(TahomaFont(8));
    button->setAutoDefault(false);
    return button;
}

// The kind's sheets as a sentence names them: "برگه‌های %1".
QString SheetNameOf(ReportKind kind)
{
    // Injector leaves the switch and reaches the final return, as would a value outside the four
    // named kinds.
    switch (kind) {
    case ReportKind::Colour:
        return QStringLiteral("تشخیص رنگ");
    case ReportKind::Technical:
        return QStringLiteral("معاینه فنی");
    case ReportKind::Injector:
        break;
    case ReportKind::CarFile:
        return QStringLiteral("پرونده خودرو");
    }
    return QStringLiteral("انژکتور");
}

std::vector<DesignerField> designerFields(ReportKind kind)
{
    // The name, caption and sample of each report field of the kind are copied, in their order,
    // into the designer's field type.
    std::vector<DesignerField> fields;
    for (const ReportField &field : ReportFieldsOf(kind))
        fields.push_back({field.name, field.caption, field.sample});
    return fields;
}
} // namespace

TOptionsFrm::TOptionsFrm(QWidget *parent) : QDialog(parent)
{
    SetUpWindow(this, QStringLiteral("OptionsFrm"), QStringLiteral("گزینه ها"), WindowFrame::Dialog);

    GroupBox1 = new QGroupBox(QStringLiteral("گزینه های نرم افزار"), this);
    Label1 = new QLabel(QStringLiteral("عنوان نرم افزار:"), GroupBox1);
    appTitleEdt = new QLineEdit(GroupBox1);
    appTitleEdt->setObjectName(QStringLiteral("appTitleEdt"));
    appTitleEdt->setMaxLength(TitleMaxLength);
    Label1->setBuddy(appTitleEdt);
    auto *titleRow = new QHBoxLayout(GroupBox1);
    titleRow->addWidget(Label1);
    titleRow->addWidget(appTitleEdt, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("گزینه های چاپ"), this);
    printPreviewCheckBox = new QCheckBox(QStringLiteral("پیش نمایش قبل چاپ"), GroupBox2);
    printPreviewCheckBox->setObjectName(QStringLiteral("printPreviewCheckBox"));
    printerChckBox = new QCheckBox(QStringLiteral("نمایش پنجره تنظیمات چاپگر هنگام چاپ"), GroupBox2);
    printerChckBox->setObjectName(QStringLiteral("printerChckBox"));
    Button2 = newTemplateButton(GroupBox2, QStringLiteral("Button2"), QStringLiteral("تنظیم فایل پرینت تشخیص رنگ"));
    Button3 = newTemplateButton(GroupBox2, QStringLiteral("Button3"), QStringLiteral("تنظیم فایل پرینت فنی"));
    Button4 = newTemplateButton(GroupBox2, QStringLiteral("Button4"), QStringLiteral("تنظیم فایل پرینت انژکتور"));
    carFileTemplateBtn = newTemplateButton(GroupBox2, QStringLiteral("carFileTemplateBtn"),
                                           QStringLiteral("تنظیم فایل پرینت پرونده خودرو"));
    auto *printing = new QGridLayout(GroupBox2);
    printing->addWidget(printPreviewCheckBox, 0, 0, 1, 3);
    printing->addWidget(printerChckBox, 1, 0, 1, 3);
    printing->addWidget(Button2, 2, 0);
    printing->addWidget(Button3, 2, 1);
    printing->addWidget(Button4, 2, 2);
    printing->addWidget(carFileTemplateBtn, 3, 0);

    GroupBox3 = new QGroupBox(QStringLiteral("پوسته برنامه"), this);
    Label3 = new QLabel(QStringLiteral("نام پوسته:"), GroupBox3);
    themeListComBox = new QComboBox(GroupBox3);
    themeListComBox->setObjectName(QStringLiteral("themeListComBox"));
    // Not editable, so the choice is always one of the items added by FormCreate or no item at
    // all.
    themeListComBox->setEditable(false);
    themeListComBox->setMaxVisibleItems(15);
    Label3->setBuddy(themeListComBox);
    auto *themeRow = new QHBoxLayout(GroupBox3);
    themeRow->addWidget(Label3);
    themeRow->addWidget(themeListComBox, 1);

    closeBtn = new QPushButton(QStringLiteral("بسته"), this);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setToolTip(QStringLiteral("بسته (Esc)"));
    closeBtn->setAutoDefault(false);
    Button1 = new QPushButton(QStringLiteral("بروزرسانی"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(closeBtn);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox3);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumSize(458, 332);

    SetTabOrder({appTitleEdt, printPreviewCheckBox, printerChckBox, Button2, Button3, Button4, carFileTemplateBtn,
                 themeListComBox, Button1, closeBtn});
    // closeBtn is given to the key scheme and no action button, unlike the password dialog, which
    // passes its action button too.
    InstallKeyScheme(this, closeBtn, nullptr);
    // Only Button1 runs inside ReportErrors, so a failure while storing the title or applying the
    // theme is reported instead of leaving the slot.
    connect(Button1, &QPushButton::clicked, this, [this] { ReportErrors([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &TOptionsFrm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TOptionsFrm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TOptionsFrm::Button4Click);
    connect(carFileTemplateBtn, &QPushButton::clicked, this, &TOptionsFrm::carFileTemplateBtnClick);
    connect(closeBtn, &QPushButton::clicked, this, &TOptionsFrm::closeBtnClick);
    // Fills the theme list once, at construction; FormShow only selects an item.
    FormCreate();
}

void TOptionsFrm::FormCreate()
{
    themeListComBox->clear();
    for (int index = 0; index < ThemeCount; ++index)
        themeListComBox->addItem(ThemeTable()[size_t(index)].displayName, index);
}

void TOptionsFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events from show or exec reload the stored values at every opening, discarding unsaved
    // edits; spontaneous ones from the window system do not.
    if (!event->spontaneous())
        FormShow();
}

void TOptionsFrm::FormShow()
{
    // Each step reports its own failure, so a bad theme value does not keep the choices from showing.
    ReportErrors([this] {
        // Without a title row the edit keeps the text it already had.
        if (const std::optional<QString> title = ReadWorkshopTitleRow())
            appTitleEdt->setText(*title);
    });
    printerChckBox->setChecked(ReadAppOption(OptionsSection, ShowDialogKey) == QLatin1String("True"));
    printPreviewCheckBox->setChecked(ReadAppOption(OptionsSection, PreviewKey) == QLatin1String("True"));
    showTheme();
    appTitleEdt->setFocus();
}

void TOptionsFrm::showTheme()
{
    const QString stored = ReadAppOption(OptionsSection, ThemeKey);
    // With nothing stored, the default theme is selected.
    if (stored.isEmpty()) {
        themeListComBox->setCurrentIndex(DefaultThemeIndex);
        return;
    }
    bool isNumber = false;
    // Example: " 3 " is trimmed and gives 3; "abc" selects nothing and also shows a
    // number-conversion report; "99" with fewer themes selects nothing without a report.
    const int index = stored.trimmed().toInt(&isNumber);
    // A hand-edited value outside the table selects nothing; saving then stores the default theme.
    themeListComBox->setCurrentIndex(isNumber && index >= 0 && index < ThemeCount ? index : -1);
    if (!isNumber)
        ShowErrorReport(ErrorKind::NumberConversion, QStringLiteral("'%1' is not a valid integer value").arg(stored));
}

int TOptionsFrm::chosenTheme() const
{
    const QVariant index = themeListComBox->currentData();
    // With no item selected, index -1, currentData is invalid and DefaultThemeIndex is returned.
    return index.isValid() ? index.toInt() : DefaultThemeIndex;
}

void TOptionsFrm::Button1Click()
{
    // The title and caption change before any option is written, so they stay changed even when a
    // later write fails and the dialog stays open.
    StoreWorkshopTitle(appTitleEdt->text());
    if (MainFrm)
        MainFrm->showWorkshopTitle();
    const std::pair<QString, QString> choices[] = {
        {ShowDialogKey, trueFalse(printerChckBox->isChecked())},
        {PreviewKey, trueFalse(printPreviewCheckBox->isChecked())},
        {ThemeKey, QString::number(chosenTheme())},
    };
    for (const auto &[key, value] : choices) {
        // The writes stop at the first failure, leaving the keys after it with their old values
        // and the theme not applied.
        if (!WriteAppOption(OptionsSection, key, value)) {
            ShowAdMessage(QStringLiteral("تنظیمات در فایل app.ini ذخیره نشد."), amError, AdOK, 1);
            return;
        }
    }
    // The theme is applied only after all three writes succeeded.
    ApplyTheme(chosenTheme());
    close();
}

void TOptionsFrm::Button2Click()
{
    openDesigner(ReportKind::Colour);
}

void TOptionsFrm::Button3Click()
{
    openDesigner(ReportKind::Technical);
}

void TOptionsFrm::Button4Click()
{
    openDesigner(ReportKind::Injector);
}

void TOptionsFrm::carFileTemplateBtnClick()
{
    openDesigner(ReportKind::CarFile);
}

void TOptionsFrm::openDesigner(ReportKind kind)
{
    const QString path = AppDir() + ReportTemplateFileName(kind);
    // A missing template file is reported without building a designer.
    if (!QFile::exists(path)) {
        ShowAdMessage(QStringLiteral("فایل اطلاعات چاپ پیدا نشد."), amError, AdOK, 1);
        return;
    }
    // The designer lives on the stack for one modal exec, so each click builds a fresh one with
    // this kind's fields.
    ReportDesignerWindow designer(this);
    designer.setFields(designerFields(kind));
    designer.setShippedTemplate(ShippedTemplatePath(kind));
    designer.setPrintingTemplate(path, SheetNameOf(kind));
    QString problem;
    // On failure openFile fills problem, which is appended to the message on a new line.
    if (!designer.openFile(path, &problem)) {
        ShowAdMessage(QStringLiteral("فایل اطلاعات چاپ خوانده نشد.") + QLatin1Char('\n') + problem, amError, AdOK, 1);
        return;
    }
    designer.exec();
}

void TOptionsFrm::closeBtnClick()
{
    close();
}
