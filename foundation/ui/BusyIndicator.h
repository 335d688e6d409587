#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

// What a window shows while a long task of another program runs (a dump, a load, a server script): a
// line of text and a progress bar that moves on its own while the amount of work is not known, or
// fills up as the work is done. Hidden while nothing runs.
class TBusyIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit TBusyIndicator(QWidget *parent = nullptr);

    QLabel *textLbl = nullptr;
    QProgressBar *progressBar = nullptr;

    // Shows the indicator with `text`, the bar moving on its own.
    void start(const QString &text);
    // `done` of `total` (a total of 0 or less: not known, the bar moves on its own) under `text`.
    void showProgress(const QString &text, qint64 done, qint64 total);
    void stop();
};

// The box that shows a tool's console messages: multi-line, read-only, left to right, black Tahoma.
QPlainTextEdit *NewConsoleMemo(QWidget *parent, const QString &objectName);
