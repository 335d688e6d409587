// Prints how long a colour visit's sheet takes from the template to a PDF file: reading the default
// template, filling its variables and the body diagram, laying it out and writing the PDF, against Qt
// drawing the same texts (same fonts, boxes and alignment), fills, frames and picture straight into a PDF
// of the same size. Two sheets: the usual one page, and one whose description runs over three pages (the
// text grows, what stands below it moves down, the band continues on new sheets). Runs alternate with the
// reference; medians. Figures only; nothing is judged here.
//
// Run: QT_QPA_PLATFORM=offscreen build-dir/bench/bench_report [runs]   (21 by default). No server needed.
#include <algorithm>
#include <cstdio>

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

double median(QList<double> times)
{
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

void drawPage(QPainter &painter, const LaidOutPage &page)
{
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
            painter.save();
            painter.setClipRect(item.rect);
            painter.drawText(item.textBox, align | Qt::AlignTop | Qt::TextWordWrap, item.text);
            painter.restore();
        } else if (item.kind == DrawItem::Fill) {
            painter.fillRect(item.rect, item.color);
        } else if (item.kind == DrawItem::Frame) {
            painter.setPen(QPen(item.frame.color, item.frame.width));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
        } else if (item.kind == DrawItem::Line) {
            painter.setPen(QPen(item.frame.color, item.frame.width));
            painter.drawLine(item.line);
        }
    }
}

// The description of the long sheet: about three pages of lines of different lengths.
QString longDescription()
{
    QString text;
    for (int i = 1; i <= 150; ++i) {
        text += QStringLiteral("مورد %1: ").arg(i);
        text += i % 3 == 0 ? QStringLiteral("گلگیر عقب چپ بتونه دارد و رنگ آن با بقیه بدنه کمی فرق دارد؛ "
                                            "ضخامت رنگ در لبه درب بیش از اندازه معمول است.")
                           : QStringLiteral("سپر جلو تعویض شده است.");
        text += QLatin1Char('\n');
    }
    return text;
}

// The baseline: every text of the laid-out sheets drawn with QPainter::drawText in its box, the fills,
// frames and lines, and the picture, at the same resolution and page sizes as the report's PDF.
void drawDirectly(const LaidOutReport &report, const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    const auto layoutOf = [](const LaidOutPage &page) {
        return QPageLayout(QPageSize(page.paperMm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(),
                           QPageLayout::Millimeter);
    };
    writer.setPageLayout(layoutOf(report.pages.front()));
    QPainter painter(&writer);
    const double scale = writer.logicalDpiX() / 96.0;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        if (p > 0) {
            writer.setPageLayout(layoutOf(report.pages[p]));
            writer.newPage();
        }
        painter.save();
        painter.scale(scale, scale);
        drawPage(painter, report.pages[p]);
        painter.restore();
    }
}
// One sheet measured: the template to a PDF against the direct drawing, runs alternated; prints both
// medians and their ratio.
bool measure(const char *name, const QString &templatePath, const ColourVisitPrint &visit, int runs,
             const QTemporaryDir &folder)
{
    const ReportVariables variables = ColourPrintVariables(visit, QStringLiteral("تعمیرگاه نمونه"));
    const PreparedReport sample = PrepareReportFromPath(templatePath, variables, visit.image);
    if (!sample.ready()) {
        std::fprintf(stderr, "%s\n", qPrintable(sample.message));
        return false;
    }
    // One of each first, so fonts and the PDF engine are loaded before timing.
    QString error;
    exportPdf(sample.report, folder.filePath(QStringLiteral("warm.pdf")), &error);
    drawDirectly(sample.report, folder.filePath(QStringLiteral("warm-direct.pdf")));

    QList<double> sheet;
    QList<double> direct;
    QList<double> layout;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const PreparedReport prepared = PrepareReportFromPath(templatePath, variables, visit.image);
        layout << timer.nsecsElapsed() / 1e6;
        exportPdf(prepared.report, folder.filePath(QStringLiteral("sheet.pdf")), &error);
        sheet << timer.nsecsElapsed() / 1e6;
        timer.restart();
        drawDirectly(sample.report, folder.filePath(QStringLiteral("direct.pdf")));
        direct << timer.nsecsElapsed() / 1e6;
    }
    const double sheetMs = median(sheet);
    const double directMs = median(direct);
    std::printf("%s, %zu page(s):\n", name, sample.report.pages.size());
    std::printf("  template to PDF (read, fill, lay out, write): %.1f ms median of %d (reading and laying out "
                "%.1f ms)\n",
                sheetMs, runs, median(layout));
    std::printf("  Qt drawing the same directly into a PDF:      %.1f ms median of %d\n", directMs, runs);
    std::printf("  ratio: %.2fx (the target is 3x at most)\n", sheetMs / directMs);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(9, QString::fromLocal8Bit(argv[1]).toInt()) : 21;
    QTemporaryDir folder;
    const QString templatePath = QStringLiteral(DARVAK_SOURCE_DIR "/resources/reports/report.fr3");
    ColourVisitPrint visit = sampleVisit();
    if (!measure("colour sheet", templatePath, visit, runs, folder))
        return 1;
    visit.description = longDescription();
    if (!measure("colour sheet with a three-page description", templatePath, visit, runs, folder))
        return 1;
    return 0;
}
