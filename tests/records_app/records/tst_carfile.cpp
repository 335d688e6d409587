// The car's file on the real server, used the way the operator uses it: one car's records of the three
// kinds (stored in other letter cases, with blanks and with Arabic letters) on one timeline, opened from
// the lists window and from a record window, each record opened in its edit window, and the counts of the
// car's records under the entry windows' lists and in the lists window; the whole file printed and saved as
// a PDF file on its template, over as many sheets as it needs, without a change to any stored value.
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/core/appdir.h"
#include "foundation/core/appoptions.h"
#include "foundation/core/clock.h"
#include "foundation/core/shamsi.h"
#include "foundation/core/sqlfunctions.h"
#include "foundation/ui/PictureBox.h"
#include "records_app/core/BodyPicture.h"
#include "records_app/core/CarFile.h"
#include "records_app/core/CarFilePrint.h"
#include "records_app/core/ColourRecords.h"
#include "records_app/core/RecordKind.h"
#include "records_app/core/schema.h"
#include "records_app/core/StatusRecords.h"
#include "records_app/records/CarFileForm.h"
#include "records_app/records/InfoEditForm.h"
#include "records_app/records/InfoInsertForm.h"
#include "records_app/records/InfoListForm.h"
#include "records_app/records/InjectorEditForm.h"
#include "records_app/records/TechnicalEditForm.h"
#include "report_preview/ReportPrinter.h"
#include "tests/report/pdftext.h"
#include "tests/support/modalanswer.h"
#include "tests/support/recordsprogram.h"
#include "tests/support/windowscreens.h"

namespace
{
// 2024-08-01 00:00 in the stored form.
constexpr qint64 Day = 1722470400;
const QString Car = QStringLiteral("AB\u06A9\u06CC5");

const QString InfoOk = QStringLiteral("قبول");

// The text of each sheet of a PDF file (pdftotext), normalised for comparing words; none without the tool.
QStringList pdfSheets(const QString &path)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return {};
    QStringList sheets = runForOutput(pdftotext, {path, QStringLiteral("-")}).split(QLatin1Char('\f'));
    if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty())
        sheets.removeLast();
    for (QString &sheet : sheets)
        sheet = normalisedPdfText(sheet);
    return sheets;
}

// The timeline as "kind|number|date|summary" lines.
QStringList timelineOf(const TCarFileFrm *window)
{
    QStringList lines;
    const QAbstractItemModel *timeline = window->timelineGrid->model();
    for (int row = 0; row < timeline->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < timeline->columnCount(); ++column)
            cells << timeline->index(row, column).data().toString();
        lines << cells.join(u'|');
    }
    return lines;
}

QStringList legendOf(const TCarFileFrm *window)
{
    QStringList lines;
    for (int row = 0; row < window->legendList->count(); ++row)
        lines << window->legendList->item(row)->data(Qt::UserRole).toString() + u' ' +
                     window->legendList->item(row)->text();
    return lines;
}

// What the file showed when it came up.
struct SeenFile {
    QStringList owner;
    QStringList timeline;
    QStringList legend;
    bool canOpen = false;
    bool hasPicture = false;
};

ModalAction ReadFileAndClose(SeenFile &seen)
{
    return ActOn<TCarFileFrm>(QStringLiteral("read the file, close it"), [&seen](TCarFileFrm *w) {
        seen.owner = QStringList{w->chassisLbl->text(), w->nameLbl->text(), w->phoneLbl->text(), w->carLbl->text(),
                                 w->plaqueLbl->text()};
        seen.timeline = timelineOf(w);
        seen.legend = legendOf(w);
        seen.canOpen = w->openBtn->isVisible();
        seen.hasPicture = !w->Image1->picture().isNull();
        w->closeBtn->click();
    });
}
} // namespace

Q_DECLARE_METATYPE(const RecordKind *)

