// Saves PNG pictures of the options window and of the report designer (with the given template, else a
// new one) into the folder given first, and lists every label, button or box whose text does not fit
// its width, so that a cut-off caption is found without looking at each picture.
//
//   darvak_screenshots OUTPUT_DIR [TEMPLATE.fr3]
#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include "foundation/ui/persianui.h"
#include "records_app/core/ReportFields.h"
#include "records_app/shell/OptionsForm.h"
#include "foundation/ui/Themes.h"
#include "report/reportviews.h"
#include "report_designer/DesignerCanvas.h"
#include "report_designer/DesignerObjectActions.h"
#include "report_designer/ReportDesignerWindow.h"
#include "report_designer/model/designerdocument.h"
#include "report_designer/model/designergeometry.h"

namespace
{

// Widgets whose text is wider than the room they got.
int reportCutOff(QWidget *window, const QString &pictureName)
{
    int problems = 0;
    const auto check = [&](QWidget *widget, const QString &text) {
        if (!widget->isVisibleTo(window) || text.isEmpty())
            return;
        if (widget->width() < widget->minimumSizeHint().width()) {
            std::printf("%s: cut off: %s \"%s\" (%d of %d px)\n", qPrintable(pictureName),
                        qPrintable(widget->objectName()), qPrintable(text), widget->width(),
                        widget->minimumSizeHint().width());
            ++problems;
        }
    };
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->wordWrap())
            check(label, label->text());
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        check(button, button->text());
    return problems;
}

bool save(QWidget *window, const QString &path)
{
    QApplication::processEvents();
    const bool saved = window->grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "NOT SAVED", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PreparePersianApplication(app);
    ApplyTheme(DefaultThemeIndex);
    if (argc < 2) {
        std::fprintf(stderr, "usage: darvak_screenshots OUTPUT_DIR [TEMPLATE.fr3]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    int problems = 0;
    bool ok = true;

    // The options window as it stands after creation (showing it would read the database).
    TOptionsFrm options;
    options.appTitleEdt->setText(QStringLiteral("مرکز تشخیص رنگ و فنی خودرو"));
    options.themeListComBox->setCurrentIndex(DefaultThemeIndex);
    options.resize(options.sizeHint().expandedTo(options.minimumSize()));
    options.setAttribute(Qt::WA_DontShowOnScreen);
    options.ensurePolished();
    ok &= save(&options, out.filePath(QStringLiteral("options.png")));
    problems += reportCutOff(&options, QStringLiteral("options.png"));

    ReportDesignerWindow designer;
    std::vector<DesignerField> fields;
    for (const ReportField &field : ReportFieldsOf(ReportKind::Colour))
        fields.push_back({field.name, field.caption, field.sample});
    designer.setFields(fields);
    if (argc > 2) {
        QString error;
        if (!designer.openFile(QString::fromLocal8Bit(argv[2]), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    designer.show();
    QApplication::processEvents();
    designer.canvas->fitWidth();
    ok &= save(&designer, out.filePath(QStringLiteral("designer.png")));
    problems += reportCutOff(&designer, QStringLiteral("designer.png"));
    // With the first object selected: handles and the property panel filled in.
    const std::vector<TemplateNode *> objects = pageObjects(designer.document()->page());
    if (!objects.empty()) {
        designer.document()->setSelection({objects.front()->id()});
        ok &= save(&designer, out.filePath(QStringLiteral("designer-selected.png")));
        problems += reportCutOff(&designer, QStringLiteral("designer-selected.png"));
        // The object list's tab, as F6 shows it.
        designer.objectActions->objectListAct->trigger();
        QApplication::processEvents();
        ok &= save(&designer, out.filePath(QStringLiteral("designer-objects.png")));
        problems += reportCutOff(&designer, QStringLiteral("designer-objects.png"));
    }
    designer.document()->undoStack()->setClean();
    std::printf("%d cut-off text(s)\n", problems);
    return ok && problems == 0 ? 0 : 1;
}
