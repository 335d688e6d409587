// Prints how long a colour visit's sheet takes from the template to a PDF file: reading the default
// template, filling its variables and the body diagram, laying it out and writing the PDF, against Qt
// drawing the same texts (same fonts, boxes and alignment) and the same picture straight into a PDF of the
// same size. Figures only; nothing is judged here.
//
// Run: QT_QPA_PLATFORM=offscreen build-dir/bench/bench_report [runs]   (20 by default). No server needed.
#include <algorithm>
#include <cstdio>
#include <functional>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "records_app/core/BodyPicture.h"
#include "records_app/core/RecordPrinting.h"
#include "report/pagepainter.h"

namespace
{

double medianMs(const std::function<void()> &step, int runs)
{
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        step();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

ColourVisitPrint sampleVisit()
{
    ColourVisitPrint visit;
    visit.id = QStringLiteral("1024");
    visit.date = QStringLiteral("۱۴۰۳ - ۰۵ - ۱۱");
    visit.hour = QStringLiteral("8:7");
    visit.name = QStringLiteral("علی رضایی");
    visit.phoneNumber = QStringLiteral("09121234567");
    visit.colourInfo = QStringLiteral("سفید - پژو ۲۰۶");
    visit.chassis = QStringLiteral("NAAA31FE9KJ123456");
    visit.plaque = QStringLiteral("۱۲ ب ۳۴۵ ایران ۶۷");
    visit.description =
        QStringLiteral("سپر جلو تعویض شده است.\nگلگیر عقب چپ بتونه دارد و رنگ آن با بقیه بدنه کمی فرق دارد.");
    visit.colourInspection = QStringLiteral("درب جلو راست رنگ شده است.\nکاپوت اصلی است.");
    visit.image = EmptyBodyDiagram().convertToFormat(QImage::Format_RGB32);
    QPainter painter(&visit.image);
    painter.setPen(QPen(Qt::red, 4));
    painter.drawLine(40, 60, 120, 60);
    painter.drawLine(150, 200, 150, 300);
    return visit;
}

// The baseline: every text of the laid-out sheet drawn with QPainter::drawText in its box, and the
// picture, at the same resolution and page size as the report's PDF.
void drawDirectly(const LaidOutReport &report, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    const LaidOutPage &page = report.pages.front();
    writer.setPageLayout(QPageLayout(QPageSize(page.paperMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(),
                                     QPageLayout::Millimeter));
    QPainter painter(&writer);
    painter.scale(writer.logicalDpiX() / 96.0, writer.logicalDpiX() / 96.0);
    for (const DrawItem &item : page.items) {
        if (item.kind == DrawItem::Picture) {
            painter.drawImage(item.imageRect, item.image);
        } else if (item.kind == DrawItem::Text) {
            painter.setFont(item.settings.font);
            painter.setPen(item.settings.color);
            painter.setLayoutDirection(item.settings.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            const int align = item.settings.hAlign == HAlign::Left    ? Qt::AlignLeft | Qt::AlignAbsolute
                              : item.settings.hAlign == HAlign::Right ? Qt::AlignRight | Qt::AlignAbsolute
                                                                      : Qt::AlignHCenter;
            painter.drawText(item.textBox, align | Qt::AlignTop | Qt::TextWordWrap, item.text);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    QTemporaryDir folder;
    const QString templatePath = QStringLiteral(DARVAK_SOURCE_DIR "/resources/reports/report.fr3");
    const ColourVisitPrint visit = sampleVisit();
    const ReportVariables variables = ColourPrintVariables(visit, QStringLiteral("تعمیرگاه نمونه"));

    const PreparedReport sample = PrepareReportFromPath(templatePath, variables, visit.image);
    if (!sample.ready()) {
        std::fprintf(stderr, "%s\n", qPrintable(sample.message));
        return 1;
    }
    // One of each first, so fonts and the PDF engine are loaded before timing.
    QString error;
    exportPdf(sample.report, folder.filePath(QStringLiteral("warm.pdf")), &error);
    drawDirectly(sample.report, folder.filePath(QStringLiteral("warm-direct.pdf")));

    double layoutMs = 0;
    const double sheetMs = medianMs(
        [&] {
            QElapsedTimer timer;
            timer.start();
            const PreparedReport prepared = PrepareReportFromPath(templatePath, variables, visit.image);
            layoutMs += timer.nsecsElapsed() / 1e6;
            exportPdf(prepared.report, folder.filePath(QStringLiteral("sheet.pdf")), &error);
        },
        runs);
    const double directMs =
        medianMs([&] { drawDirectly(sample.report, folder.filePath(QStringLiteral("direct.pdf"))); }, runs);
    std::printf("colour sheet to PDF (read template, fill, lay out, write): %.1f ms median of %d "
                "(of which reading and laying out %.1f ms on average)\n",
                sheetMs, runs, layoutMs / runs);
    std::printf("Qt drawing the same texts and picture into a PDF directly: %.1f ms median\n", directMs);
    std::printf("ratio: %.2fx (the target is below 5x)\n", sheetMs / directMs);
    return 0;
}
