/*
 * Shows every record of one car, found by its chassis number: a timeline, the owner's details
 * above it, and beside it the body picture with one pen-colour line per visit that has a picture.
 * SetChassis only stores the chassis and whether records may be opened. The load happens when the
 * window is shown, through FormShow and loadFile. loadFile fills the timeline model first, then
 * the labels, buttons and picture, all read back from that model. Opening a record runs its edit
 * window modally and then reloads the whole file; printing and the PDF both build their sheet from
 * the chassis through PrepareCarFilePrint.
 */
#include "records_app/records/CarFileForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "foundation/core/errorkind.h"
#include "foundation/core/errors.h"
#include "foundation/core/shamsi.h"
#include "foundation/ui/BusyCursor.h"
#include "foundation/ui/OneLineDelegate.h"
#include "foundation/ui/PictureBox.h"
#include "foundation/ui/errorreport.h"
#include "foundation/ui/windowsetup.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/CarFilePrint.h"
#include "records_app/core/CarTimelineModel.h"
#include "records_app/core/ColourRecords.h"
#include "records_app/core/RecordKind.h"
#include "records_app/records/InfoEditForm.h"
#include "records_app/records/InjectorEditForm.h"
#include "records_app/records/ReportOutput.h"
#include "records_app/records/TechnicalEditForm.h"

TCarFileFrm *CarFileFrm = nullptr;

namespace
{

// The value can be selected with the mouse, so it can be copied.
QLabel *newValueLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A 16 by 16 swatch filled with the pen colour; a negative number gets white, since PenColour is
// only asked for numbers from 0 up.
QIcon newPenIcon(int colourNumber)
{
    QPixmap swatch(16, 16);
    swatch.fill(colourNumber >= 0 ? QColor(PenColour(colourNumber)) : QColor(Qt::white));
    return QIcon(swatch);
}

// The edit window of a record's kind, shown for that record.
QDialog *editWindowFor(const CarRecord &record)
{
    // Kinds with a picture open in the info edit window. The rest split by status scale: Condition
    // goes to the technical window, any other scale to the injector window. Each window is given
    // the record's id before it is returned, so the caller only has to run it.
    if (record.kind->hasPicture) {
        InfoEditFrm->SetInfoID(record.id);
        return InfoEditFrm;
    }
    TStatusEditForm *window = record.kind->statusScale == StatusScale::Condition
                                  ? static_cast<TStatusEditForm *>(TechnicalEditFrm)
                                  : static_cast<TStatusEditForm *>(InjectorEditFrm);
    window->SetID(record.id);
    return window;
}

} // namespace