class TestCarFile : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LoggedInProgram> m_program;
    qint64 m_visit = 0, m_plainVisit = 0, m_technical = 0, m_injector = 0, m_otherCar = 0;
    QTemporaryDir m_output;

    void installHistoryTemplate()
    {
        QFile::remove(AppDir() + CarFileTemplateFile);
        QVERIFY(QFile::copy(QStringLiteral(DARVAK_SOURCE_DIR "/resources/reports/") + CarFileTemplateFile,
                            AppDir() + CarFileTemplateFile));
    }

    // Every stored value of the four tables, as one digest per table.
    QStringList storedFingerprint()
    {
        QStringList digests;
        for (const QString &table : {QStringLiteral("information"), QStringLiteral("info-image"),
                                     QStringLiteral("technical"), QStringLiteral("injector")}) {
            const QString columns =
                m_program->installation
                    .exec(QStringLiteral("SELECT GROUP_CONCAT(CONCAT('`', COLUMN_NAME, '`') ORDER BY ORDINAL_POSITION) "
                                         "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                                         "TABLE_NAME='%1'")
                              .arg(table))
                    .toString();
            digests << table + u' ' +
                           m_program->installation
                               .exec(QStringLiteral("SELECT MD5(GROUP_CONCAT(MD5(CONCAT_WS('|', %1)) ORDER BY 1)) "
                                                    "FROM `%2`")
                                         .arg(columns, table))
                               .toString();
        }
        return digests;
    }

    // The position of each date in a sheet's text, in the order given; -1 for one missing or out of order.
    // pdftotext gives the numbers of a date inside right-to-left text in the order they are seen, right to
    // left ("۰۳:۰۰ ۱۱ - ۰۵ - ۱۴۰۳"); either order is found.
    static QList<qsizetype> positionsInOrder(const QString &text, const QStringList &dates)
    {
        QList<qsizetype> positions;
        qsizetype from = 0;
        for (const QString &date : dates) {
            QStringList words = normalisedPdfText(date).split(u' ');
            std::reverse(words.begin(), words.end());
            qsizetype at = text.indexOf(normalisedPdfText(date), from);
            if (at < 0)
                at = text.indexOf(words.join(u' '), from);
            positions << at;
            if (at >= 0)
                from = at + 1;
        }
        return positions;
    }

    void setDate(const RecordKind &kind, qint64 id, qint64 date)
    {
        m_program->installation.exec(QStringLiteral("UPDATE `%1` SET `%2`=%3 WHERE `%4`=%5")
                                         .arg(kind.table, kind.dateColumn)
                                         .arg(date)
                                         .arg(kind.idColumn)
                                         .arg(id));
    }

    qint64 addStatus(const RecordKind &kind, const QString &chassis, const QString &name, qint64 date,
                     const QList<qint64> &codes)
    {
        StatusRecord record;
        record.date = date;
        record.name = name;
        record.phoneNumber = QStringLiteral("0912");
        record.colourInfo = QStringLiteral("پژو");
        record.plaque = QStringLiteral("۱۲ب۳۴");
        record.chassis = chassis;
        record.statusCodes = codes;
        const qint64 id = InsertStatusRecord(kind, record);
        setDate(kind, id, date);
        return id;
    }

    // The car: a drawing colour visit, a technical inspection stored in Arabic letters and lower case, an
    // injector job stored with blanks around it, an older visit that drew nothing; and another car
    // whose number starts like it, newest of all.
    void addTheCar()
    {
        ColourVisit visit;
        visit.date = Day + 3600;
        visit.name = QStringLiteral("رنگ");
        visit.chassis = Car;
        visit.colourInspection = QStringLiteral("گلگیر جلو\nرنگ شده");
        visit.colourNumber = 0;
        const SavedColourVisit saved =
            InsertColourVisit(visit, 0, ImageToStream(BodyPictureFromImage(EmptyBodyDiagram())));
        m_visit = saved.infoID;
        visit.date = Day - 86400;
        visit.colourInspection.clear();
        visit.description = QStringLiteral("بدون تغییر رنگ");
        visit.colourNumber = -1;
        m_plainVisit = InsertColourVisit(visit, saved.imageID, QByteArray()).infoID;
        setDate(ColourKind(), m_visit, Day + 3600);
        setDate(ColourKind(), m_plainVisit, Day - 86400);
        QList<qint64> conditions(9, 0);
        conditions[1] = 1; // engine
        conditions[7] = 1; // battery
        conditions[8] = -1;
        m_technical = addStatus(TechnicalKind(), QStringLiteral("ab\u0643\u064A5"), QStringLiteral("فنی"), Day + 7200,
                                conditions);
        QList<qint64> jobs(10, 0);
        jobs[0] = -1; // wash
        jobs[7] = -1; // wires
        m_injector = addStatus(InjectorKind(), QStringLiteral(" Ab\u06A9\u06CC5 "), QStringLiteral("انژکتور"),
                               Day + 10800, jobs);
        m_otherCar = addStatus(TechnicalKind(), Car + u'5', QStringLiteral("دیگری"), Day + 20000, QList<qint64>(9, 0));
    }

    QStringList expectedTimeline()
    {
        const auto line = [](const QString &kind, qint64 id, qint64 date, const QString &summary) {
            return QStringList{kind, QString::number(id), StoredToShamsiText(1, date), summary}.join(u'|');
        };
        return {line(QStringLiteral("تنظیم انژکتور"), m_injector, Day + 10800,
                     QStringLiteral("انجام شد: شستشوی انژکتور، تعویض وایرها")),
                line(QStringLiteral("معاینه فنی"), m_technical, Day + 7200,
                     QStringLiteral("نا سالم: وضعیت موتور، وضعیت باتری")),
                line(QStringLiteral("تشخیص رنگ"), m_visit, Day + 3600, QStringLiteral("گلگیر جلو رنگ شده")),
                line(QStringLiteral("تشخیص رنگ"), m_plainVisit, Day - 86400, QStringLiteral("بدون تغییر رنگ"))};
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_SERVER(server);
        m_program = std::make_unique<LoggedInProgram>(server, QStringLiteral("tst_carfile"));
        QVERIFY2(m_program->ready(), qPrintable(m_program->problem()));
        QVERIFY(CarFileFrm);
        QVERIFY(m_output.isValid());
        CreateDeleteProcedures();
    }
    void cleanupTestCase()
    {
        SetPrinterOutputFileForTests(QString());
        m_program.reset();
    }

    void init()
    {
        m_program->resetBetweenFunctions();
        for (const QString &name : {QStringLiteral("information"), QStringLiteral("info-image"),
                                    QStringLiteral("technical"), QStringLiteral("injector")})
            m_program->installation.exec(QStringLiteral("DELETE FROM `") + name + u'`');
        addTheCar();
    }
    void cleanup()
    {
        RESET_AND_VERIFY_NO_UNEXPECTED_DIALOG({
            CarFileFrm->close();
            QFile::remove(AppDir() + CarFileTemplateFile);
            InfoListFrm->close();
            m_program->resetBetweenFunctions();
        });
    }

    // From a row of any tab: the button and the grid's context menu open one file with all of the car's
    // records, whichever spelling the row has.
    void openedFromEveryTabOfTheLists_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("how");
        QTest::newRow("colour, button") << 0 << "button";
        QTest::newRow("technical (Arabic letters), menu") << 1 << "menu";
        QTest::newRow("injector (blanks), button") << 2 << "button";
        QTest::newRow("colour, Shift+Enter") << 0 << "shift+enter";
        QTest::newRow("injector, keypad Shift+Enter") << 2 << "keypad shift+enter";
    }

    void openedFromEveryTabOfTheLists()
    {
        QFETCH(int, tab);
        QFETCH(QString, how);
        InfoListFrm->show();
        InfoListFrm->PageControl1->setCurrentIndex(tab);
        TInfoListFrm::ListTab *tabs[] = {&InfoListFrm->info, &InfoListFrm->tech, &InfoListFrm->inj};
        TInfoListFrm::ListTab &shown = *tabs[tab];
        // The tabs read their rows on threads of their own.
        QTRY_VERIFY_WITH_TIMEOUT(!shown.model->IsLoading() && shown.model->rowCount() > 0, 10000);
        // The other car is the newest technical record: the car's own row is found by its name.
        const int nameColumn = shown.model->ColumnOf(ListColumn::Name);
        QModelIndex row;
        for (int r = 0; r < shown.model->rowCount(); ++r)
            if (QStringList{QStringLiteral("رنگ"), QStringLiteral("فنی"), QStringLiteral("انژکتور")}.contains(
                    shown.model->index(r, nameColumn).data().toString()))
                row = shown.model->index(r, 0);
        QVERIFY(row.isValid());
        shown.grid->setCurrentIndex(row);

        SeenFile seen;
        ModalAnswer answer(ReadFileAndClose(seen));
        if (how == QLatin1String("menu"))
            shown.grid->actions().value(0)->trigger();
        else if (how == QLatin1String("shift+enter"))
            QTest::keyClick(shown.grid, Qt::Key_Return, Qt::ShiftModifier);
        else if (how == QLatin1String("keypad shift+enter"))
            QTest::keyClick(shown.grid, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
        else
            shown.carFileButton->click();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.windowTitle(), QStringLiteral("پرونده خودرو"));
        QCOMPARE(seen.timeline, expectedTimeline());
        // The owner as at the newest record, the injector job.
        QCOMPARE(seen.owner.mid(1),
                 (QStringList{QStringLiteral("آقای/خانم: انژکتور"), QStringLiteral("تلفن: 0912"),
                              QStringLiteral("نوع رنگ و خودرو: پژو"), QStringLiteral("پلاک: ۱۲ب۳۴")}));
        QCOMPARE(seen.legend,
                 (QStringList{QStringLiteral("0 %1 (شناسه %2) ").arg(StoredToShamsiText(0, Day + 3600)).arg(m_visit),
                              QStringLiteral("-1 %1 (شناسه %2) (بدون تغییر)")
                                  .arg(StoredToShamsiText(0, Day - 86400))
                                  .arg(m_plainVisit)}));
        QVERIFY(seen.hasPicture);
        QVERIFY(seen.canOpen);
    }

    // Each record opens in its own edit window; the file reads itself again afterwards.
    void recordOpensInItsEditWindow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("window");
        QTest::newRow("injector") << 0 << "TInjectorEditFrm";
        QTest::newRow("technical") << 1 << "TTechnicalEditFrm";
        QTest::newRow("colour") << 2 << "TInfoEditFrm";
    }

    void recordOpensInItsEditWindow()
    {
        QFETCH(int, row);
        QFETCH(QString, window);
        CarFileFrm->SetChassis(QStringLiteral(" ab\u06A9\u064A5"));
        CarFileFrm->show();
        QTRY_COMPARE(CarFileFrm->timelineGrid->model()->rowCount(), 4);
        CarFileFrm->timelineGrid->setCurrentIndex(CarFileFrm->timelineGrid->model()->index(row, 0));
        const qint64 id = CarFileFrm->Records().at(row).id;
        QString idText;
        const QString idShown = QStringLiteral("شناسه: %1").arg(id);
        ModalAnswer answer(Act(QStringLiteral("read the id, close"), [&idText, idShown](QWidget *dialog) {
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("idLbl"))) {
                (void)QTest::qWaitFor([&] { return label->text() == idShown; }, 3000);
                idText = label->text();
            }
            QTest::keyClick(dialog, Qt::Key_Escape);
        }));
        QTest::keyClick(CarFileFrm->timelineGrid, Qt::Key_Return);
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(answer.className(), window);
        QCOMPARE(idText, idShown);
        QCOMPARE(CarFileFrm->timelineGrid->currentIndex().row(), row);
        QCOMPARE(timelineOf(CarFileFrm), expectedTimeline());
    }

    // A new colour visit of the car: the line under its list counts the car's other records and opens
    // the file, which only shows them there (the window's own list opens the records).
    void entryWindowLineOpensTheFile()
    {
        ModalAnswer prompt(TypeAndClick(QStringLiteral("ab\u0643\u06CC5"), QStringLiteral("ارسال")));
        InfoInsertFrm->show();
        QVERIFY(QTest::qWaitFor([&] { return prompt.seenDialog(); }, 5000));
        QVERIFY2(prompt.answered(), qPrintable(prompt.problem()));
        QTRY_COMPARE(InfoInsertFrm->carFileLbl->text(),
                     QStringLiteral("این خودرو 1 رکورد «معاینه فنی» و 1 رکورد «تنظیم انژکتور» هم دارد."));
        SeenFile seen;
        ModalAnswer answer(ReadFileAndClose(seen));
        InfoInsertFrm->carFileBtn->click();
        QVERIFY2(answer.answered(), qPrintable(answer.problem()));
        QCOMPARE(seen.timeline, expectedTimeline());
        QVERIFY(!seen.canOpen);
        InfoInsertFrm->closeWithoutAsking();
    }

    // The lists window counts the current row's car once the cursor rests.
    void listsCountTheCurrentRowsCar()
    {
        InfoListFrm->show();
        InfoListFrm->PageControl1->setCurrentIndex(1);
        TInfoListFrm::ListTab &tech = InfoListFrm->tech;
        QTRY_VERIFY_WITH_TIMEOUT(!tech.model->IsLoading(), 10000);
        QTRY_COMPARE(tech.model->rowCount(), 2);
        const QString ofTheCar = QStringLiteral("این خودرو: 2 تشخیص رنگ، 1 معاینه فنی، 1 تنظیم انژکتور");
        const QString ofTheOther = QStringLiteral("این خودرو: 0 تشخیص رنگ، 1 معاینه فنی، 0 تنظیم انژکتور");
        for (int r = 0; r < 2; ++r) {
            tech.grid->setCurrentIndex(tech.model->index(r, 0));
            const bool other = tech.model->CurrentId() == m_otherCar;
            QTRY_COMPARE(tech.carCountLabel->text(), other ? ofTheOther : ofTheCar);
        }
    }

    // Every control inside the window and every caption whole, in the file and in a record window's line.
    void screensLookFinished()
    {
        CarFileFrm->SetChassis(Car);
        CarFileFrm->show();
        QTRY_COMPARE(CarFileFrm->timelineGrid->model()->rowCount(), 4);
        const QString problems = SaveWindowScreen(CarFileFrm, QStringLiteral("car-file.png"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        QVERIFY(CarFileFrm->width() <= 1366 && CarFileFrm->height() <= 768 - 40);
    }

    // "ذخیره پرونده در PDF": the dialog proposes the chassis and the day; the file holds the car as its newest
    // record gives it and each record's kind, number, date and hour, newest first, whichever spelling the
    // file was opened with; nothing stored changes.
    void historySheetAsPdf()
    {
        installHistoryTemplate();
        SetClockForTests(QDateTime(QDate(2024, 8, 10), QTime(9, 30)));
        CarFileFrm->SetChassis(QStringLiteral(" ab\u0643\u064A5 "));
        CarFileFrm->show();
        QTRY_COMPARE(CarFileFrm->timelineGrid->model()->rowCount(), 4);
        const QStringList before = storedFingerprint();
        const QString path = m_output.filePath(QStringLiteral("history.pdf"));
        QString offered;
        ModalAnswers answers({ChooseFile(path, &offered), ClickButton(InfoOk)});
        CarFileFrm->pdfBtn->click();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("پرونده خودرو ab\u0643\u064A5 ۱۴۰۳-۰۵-۲۰.pdf"));
        QVERIFY(answers.messages().value(1).contains(QDir::toNativeSeparators(path)));
        QVERIFY(QFile::exists(path));
        QCOMPARE(storedFingerprint(), before);

        const QStringList sheets = pdfSheets(path);
        if (sheets.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QCOMPARE(sheets.size(), 1);
        const QString &text = sheets.front();
        for (const QString &word : {QStringLiteral("پرونده خودرو"), QStringLiteral("انژکتور"), QStringLiteral("0912"),
                                    QStringLiteral("ab\u0643\u064A5")})
            QVERIFY2(text.contains(normalisedPdfText(word)), qPrintable(word + u'\n' + text));
        QStringList dates, numbers;
        for (const CarRecord &record : CarFileFrm->Records()) {
            dates << StoredToShamsiText(1, record.date);
            numbers << QString::number(record.id);
        }
        QCOMPARE(numbers, (QStringList{QString::number(m_injector), QString::number(m_technical),
                                       QString::number(m_visit), QString::number(m_plainVisit)}));
        const QList<qsizetype> at = positionsInOrder(text, dates);
        QVERIFY2(!at.contains(-1), qPrintable(text));
        for (qsizetype row = 0; row < numbers.size(); ++row) {
            // Each record's number stands on its own line of the sheet, before its date.
            const qsizetype from = row == 0 ? 0 : at[row - 1];
            const QString line = text.mid(from, at[row] - from + dates[row].size());
            QVERIFY2(line.contains(u' ' + numbers[row] + u' '), qPrintable(line));
        }
    }

    // About sixty records run over several sheets, each headed by the car and the column titles, every record
    // on one of them, newest first; printing it (straight to the printer) changes no stored value.
    void longHistoryRunsOverSheets()
    {
        installHistoryTemplate();
        for (int i = 1; i <= 56; ++i) {
            const RecordKind &kind = i % 2 ? TechnicalKind() : InjectorKind();
            addStatus(kind, i % 3 ? Car : QStringLiteral("ab\u0643\u064A5"), QStringLiteral("مالک %1").arg(i),
                      Day - qint64(i) * 86400 * 3, QList<qint64>(kind.statusColumns.size(), 0));
        }
        QVERIFY(WriteAppOption(QStringLiteral("Options"), QStringLiteral("Printer.Options.Preview"),
                               QStringLiteral("False")));
        const QString printed = m_output.filePath(QStringLiteral("printer.pdf"));
        QFile::remove(printed);
        SetPrinterOutputFileForTests(printed);
        CarFileFrm->SetChassis(Car);
        CarFileFrm->show();
        QTRY_COMPARE(CarFileFrm->timelineGrid->model()->rowCount(), 60);
        const QStringList before = storedFingerprint();
        CarFileFrm->printBtn->click();
        QVERIFY(QFile::exists(printed));
        QCOMPARE(storedFingerprint(), before);
        QVERIFY(CarFileFrm->isVisible());

        const QStringList sheets = pdfSheets(printed);
        if (sheets.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QVERIFY2(sheets.size() > 1, qPrintable(sheets.join(u'\n')));
        for (const QString &sheet : sheets) {
            for (const QString &word :
                 {QStringLiteral("پرونده خودرو"), Car, QStringLiteral("تاریخ و ساعت"), QStringLiteral("خلاصه")})
                QVERIFY2(sheet.contains(normalisedPdfText(word)), qPrintable(word + u'\n' + sheet));
        }
        QStringList dates;
        for (const CarRecord &record : CarFileFrm->Records())
            dates << StoredToShamsiText(1, record.date);
        QVERIFY2(!positionsInOrder(sheets.join(u' '), dates).contains(-1), qPrintable(sheets.join(u'\n')));
    }

    // Without its template the file says so for printing (Ctrl+P) and for the PDF (Ctrl+S); a template whose script is
    // not run still gives the PDF, and a second message says how the sheets may differ from the design.
    void historyTemplateMissingOrScripted()
    {
        CarFileFrm->SetChassis(Car);
        CarFileFrm->show();
        QTRY_COMPARE(CarFileFrm->timelineGrid->model()->rowCount(), 4);
        // The buttons' keys: Ctrl+P prints, Ctrl+S saves the PDF.
        CarFileFrm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(CarFileFrm));
        for (const Qt::Key key : {Qt::Key_P, Qt::Key_S}) {
            ModalAnswer missing(ClickButton(InfoOk));
            QTest::keyClick(CarFileFrm->timelineGrid, key, Qt::ControlModifier);
            QVERIFY2(missing.answered(), qPrintable(missing.problem()));
            QCOMPARE(missing.message(), MissingTemplateText);
        }

        QFile source(QStringLiteral(DARVAK_SOURCE_DIR "/resources/reports/") + CarFileTemplateFile);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        QVERIFY(bytes.contains("ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\""));
        bytes.replace("ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\"",
                      "ScriptText.Text=\"begin&#13;&#10;  Memo1.Visible := False;&#13;&#10;end.\"");
        m_program->installation.writeFile(CarFileTemplateFile, bytes);
        const QString path = m_output.filePath(QStringLiteral("scripted.pdf"));
        ModalAnswers answers({ChooseFile(path), ClickButton(InfoOk), ClickButton(InfoOk)});
        CarFileFrm->pdfBtn->click();
        QVERIFY2(answers.answeredAll(), qPrintable(answers.problems()));
        QVERIFY(QFile::exists(path));
        QVERIFY2(answers.messages().value(2).contains(QStringLiteral("اسکریپت قالب اجرا نشد")),
                 qPrintable(answers.messages().value(2)));
    }

    // Records of the three kinds on the same date: the later entry moment first, then the higher number,
    // and of the same number the kinds in the order colour, technical, injector; the newest record for a
    // new one's details is the first of them.
    void sameDateInOrder_data()
    {
        QTest::addColumn<QList<qint64>>("created"); // colour, technical, injector
        QTest::addColumn<QList<qint64>>("ids");     // above every number in use
        QTest::addColumn<QList<int>>("expected");   // the kinds' places in (colour, technical, injector)
        QTest::newRow("all equal") << QList<qint64>{5, 5, 5} << QList<qint64>{0, 0, 0} << QList<int>{0, 1, 2};
        QTest::newRow("entry moment first") << QList<qint64>{5, 7, 6} << QList<qint64>{2, 0, 1} << QList<int>{1, 2, 0};
        QTest::newRow("then the number") << QList<qint64>{5, 5, 5} << QList<qint64>{1, 0, 2} << QList<int>{2, 0, 1};
    }

    void sameDateInOrder()
    {
        QFETCH(QList<qint64>, created);
        QFETCH(QList<qint64>, ids);
        QFETCH(QList<int>, expected);
        const QString chassis = QStringLiteral("TIE7");
        ColourVisit visit;
        visit.date = Day;
        visit.name = QStringLiteral("رنگ");
        visit.chassis = chassis;
        visit.colourNumber = 1;
        const qint64 colourId =
            InsertColourVisit(visit, 0, ImageToStream(BodyPictureFromImage(EmptyBodyDiagram()))).infoID;
        const QList<const RecordKind *> kinds{&ColourKind(), &TechnicalKind(), &InjectorKind()};
        const QList<qint64> stored{
            colourId, addStatus(TechnicalKind(), chassis, QStringLiteral("فنی"), Day, QList<qint64>(9, 0)),
            addStatus(InjectorKind(), chassis, QStringLiteral("انژکتور"), Day, QList<qint64>(10, 0))};
        qint64 above = 0;
        for (const RecordKind *kind : kinds)
            above =
                std::max(above, m_program->installation
                                    .exec(QStringLiteral("SELECT MAX(`%1`) FROM `%2`").arg(kind->idColumn, kind->table))
                                    .toLongLong());
        for (qint64 &id : ids)
            id += above + 1;
        for (int i = 0; i < kinds.size(); ++i)
            m_program->installation.exec(QStringLiteral("UPDATE `%1` SET `%2`=%3, `%4`=%5 WHERE `%2`=%6")
                                             .arg(kinds.at(i)->table, kinds.at(i)->idColumn)
                                             .arg(ids.at(i))
                                             .arg(kinds.at(i)->createDateColumn)
                                             .arg(created.at(i))
                                             .arg(stored.at(i)));

        QStringList order;
        for (const CarRecord &record : CarRecords(chassis))
            order << record.kind->table + u' ' + QString::number(record.id);
        QStringList expectedOrder;
        for (const int kind : expected)
            expectedOrder << kinds.at(kind)->table + u' ' + QString::number(ids.at(kind));
        QCOMPARE(order, expectedOrder);
        const std::optional<CarRecord> latest = LatestCarRecord(chassis);
        QVERIFY(latest);
        QCOMPARE(latest->kind, kinds.at(expected.first()));
        QCOMPARE(latest->id, ids.at(expected.first()));
    }

    // The same car in every spelling the rule allows, and only that car.
    void sameCarRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("records");
        QTest::newRow("as stored") << Car << 4;
        QTest::newRow("Arabic yeh and kaf, lower case") << QStringLiteral("ab\u0643\u064A5") << 4;
        QTest::newRow("alef maksura, blanks") << QStringLiteral("  AB\u06A9\u06495\t") << 4;
        QTest::newRow("Persian digit") << QStringLiteral("AB\u06A9\u06CC\u06F5") << 4;
        QTest::newRow("longer number") << Car + u'5' << 1;
        QTest::newRow("shorter number") << QStringLiteral("AB\u06A9\u06CC") << 0;
        QTest::newRow("a quote") << QStringLiteral("AB'5") << 0;
        QTest::newRow("blank") << QStringLiteral("  ") << 0;
    }

    void sameCarRule()
    {
        QFETCH(QString, typed);
        QFETCH(int, records);
        QCOMPARE(CarRecords(typed).size(), records);
        const CarRecordCounts counts = CountCarRecords(typed);
        QCOMPARE(counts.colour + counts.technical + counts.injector, qint64(records));
    }
};

QTEST_MAIN(TestCarFile)
#include "tst_carfile.moc"
