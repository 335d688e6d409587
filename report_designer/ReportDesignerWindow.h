#pragma once

#include <memory>
#include <vector>

#include <QDialog>
#include <QString>

class DesignerCanvas;
class DesignerDocument;
class DesignerObjectActions;
class DesignerObjectTree;
class PropertyPanel;
class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenuBar;
class QToolBar;
class TemplateDocument;
class TemplateNode;

// A variable the printed sheet receives: used in texts as [name]; caption and sample value for the
// operator and the preview.
struct DesignerField {
    QString name;
    QString caption;
    QString sample;
};

// The report designer: lays out a report template on its page as it prints. Objects are selected, moved
// and resized with the mouse, nudged with the arrow keys and edited in the property panel; texts,
// variable fields, pictures, lines and shapes are added from the toolbar; every change can be undone.
// Saving writes the template file in place (atomically) and keeps every part of it the designer did not
// change byte for byte.
class ReportDesignerWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ReportDesignerWindow(QWidget *parent = nullptr);
    ~ReportDesignerWindow() override;

    // The variables offered in the field list (the template's own are added to them).
    void setFields(std::vector<DesignerField> fields);
    // Opens a template file; false with a Persian reason when it cannot be read.
    bool openFile(const QString &path, QString *error);
    // The file the program prints `sheet` with (for example "تشخیص رنگ"): a template saved under another
    // name is offered for printing in its place (empty: no such file).
    void setPrintingTemplate(const QString &path, const QString &sheet);
    // The template as the program ships it, for "restore the shipped template" (empty: none).
    void setShippedTemplate(const QString &path);
    // Starts a new template (A4 portrait, 10 mm margins, a 10-point font) that is saved to path.
    void newTemplate(const QString &path);

    DesignerDocument *document() const { return m_document.get(); }

    QMenuBar *menuBar = nullptr;
    QToolBar *toolBar = nullptr;
    DesignerCanvas *canvas = nullptr;
    PropertyPanel *properties = nullptr;
    DesignerObjectActions *objectActions = nullptr; // bands, lock, hide, rename, the right-click menus
    DesignerObjectTree *objectTree = nullptr;
    QListWidget *fieldList = nullptr;
    QLabel *scriptWarningLbl = nullptr;
    QLabel *statusLbl = nullptr;
    QComboBox *zoomBox = nullptr;

    QAction *saveAct = nullptr;
    QAction *saveAsAct = nullptr;
    QAction *undoMenuAct = nullptr; // the edit menu's undo and redo, named after the step
    QAction *redoMenuAct = nullptr;
    QAction *restoreShippedAct = nullptr;
    QAction *previewAct = nullptr;
    QAction *pageSetupAct = nullptr;
    QAction *closeAct = nullptr;
    QAction *undoAct = nullptr;
    QAction *redoAct = nullptr;
    QAction *cutAct = nullptr;
    QAction *copyAct = nullptr;
    QAction *pasteAct = nullptr;
    QAction *duplicateAct = nullptr;
    QAction *deleteAct = nullptr;
    QAction *selectAllAct = nullptr;
    QAction *addTextAct = nullptr;
    QAction *addFieldAct = nullptr;
    QAction *addPictureAct = nullptr;
    QAction *addLineAct = nullptr;
    QAction *addRectangleAct = nullptr;
    QAction *addEllipseAct = nullptr;
    QAction *alignLeftAct = nullptr;
    QAction *alignRightAct = nullptr;
    QAction *alignTopAct = nullptr;
    QAction *alignBottomAct = nullptr;
    QAction *alignHCenterAct = nullptr;
    QAction *alignVCenterAct = nullptr;
    QAction *sameWidthAct = nullptr;
    QAction *sameHeightAct = nullptr;
    QAction *distributeHAct = nullptr;
    QAction *distributeVAct = nullptr;
    QAction *bringToFrontAct = nullptr;
    QAction *sendToBackAct = nullptr;
    QAction *zoomInAct = nullptr;
    QAction *zoomOutAct = nullptr;
    QAction *gridAct = nullptr;
    QAction *guidesAct = nullptr;

    // The handlers of the actions.
    bool save();
    bool saveAs();
    // Puts the shipped template in place of this one, after a confirmation; the design as it stands is
    // kept beside it under a dated name.
    void restoreShipped();
    void preview();
    void pageSetup();
    void copy();
    void cut();
    void paste();
    void duplicate();
    // Deletes the selected objects but the locked ones (and says so).
    void deleteSelection();
    void addText();
    // Adds a text object showing the variable as [name].
    void addField(const QString &name);
    void addPicture();
    // Adds a picture object holding the image (stored in the template).
    void addPictureImage(const QImage &image);
    void addLine();
    void addRectangle();
    void addEllipse();
    void editText(TemplateNode *memo);
    // The guides dialog: guides added at typed places or removed, one step.
    void editGuides();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_shippedPath;
    QString m_printingPath;
    QString m_printingSheet;

    // Today's Solar Hijri date as the name of a kept copy has it: 1405-09-23.
    static QString copyDateText();
    // After a save under another name: says the program does not print with it and offers to.
    void offerForPrinting(const QString &savedPath);

    void createActions();
    void createMenus();
    void setDocument(std::unique_ptr<TemplateDocument> document, const QString &path);
    void fillFieldList();
    void updateTitle();
    void updateActions();
    void showZoom(double zoom);
    // The status line: the selection's place and size on the paper, or how to work the canvas.
    void showStatus();
    // Asks about unsaved changes; false when the user chose to stay.
    bool maySaveAndLeave();
    // The band new objects go into (the selection's, else the band in hand, else the first), or the page;
    // and where in it.
    TemplateNode *insertionParent() const;
    QRectF insertionRect(const QSizeF &sizeMm);
    void insertObject(const QString &text, std::unique_ptr<TemplateNode> node);
    // Places of the selected objects from their places and the anchor's index among them (-1: none).
    using ArrangeFunction = std::function<std::vector<QRectF>(const std::vector<QRectF> &, int)>;
    void arrange(const QString &text, const ArrangeFunction &how);
    // The selected objects in the clipboard's form, with their places on the paper.
    QByteArray selectionData() const;
    // Copies of nodes (with new names) put under parents and selected, one step; offset in report units.
    void pasteNodes(const QByteArray &data, const QPointF &offset);
    void removeSelection(const QString &text);

    std::unique_ptr<DesignerDocument> m_document;
    std::vector<DesignerField> m_fields;
    int m_insertCount = 0;
    double m_gridMm = 1;
    QString m_cursorText;
};
