#include "foundation/ui/errorreport.h"

#include <exception>

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

#include "foundation/core/errors.h"

namespace
{

// The button is at least as wide as its text plus the style's margins on both sides, so the text never
// runs into the border whatever the font.
void fitToText(QPushButton *button)
{
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    const int textWidth = QFontMetrics(button->font()).horizontalAdvance(button->text());
    button->setMinimumWidth(std::max(button->sizeHint().width(), textWidth + 2 * margin + 16));
}

// A message longer than this (a server error with its statement, a tool's output) keeps its first line
// in the box and the whole text behind the box's detail button, which scrolls: the box stays on the
// screen.
constexpr int LongMessageCharacters = 600;
constexpr int LongMessageLines = 12;

bool isLong(const QString &message)
{
    return message.size() > LongMessageCharacters || message.count(QLatin1Char('\n')) >= LongMessageLines;
}

QString firstLine(const QString &message)
{
    const QString line = message.section(QLatin1Char('\n'), 0, 0);
    return line.size() > LongMessageCharacters ? line.left(LongMessageCharacters) + QStringLiteral("…") : line;
}

} // namespace

QString ErrorReportText(ErrorKind kind, const QString &message)
{
    return ErrorKindLine(kind) + QLatin1Char('\n') + message;
}

void ShowErrorReport(ErrorKind kind, const QString &message)
{
    const bool longMessage = isLong(message);
    QMessageBox box(QMessageBox::Critical, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
                    ErrorReportText(kind, longMessage ? firstLine(message) : message), QMessageBox::Ok,
                    QApplication::activeWindow());
    if (longMessage)
        box.setDetailedText(message);
    // Server messages may quote user text with "<" in it: shown as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    // The OK button carries Qt's own Persian caption "تأیید" in the programs.
    fitToText(qobject_cast<QPushButton *>(box.button(QMessageBox::Ok)));
    box.exec();
}

void ShowErrorReport(const QString &message)
{
    ShowErrorReport(ErrorKindOfMessage(message), message);
}

void ReportErrors(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const AppError &error) {
        ShowErrorReport(ErrorKindOf(error), error.message());
    } catch (const std::exception &error) {
        ShowErrorReport(ErrorKindOf(error), QString::fromLocal8Bit(error.what()));
    }
}