TCarFileFrm::TCarFileFrm(QWidget *parent) : QDialog(parent)
{
    SetUpWindow(this, QStringLiteral("CarFileFrm"), QStringLiteral("پرونده خودرو"), WindowFrame::Dialog);
    resize(1000, 640);

    chassisLbl = newValueLabel(this, QStringLiteral("chassisLbl"));
    nameLbl = newValueLabel(this, QStringLiteral("nameLbl"));
    phoneLbl = newValueLabel(this, QStringLiteral("phoneLbl"));
    carLbl = newValueLabel(this, QStringLiteral("carLbl"));
    plaqueLbl = newValueLabel(this, QStringLiteral("plaqueLbl"));
    countLbl = newValueLabel(this, QStringLiteral("countLbl"));
    QFont bold = chassisLbl->font();
    bold.setBold(true);
    chassisLbl->setFont(bold);

    m_timeline = new CarTimelineModel(this);
    timelineGrid = new QTableView(this);
    timelineGrid->setObjectName(QStringLiteral("timelineGrid"));
    timelineGrid->setModel(m_timeline);
    timelineGrid->setItemDelegate(new OneLineDelegate(timelineGrid));
    timelineGrid->setWordWrap(false); // one line a record, the whole summary in its tool tip
    timelineGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    timelineGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    timelineGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    timelineGrid->verticalHeader()->hide();
    timelineGrid->setColumnWidth(CarTimelineModel::KindColumn, 100);
    timelineGrid->setColumnWidth(CarTimelineModel::IdColumn, 60);
    timelineGrid->setColumnWidth(CarTimelineModel::DateColumn, 150);
    timelineGrid->horizontalHeader()->setStretchLastSection(true);
    // The filter lets Enter on the grid open the current record (see eventFilter).
    timelineGrid->installEventFilter(this);

    Image1 = new TPictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAutoSize(true);
    Image1->setFixedSize(273, 379);
    legendList = new QListWidget(this);
    legendList->setObjectName(QStringLiteral("legendList"));
    legendList->setFocusPolicy(Qt::NoFocus);
    legendList->setFixedWidth(273);
    legendList->setUniformItemSizes(true); // one line each: the list lays out without measuring every item
    legendList->setItemDelegate(new OneLineDelegate(legendList));

    // None of the buttons is auto-default, so a focused button never becomes the dialog's default
    // and Enter is left to the grid's filter.
    openBtn = new QPushButton(QStringLiteral("باز کردن رکورد"), this);
    openBtn->setObjectName(QStringLiteral("openBtn"));
    openBtn->setToolTip(QStringLiteral("باز کردن رکورد در فرم ویرایش (Enter)"));
    openBtn->setAutoDefault(false);
    printBtn = new QPushButton(QStringLiteral("چاپ پرونده"), this);
    printBtn->setObjectName(QStringLiteral("printBtn"));
    printBtn->setToolTip(QStringLiteral("چاپ همه سوابق خودرو (Ctrl+P)"));
    printBtn->setAutoDefault(false);
    pdfBtn = new QPushButton(QStringLiteral("ذخیره پرونده در PDF"), this);
    pdfBtn->setObjectName(QStringLiteral("pdfBtn"));
    pdfBtn->setToolTip(QStringLiteral("ذخیره همه سوابق خودرو در فایل PDF (Ctrl+S)"));
    pdfBtn->setAutoDefault(false);
    closeBtn = new QPushButton(QStringLiteral("بسته"), this);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    closeBtn->setToolTip(QStringLiteral("بسته (Esc)"));
    closeBtn->setAutoDefault(false);
    connect(openBtn, &QPushButton::clicked, this, &TCarFileFrm::openBtnClick);
    connect(printBtn, &QPushButton::clicked, this, &TCarFileFrm::printBtnClick);
    connect(pdfBtn, &QPushButton::clicked, this, &TCarFileFrm::pdfBtnClick);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click goes through the same checks as the button.
    connect(timelineGrid, &QTableView::doubleClicked, this, [this] { openBtnClick(); });

    auto *owner = new QVBoxLayout;
    for (QLabel *label : {chassisLbl, nameLbl, phoneLbl, carLbl, plaqueLbl, countLbl})
        owner->addWidget(label);
    auto *left = new QVBoxLayout;
    left->addLayout(owner);
    left->addWidget(new QLabel(QStringLiteral("همه رکوردهای این خودرو (جدیدترین در بالا):"), this));
    left->addWidget(timelineGrid, 1);
    auto *picture = new QVBoxLayout;
    picture->addWidget(Image1);
    picture->addWidget(new QLabel(QStringLiteral("رنگ قلم هر بازدید:"), this));
    picture->addWidget(legendList, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(picture);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(openBtn);
    buttons->addWidget(printBtn);
    buttons->addWidget(pdfBtn);
    buttons->addWidget(closeBtn);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    SetTabOrder({timelineGrid, openBtn, printBtn, pdfBtn, closeBtn});
}

QIcon TCarFileFrm::penIcon(int colourNumber)
{
    // Each colour number gets its icon made once and kept in m_penIcons, so every reload of the
    // legend reuses it.
    auto found = m_penIcons.constFind(colourNumber);
    if (found == m_penIcons.constEnd())
        found = m_penIcons.insert(colourNumber, newPenIcon(colourNumber));
    return found.value();
}

const QList<CarRecord> &TCarFileFrm::Records() const
{
    return m_timeline->records();
}

int TCarFileFrm::currentRow() const
{
    // -1 when the grid has no current index, which openBtnClick treats as nothing to open.
    return timelineGrid->currentIndex().isValid() ? timelineGrid->currentIndex().row() : -1;
}

void TCarFileFrm::setCurrentRow(int row)
{
    timelineGrid->setCurrentIndex(m_timeline->index(row, CarTimelineModel::KindColumn));
}

void TCarFileFrm::SetChassis(const QString &chassis, bool canOpenRecords)
{
    // Only stored here: the records are read when the window is shown, so this must come before
    // show or exec.
    m_chassis = chassis;
    m_canOpenRecords = canOpenRecords;
}

void TCarFileFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimised; only
    // a show asked for by the program reloads the file.
    if (!event->spontaneous())
        FormShow();
}

void TCarFileFrm::FormShow()
{
    // The hidden button is matched by the same flag in openBtnClick, so Enter and a double-click
    // do nothing either.
    openBtn->setVisible(m_canOpenRecords);
    loadFile();
    timelineGrid->setFocus();
}

bool TCarFileFrm::loadFile()
{
    // An AppError from reading or showing is reported and turns the result false; the window keeps
    // whatever it showed up to the failure.
    try {
        // The busy cursor ends when the block is left, whether by return or by a thrown error.
        BusyCursor busy;
        m_timeline->setRecords(CarRecords(m_chassis));
        showOwner();
        showTimeline();
        showPictureAndLegend();
        return true;
    } catch (const AppError &error) {
        ShowErrorReport(ErrorKindOf(error), error.message());
        return false;
    }
}

