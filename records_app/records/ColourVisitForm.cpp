/*
 * Builds the colour-visit window that the insert and edit windows share: a fields group, a
 * body-picture group with its snapshot list and pen swatch, and a grid of the chassis's other
 * visits. The snapshot list drives change tracking: index 0 is the start snapshot, each finished
 * stroke appends one, and drawingChanged and pictureEdit both compare against index 0.
 * loadPictureOrTemplate can set m_keepStoredPicture for a picture too large to show, and
 * pictureEdit and pictureCanBeStored then leave the stored picture alone. The builders must run
 * before the layout and the signal connections, which use the widgets they create.
 */
#include "records_app/records/ColourVisitForm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "foundation/core/shamsi.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/core/storeddate.h"
#include "foundation/ui/KeyScheme.h"
#include "foundation/ui/ShamsiDatePicker.h"
#include "foundation/ui/admsgdlg.h"
#include "foundation/ui/querymodel.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/RecordListModel.h"
#include "records_app/core/RecordKind.h"
#include "records_app/records/BodyImage.h"
#include "records_app/records/ColourCellDelegate.h"
#include "records_app/records/DeleteInfo.h"
#include "records_app/records/ReportOutput.h"
#include "records_app/records/EntryWindowParts.h"
#include "records_app/shell/SourceForm.h"
#include "foundation/ui/PictureBox.h"

namespace
{
const QSize windowSize(966, 670);

} // namespace

// listZQuery is built on the named connection before the body runs, so buildGrid can hand its
// address to the model.
TColourVisitForm::TColourVisitForm(const QString &objectName, const QString &caption, bool editWindow, QWidget *parent)
    : TRecordWindow(parent), listZQuery(QStringLiteral("MainZConnection"))
{
    SetUpWindow(this, objectName, caption, WindowFrame::Dialog);
    setFixedSize(windowSize);

    Label11 = new QLabel(QStringLiteral("در صورت ثبت چندین بازدید ، بازدیدهای قبل در لیست آخر نمایش داده میشود. لازم "
                                        "بذکر است که تصویر مربوطه برای کلیه ی بازدید ها(برای یک شاسی مشترک) یکسان "
                                        "است."),
                         this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setWordWrap(true);

    // Order matters: the layouts below take GroupBox1 to GroupBox3, and the connections take
    // Image1 and ListBox1, so all must exist first; buildPicture also puts the template and pen
    // colour 0 into Image1.
    buildFields();
    buildPicture();
    buildGrid(editWindow);

    auto *middle = new QHBoxLayout;
    middle->addWidget(GroupBox1, 1);
    middle->addWidget(GroupBox2);
    QHBoxLayout *buttons = buildBottomButtons();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(Label11);
    layout->addLayout(middle);
    layout->addWidget(GroupBox3, 1);
    layout->addLayout(buttons);

    SetTabOrder(
        {nameEdt, phoneNumberEdt, colorEdt, plaqueEdt, colorInspectionMemo, descMemo, printBtn, saveBtn, closeBtn});
    InstallKeyScheme(this, closeBtn, saveBtn, printBtn);
    InstallDatePickerKeys(this, dateXCalPlannerDatePicker);

    // drawed turns true as soon as any stroke starts, and drawingChanged then reports a change
    // whatever the picture ends up holding.
    connect(Image1, &TBodyImage::strokeStarted, this, [this] { drawed = true; });
    // Every finished stroke appends an unnamed snapshot and selects it; the selection fires
    // currentRowChanged, which shows that same image again.
    connect(Image1, &TBodyImage::strokeFinished, this, [this] { AddImageSnapshot(QString()); });
    // A click on the row that is already current raises no currentRowChanged, so clicks are
    // handled here as well.
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { showSnapshot(ListBox1->currentRow()); });
    // The arrow keys step through the snapshots as clicks do.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) { showSnapshot(row); });
    connect(Button5, &QPushButton::clicked, this, [this] { runStep([this] { deleteSelectedVisit(); }); });
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::close);
}

