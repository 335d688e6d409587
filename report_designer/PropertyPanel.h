#pragma once

#include <functional>

#include <QWidget>

#include "report/reportviews.h"

class DesignerDocument;
class MmSpinBox;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

// The properties of the selected objects: position and size in millimetres (relative to the band, as
// stored), text, font, colours, alignment, reading direction, word wrap and frame lines. With several
// objects selected a field whose values differ stays blank (a check box shows its third state); an edit
// applies the one attribute edited to every selected object, as one undo step.
class PropertyPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PropertyPanel(DesignerDocument *document, QWidget *parent = nullptr);

    QLabel *nameLbl = nullptr;
    MmSpinBox *leftBox = nullptr;
    MmSpinBox *topBox = nullptr;
    MmSpinBox *widthBox = nullptr;
    MmSpinBox *heightBox = nullptr;
    QLineEdit *textEdit = nullptr;
    QToolButton *textMoreBtn = nullptr;
    QComboBox *fontFamilyBox = nullptr;
    QSpinBox *fontSizeBox = nullptr;
    QCheckBox *boldBox = nullptr;
    QCheckBox *italicBox = nullptr;
    QCheckBox *underlineBox = nullptr;
    QPushButton *fontColorBtn = nullptr;
    QPushButton *fillColorBtn = nullptr;
    QComboBox *hAlignBox = nullptr;
    QComboBox *vAlignBox = nullptr;
    QCheckBox *rtlBox = nullptr;
    QCheckBox *wordWrapBox = nullptr;
    QCheckBox *frameLeftBox = nullptr;
    QCheckBox *frameRightBox = nullptr;
    QCheckBox *frameTopBox = nullptr;
    QCheckBox *frameBottomBox = nullptr;
    QDoubleSpinBox *frameWidthBox = nullptr;
    QPushButton *frameColorBtn = nullptr;

    // Reads the selection's values into the fields.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The text's "..." button: edit a text of several lines.
    void textEditRequested();

private:
    // Applies `edit` to every selected node as one step.
    void apply(const QString &text, const std::function<void(TemplateNode *)> &edit);
    void applyGeometry();
    // Changes one part of the font of every selected text.
    void applyFont(const std::function<void(FontSpec &)> &change);
    // Changes one part of the frame of every selected object; the rest stays as stored.
    void applyFrame(const std::function<void(FrameSpec &)> &change);
    // Connects a check box that the user sets: `changed` runs with its new state (never the third one).
    void onFlag(QCheckBox *box, const std::function<void(bool)> &changed);
    // Lets the user pick a colour for the button; false when cancelled.
    bool chooseColor(QPushButton *button);

    DesignerDocument *m_document;
    bool m_refreshing = false;
};