void TCarFileFrm::showOwner()
{
    // The owner comes from the first record of the list; value(0) gives an empty record when the
    // car has none, so the labels show their captions with nothing after them.
    const CarRecord latest = Records().value(0);
    chassisLbl->setText(QStringLiteral("شماره شاسی: %1").arg(m_chassis.trimmed()));
    nameLbl->setText(QStringLiteral("آقای/خانم: %1").arg(latest.name));
    phoneLbl->setText(QStringLiteral("تلفن: %1").arg(latest.phoneNumber));
    carLbl->setText(QStringLiteral("نوع رنگ و خودرو: %1").arg(latest.carInfo));
    plaqueLbl->setText(QStringLiteral("پلاک: %1").arg(latest.plaque));
    countLbl->setText(QStringLiteral("تعداد رکوردها: %1").arg(Records().size()));
}

void TCarFileFrm::showTimeline()
{
    // With no records nothing is selected and all three actions are disabled, which also stops
    // Ctrl+P and Ctrl+S in keyPressEvent.
    const bool any = !Records().isEmpty();
    if (any)
        setCurrentRow(0);
    openBtn->setEnabled(any);
    printBtn->setEnabled(any);
    pdfBtn->setEnabled(any);
}

void TCarFileFrm::showPictureAndLegend()
{
    legendList->clear();
    // 0 means no picture found yet. For example, records [injector, info 12 with picture 7, info 9
    // with picture 7] take picture 7 from record 12, and the legend lists 12 and then 9.
    qint64 pictureId = 0;
    for (const CarRecord &record : Records()) {
        if (!record.kind->hasPicture)
            continue;
        if (pictureId == 0)
            pictureId = record.pictureId; // the newest visit's: the one the car's visits share
        // Only a negative colour number gets the ColourChangeText(-1) text after its date and id.
        const QString change = record.colourNumber < 0 ? ColourChangeText(-1) : QString();
        auto *item = new QListWidgetItem(
            penIcon(record.colourNumber),
            QStringLiteral("%1 (شناسه %2) %3").arg(StoredToShamsiText(0, record.date)).arg(record.id).arg(change),
            legendList);
        item->setData(Qt::UserRole, record.colourNumber);
    }
    BodyPicture picture;
    // The picture is shown only when a record gave a positive id and it loaded; any other outcome
    // clears the box, so a previous car's picture never stays.
    if (pictureId > 0 && LoadInfoImage(picture, pictureId) == PictureLoad::Loaded)
        Image1->setPicture(picture.image);
    else
        Image1->clearPicture();
}

bool TCarFileFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter or Return on the grid is consumed here and opens the current record, so it never
    // reaches the grid itself.
    if (watched == timelineGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openBtnClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCarFileFrm::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    // The shortcuts act only while their buttons are enabled; every other key goes to QDialog,
    // which turns Esc into reject.
    if (control && event->key() == Qt::Key_P && printBtn->isEnabled())
        printBtnClick();
    else if (control && event->key() == Qt::Key_S && pdfBtn->isEnabled())
        pdfBtnClick();
    else
        QDialog::keyPressEvent(event);
}

void TCarFileFrm::openBtnClick()
{
    const int row = currentRow();
    // Nothing to do when opening is not allowed or the current row is outside the list.
    if (!m_canOpenRecords || row < 0 || row >= Records().size())
        return;
    // Copied, not referenced, because loadFile below replaces the model's records.
    const CarRecord record = Records().at(row);
    editWindowFor(record)->exec();
    // Reloaded because the edit may have changed or reordered the records; loadFile reports its
    // own errors, so its result is not needed here.
    loadFile();
    // Back to the same record, wherever the edit moved it.
    for (int i = 0; i < Records().size(); ++i)
        if (Records().at(i).kind == record.kind && Records().at(i).id == record.id)
            setCurrentRow(i);
    // Focus goes back to the grid, so Enter and the arrow keys keep working after the edit window
    // closes.
    timelineGrid->setFocus();
}

void TCarFileFrm::printBtnClick()
{
    // The chassis is captured by value, so the lambda carries its own copy of the text rather than
    // reaching back into the form.
    const QString chassis = m_chassis;
    PrintRecord([chassis] { return PrepareCarFilePrint(chassis); }, CarFileSheetTitle(chassis), this,
                CarFilePrintDate());
    timelineGrid->setFocus();
}

void TCarFileFrm::pdfBtnClick()
{
    // The same sheet as printing, saved to a PDF file instead; the result is not needed here.
    const QString chassis = m_chassis;
    (void)SaveReportAsPdf([chassis] { return PrepareCarFilePrint(chassis); }, CarFileSheetTitle(chassis), this,
                          CarFilePrintDate());
    timelineGrid->setFocus();
}