void TColourVisitForm::buildFields()
{
    GroupBox1 = new QGroupBox(QStringLiteral("اطلاعات(مرحله اول)"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    dateXCalPlannerDatePicker = new TShamsiDatePicker(GroupBox1);
    dateXCalPlannerDatePicker->setObjectName(QStringLiteral("dateXCalPlannerDatePicker"));
    hourLbl = new QLabel(QStringLiteral("در ساعت فعلی"), GroupBox1);
    nameEdt = NewFieldEdit(GroupBox1, QStringLiteral("nameEdt"), 200);
    phoneNumberEdt = NewDigitsEdit(GroupBox1, QStringLiteral("phoneNumberEdt"), 100);
    colorEdt = NewFieldEdit(GroupBox1, QStringLiteral("colorEdt"), 500);
    plaqueEdt = NewFieldEdit(GroupBox1, QStringLiteral("plaqueEdt"), 200);
    plaqueEdt->setToolTip(QStringLiteral("از راست به چپ بنویسید"));
    chassisEdt = NewFieldEdit(GroupBox1, QStringLiteral("chassisEdt"), 50);
    // The chassis box is read-only and skipped by Tab; the saved chassis comes from chassisID, not
    // from this box.
    MakeChassisField(chassisEdt);
    colorInspectionMemo = NewFieldMemo(GroupBox1, QStringLiteral("colorInspectionMemo"));
    descMemo = NewFieldMemo(GroupBox1, QStringLiteral("descMemo"));

    idLbl = new QLabel(GroupBox1);
    idLbl->setObjectName(QStringLiteral("idLbl"));
    QFont bold = idLbl->font();
    bold.setBold(true);
    idLbl->setFont(bold);
    // Hidden here; only the edit window shows the record's id.
    idLbl->hide();

    auto *date = new QHBoxLayout;
    date->addWidget(dateXCalPlannerDatePicker);
    date->addWidget(hourLbl);
    date->addStretch();
    date->addWidget(idLbl);

    auto *grid = new QGridLayout(GroupBox1);
    grid->setVerticalSpacing(5);
    const QList<QPair<QString, QWidget *>> rows = {{QStringLiteral("آقای/خانم:"), nameEdt},
                                                   {QStringLiteral("تلفن:"), phoneNumberEdt},
                                                   {QStringLiteral("نوع رنگ و نوع خودرو:"), colorEdt},
                                                   {QStringLiteral("پلاک:"), plaqueEdt},
                                                   {QStringLiteral("شماره شاسی:"), chassisEdt},
                                                   {QStringLiteral("شرح بازدید:"), colorInspectionMemo},
                                                   {QStringLiteral("توضیحات:"), descMemo}};
    auto *dateLabel = new QLabel(QStringLiteral("تاریخ:"), GroupBox1);
    dateLabel->setBuddy(dateXCalPlannerDatePicker);
    grid->addWidget(dateLabel, 0, 0);
    grid->addLayout(date, 0, 1);
    // The date takes row 0, so the labelled fields start at row 1, and the two memo rows take the
    // spare height.
    AddLabelledRows(grid, 1, rows);
}

void TColourVisitForm::buildPicture()
{
    GroupBox2 = new QGroupBox(QStringLiteral("تصویر(مرحله دوم)"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    Image1 = new TBodyImage(GroupBox2);
    Image1->setObjectName(QStringLiteral("Image1"));
    ListBox1 = new QListWidget(GroupBox2);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(120);
    Shape1 = new QLabel(GroupBox2);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedSize(26, 26);
    resetBtn = NewWindowButton(GroupBox2, QStringLiteral("resetBtn"), QStringLiteral("بازنشانی"));

    auto *pen = new QHBoxLayout;
    pen->addWidget(new QLabel(QStringLiteral("رنگ قلم:"), GroupBox2));
    pen->addWidget(Shape1);
    pen->addStretch();
    auto *tools = new QVBoxLayout;
    tools->addWidget(ListBox1, 1);
    tools->addLayout(pen);
    tools->addWidget(resetBtn);
    auto *layout = new QHBoxLayout(GroupBox2);
    // Top alignment keeps the diagram at its own size instead of being stretched by the list
    // beside it.
    layout->addWidget(Image1, 0, Qt::AlignTop);
    layout->addLayout(tools);
    // A new window shows the empty diagram with pen colour 0 until a visit is loaded or saved.
    copyTemplate();
    paintShape(0);
}

void TColourVisitForm::buildGrid(bool editWindow)
{
    GroupBox3 = new QGroupBox(QStringLiteral("مشاهدات قبل مرتبط با این شاسی"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    listDBGrid = new QTableView(GroupBox3);
    listDBGrid->setObjectName(QStringLiteral("listDBGrid"));
    listDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listDBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The edit window selects single cells, the insert window whole rows.
    listDBGrid->setSelectionBehavior(editWindow ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    listDBGrid->verticalHeader()->setDefaultSectionSize(22);

    // The edit window's layout adds the id column.
    listModel = new RecordListModel(ColourKind(), &listZQuery,
                                    editWindow ? ListLayout::ChassisHistoryWithId : ListLayout::ChassisHistory, this);
    listDBGrid->setModel(listModel);
    for (int i = 0; i < listModel->columnCount(); ++i)
        listDBGrid->setColumnWidth(i, listModel->ColumnWidth(i));
    FollowQueryRow(listDBGrid, &listZQuery);
    colourCells = new ColourCellDelegate(this);
    // Only the colour-change column gets the swatch painting; the other columns keep the default
    // delegate.
    listDBGrid->setItemDelegateForColumn(listModel->ColumnOf(ListColumn::ColourChange), colourCells);

    buildListGroup(GroupBox3, listDBGrid);
}

BodyPicture TColourVisitForm::templatePicture() const
{
    // The program's template, which images/chassis.bmp beside the program may have replaced at start.
    const bool loaded = _SourceFrm && !_SourceFrm->infoMainImage->picture().isNull();
    // The diagram comes from the source form when it exists and its image is not null; otherwise
    // the built-in empty diagram is used.
    return BodyPictureFromImage(loaded ? _SourceFrm->infoMainImage->picture() : EmptyBodyDiagram());
}

void TColourVisitForm::copyTemplate()
{
    Image1->setBodyPicture(templatePicture());
}

PictureEdit TColourVisitForm::pictureEdit() const
{
    PictureEdit edit;
    // With no snapshots yet the start is a null image.
    edit.start = snapshots.Count() > 0 ? snapshots.Image(0) : QImage();
    edit.drawn = Image1->bodyPicture();
    edit.blank = templatePicture().image;
    edit.drawingVisitsSeen = drawingVisitsSeen;
    // When set, the save is told to keep the stored picture rather than write the template shown.
    edit.keepStored = m_keepStoredPicture;
    return edit;
}

void TColourVisitForm::showSaved(const SavedColourVisit &saved)
{
    imageID = saved.imageID;
    // A null picture leaves Image1 as it is.
    if (!saved.picture.isNull())
        Image1->setBodyPicture(saved.picture);
    // Only numbers from 0 to PenColourCount - 1 change colorID and the pen; any other number
    // leaves both as they were.
    if (saved.colourNumber >= 0 && saved.colourNumber < PenColourCount) {
        colorID = saved.colourNumber;
        paintShape(colorID);
    }
}

void TColourVisitForm::showSnapshot(int index)
{
    // The bounds check also absorbs the -1 that currentRowChanged sends when clearSnapshots
    // empties the list.
    if (index < 0 || index >= snapshots.Count())
        return;
    Image1->setImage(snapshots.Image(index));
}

void TColourVisitForm::AddImageSnapshot(const QString &name)
{
    // The item's text is whatever snapshots.Add returns for the new snapshot.
    ListBox1->addItem(snapshots.Add(Image1->bodyPicture().image, name));
    ListBox1->setCurrentRow(ListBox1->count() - 1);
}

void TColourVisitForm::clearSnapshots()
{
    snapshots.Clear();
    ListBox1->clear();
}

void TColourVisitForm::printData(const ColourVisitPrint &visit)
{
    // lastPrint is stored before printing starts.
    lastPrint = visit;
    // The lambda holds visit by reference, so it is usable only while this call lasts.
    PrintRecord([&visit] { return PrepareColourPrint(visit); }, QStringLiteral("تشخیص رنگ ") + visit.id, this,
                visit.date);
}

ColourVisit TColourVisitForm::visitFromFields(qint64 date, int colourNumber) const
{
    ColourVisit visit;
    visit.date = date;
    visit.name = nameEdt->text();
    visit.phoneNumber = phoneNumberEdt->text();
    visit.colourInfo = colorEdt->text();
    visit.plaque = plaqueEdt->text();
    // The chassis comes from chassisID, while printValues takes the text of the chassis box.
    visit.chassis = chassisID;
    visit.colourInspection = colorInspectionMemo->toPlainText();
    visit.description = descMemo->toPlainText();
    visit.colourNumber = colourNumber;
    return visit;
}

ColourVisitPrint TColourVisitForm::printValues(qint64 id) const
{
    ColourVisitPrint visit;
    visit.image = Image1->bodyPicture().image;
    visit.id = QString::number(id);
    // Only the picked day is used; the hour on the sheet is set on the next line.
    visit.date = StoredToShamsiText(0, DayToStored(dateXCalPlannerDatePicker->date()));
    // The printed hour is the present time, not a time taken from a stored record.
    SetPrintHourNow(visit);
    visit.name = nameEdt->text();
    visit.phoneNumber = phoneNumberEdt->text();
    visit.colourInfo = colorEdt->text();
    visit.chassis = chassisEdt->text();
    visit.plaque = plaqueEdt->text();
    visit.colourInspection = colorInspectionMemo->toPlainText();
    visit.description = descMemo->toPlainText();
    return visit;
}

qint64 TColourVisitForm::chosenDate() const
{
    // The date picked in the window is combined with the present time of day, so two visits saved
    // on the same day still differ in stored time.
    return DayWithCurrentTimeToStored(dateXCalPlannerDatePicker->date());
}

void TColourVisitForm::paintShape(int colourNumber)
{
    // The pen and the swatch are set together, so shapeColour always matches the pen Image1 draws
    // with.
    m_shapeColour = PenColour(colourNumber);
    Image1->setPenColour(m_shapeColour);
    // The pixmap is sized in device pixels and tagged with the ratio, so the circle stays sharp on
    // high-density screens.
    QPixmap circle(Shape1->size() * Shape1->devicePixelRatioF());
    circle.setDevicePixelRatio(Shape1->devicePixelRatioF());
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor::fromRgb(m_shapeColour));
    // The one-pixel inset keeps the one-pixel outline from being clipped at the pixmap's edges.
    painter.drawEllipse(QRectF(1, 1, Shape1->width() - 2, Shape1->height() - 2));
    painter.end();
    Shape1->setPixmap(circle);
}

void TColourVisitForm::openVisitsGrid(qint64 exceptInfoID)
{
    // Lists the chassis's visits other than exceptInfoID, then shows how many rows came back.
    RunSqlOn(listZQuery, ChassisVisitsSql(chassisID, exceptInfoID), true);
    numrowsLbl->setText(QString::number(listZQuery.RecordCount()));
}

void TColourVisitForm::loadPictureOrTemplate()
{
    // Clearing first ensures that a too-large state left from an earlier picture does not carry
    // over to this one.
    forgetKeptPicture();
    BodyPicture picture;
    const PictureLoad load = LoadInfoImage(picture, imageID);
    if (load == PictureLoad::Loaded) {
        Image1->setBodyPicture(picture);
        return;
    }
    // Every failure shows the template. A picture that was not found only gets the message; a
    // picture that is too large is kept, and drawing is disabled.
    copyTemplate();
    if (load != PictureLoad::TooLarge) {
        showPlainMessage(QStringLiteral("تصویر پیدا نشد."));
        return;
    }
    // The car's diagram is never replaced by the empty template.
    m_keepStoredPicture = true;
    Image1->setEnabled(false);
    ShowAdInfo(QStringLiteral("تصویر این شاسی بزرگ‌تر از اندازهٔ مجاز است و در این فرم نمایش "
                              "داده "
                              "نمی‌شود؛ "
                              "تصویر ذخیره‌شده دست نخورده باقی می‌ماند."));
}

bool TColourVisitForm::pictureCanBeStored() const
{
    // A kept picture passes without a check, because it is not written; otherwise any problem text
    // is shown and blocks the save.
    return m_keepStoredPicture || ShownUnlessEmpty(PictureStorageProblem(Image1->bodyPicture()));
}

void TColourVisitForm::forgetKeptPicture()
{
    m_keepStoredPicture = false;
    Image1->setEnabled(true);
}

QStringList TColourVisitForm::fieldValues() const
{
    // The date is in ISO form, followed by the typed texts; the chassis and the picture are not
    // part of these values.
    return {dateXCalPlannerDatePicker->date().toString(Qt::ISODate),
            nameEdt->text(),
            phoneNumberEdt->text(),
            colorEdt->text(),
            plaqueEdt->text(),
            colorInspectionMemo->toPlainText(),
            descMemo->toPlainText()};
}

bool TColourVisitForm::drawingChanged() const
{
    // Example: after one stroke, clicking snapshot 0 restores the start image, yet drawed is true,
    // so a change is still reported. With no stroke and no snapshots, nothing has changed.
    return drawed || (snapshots.Count() > 0 && Image1->bodyPicture().image != snapshots.Image(0));
}

void TColourVisitForm::showPlainMessage(const QString &text)
{
    // The title is the program's file name without its extension.
    QMessageBox box(QMessageBox::NoIcon, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(), text,
                    QMessageBox::Ok, this);
    box.exec();
}

bool TColourVisitForm::saveVisit(const std::function<void()> &save)
{
    return RunSave(save, QStringLiteral("اطلاعات ذخیره نشد؛ آنچه نوشته و رسم شده در فرم باقی است."));
}

void TColourVisitForm::deleteSelectedVisit()
{
    // Nothing happens when the grid's statement is closed or has no rows.
    if (!listZQuery.IsOpen() || listZQuery.IsEmpty())
        return;
    // The ids and the chassis come from the grid's current row; a false result means nothing was
    // deleted and the grid is left as it is.
    if (DeleteInfo(listModel->CurrentId(), listModel->CurrentPictureId(), listModel->CurrentChassis())) {
        // The grid is reread at the same row, its count is refreshed, and storedVisitsChanged lets
        // the window react.
        RefreshKeepRow(listZQuery);
        numrowsLbl->setText(QString::number(listZQuery.RecordCount()));
        storedVisitsChanged();
    }
    // Focus goes back to the grid whether or not anything was deleted.
    listDBGrid->setFocus();
}

void TColourVisitForm::clearFields()
{
    // Only the typed fields are cleared; the date, the chassis and the picture stay.
    for (QLineEdit *edit : {nameEdt, phoneNumberEdt, colorEdt, plaqueEdt})
        edit->clear();
    colorInspectionMemo->clear();
    descMemo->clear();
}

const RecordKind &TColourVisitForm::recordKind() const
{
    return ColourKind();
}
