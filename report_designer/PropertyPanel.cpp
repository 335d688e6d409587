/*
 * A panel of fields for the objects selected in the document. Each field shows the value the
 * selected objects share, or a blank or mixed state when they differ. refresh fills the fields on
 * every selectionChanged and changed signal. While it runs, m_refreshing makes apply ignore the
 * value signals that filling causes. Each user edit goes through apply, which passes one
 * editAttributes call over all selected objects. applyFont and applyFrame read each object's
 * stored font or frame, change one part and store the whole of it again.
 */
#include "report_designer/PropertyPanel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "report/attrcodec.h"
#include "report_designer/MmSpinBox.h"
#include "report_designer/model/designerdocument.h"
#include "report_designer/model/designeredits.h"

namespace
{

// The colour is kept in the button's "color" property, which chooseColor and the click handlers
// read back. An invalid colour shows as the no-colour text with a transparent swatch.
void showColor(QPushButton *button, const QColor &color)
{
    button->setProperty("color", color);
    button->setText(color.isValid() ? color.name().toUpper() : QStringLiteral("بدون رنگ"));
    QPixmap swatch(14, 14);
    swatch.fill(color.isValid() ? color : QColor(Qt::transparent));
    button->setIcon(QIcon(swatch));
}

// The objects' values of one attribute: whether they are all the same, and the first one's.
template <class Value, class Read> std::pair<bool, Value> common(const std::vector<TemplateNode *> &nodes, Read read)
{
    // nodes must not be empty, since front() is read. Values are compared with ==, so doubles must
    // match exactly. For example, two objects at 10.0 mm and 10.000001 mm count as different.
    const Value first = read(nodes.front());
    for (TemplateNode *node : nodes) {
        if (!(read(node) == first))
            return {false, first};
    }
    return {true, first};
}

// A number field stays blank when the selected objects differ in it: its lowest value, shown as a blank,
// stands for "several".
template <class Box, class Value> void showNumber(Box *box, const std::pair<bool, Value> &value)
{
    // A field is blank when its value is at the minimum and the special text is set. An empty
    // special text turns the blank off, so a shared value equal to the minimum shows as a number.
    box->setSpecialValueText(value.first ? QString() : QStringLiteral(" "));
    box->setValue(value.first ? value.second : box->minimum());
}

// A check box shows a third state when the objects differ; a click leaves it for a plain state.
void showFlag(QCheckBox *box, const std::pair<bool, bool> &value)
{
    // The third state exists only while the objects differ; onFlag turns tristate off after the
    // user's first plain choice.
    box->setTristate(!value.first);
    box->setCheckState(!value.first ? Qt::PartiallyChecked : (value.second ? Qt::Checked : Qt::Unchecked));
}

void showColors(QPushButton *button, const std::pair<bool, QColor> &value)
{
    // When the colours differ, the property still holds the first object's colour, so the colour
    // dialog opens with that colour.
    showColor(button, value.second);
    if (!value.first) {
        button->setText(QStringLiteral("چند رنگ"));
        button->setIcon(QIcon());
    }
}

// The installed families, those that write Persian first.
QStringList fontFamilies()
{
    // Families that support Arabic script come first. The rest follow in the database's order,
    // skipping any family already listed.
    QStringList families = QFontDatabase::families(QFontDatabase::Arabic);
    for (const QString &family : QFontDatabase::families()) {
        if (!families.contains(family))
            families << family;
    }
    return families;
}

// Each family of the font list with a Persian sample in its own letters beside its name.
class FontSampleDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QString sample() { return QStringLiteral("نمونه متن فارسی ۱۲۳"); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class paints the background, the selection and the family name. The sample is
        // then drawn over it in the family's own font.
        QStyledItemDelegate::paint(painter, option, index);
        QFont font(index.data().toString(), option.font.pointSize());
        painter->save();
        painter->setFont(font);
        painter->setPen(
            option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect room = option.rect.adjusted(4, 0, -4, 0);
        // The name stands at the reading side (the delegate's own paint), the sample at the other.
        painter->drawText(
            room, Qt::AlignVCenter | (option.direction == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight), sample());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics metrics(QFont(index.data().toString(), option.font.pointSize()));
        // The width grows by the sample's width plus 24 px of padding, and the height is at least
        // the family's line height plus 4, so the sample is not clipped.
        size.setWidth(size.width() + metrics.horizontalAdvance(sample()) + 24);
        size.setHeight(std::max(size.height(), metrics.height() + 4));
        return size;
    }
};

} // namespace

PropertyPanel::PropertyPanel(DesignerDocument *document, QWidget *parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("propertyPanel"));
    nameLbl = new QLabel(this);
    leftBox = new MmSpinBox(this);
    leftBox->setObjectName(QStringLiteral("leftBox"));
    topBox = new MmSpinBox(this);
    topBox->setObjectName(QStringLiteral("topBox"));
    widthBox = new MmSpinBox(this);
    widthBox->setObjectName(QStringLiteral("widthBox"));
    // Width and height cannot go below 0, while left and top keep MmSpinBox's ±2000 range.
    widthBox->setMinimum(0);
    heightBox = new MmSpinBox(this);
    heightBox->setObjectName(QStringLiteral("heightBox"));
    heightBox->setMinimum(0);
    textEdit = new QLineEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textMoreBtn = new QToolButton(this);
    textMoreBtn->setText(QStringLiteral("…"));
    textMoreBtn->setToolTip(QStringLiteral("ویرایش متن چند خطی"));
    fontFamilyBox = new QComboBox(this);
    fontFamilyBox->setObjectName(QStringLiteral("fontFamilyBox"));
    fontFamilyBox->addItems(fontFamilies());
    fontFamilyBox->setItemDelegate(new FontSampleDelegate(fontFamilyBox));
    fontSizeBox = new QSpinBox(this);
    fontSizeBox->setObjectName(QStringLiteral("fontSizeBox"));
    fontSizeBox->setRange(4, 96);
    // Without keyboard tracking, typing "12" applies one font change instead of applying 1 and
    // then 12.
    fontSizeBox->setKeyboardTracking(false);
    fontSizeBox->setLocale(QLocale::c());
    boldBox = new QCheckBox(QStringLiteral("درشت"), this);
    boldBox->setObjectName(QStringLiteral("boldBox"));
    italicBox = new QCheckBox(QStringLiteral("کج"), this);
    italicBox->setObjectName(QStringLiteral("italicBox"));
    underlineBox = new QCheckBox(QStringLiteral("زیرخط"), this);
    underlineBox->setObjectName(QStringLiteral("underlineBox"));
    fontColorBtn = new QPushButton(this);
    fontColorBtn->setObjectName(QStringLiteral("fontColorBtn"));
    fillColorBtn = new QPushButton(this);
    fillColorBtn->setObjectName(QStringLiteral("fillColorBtn"));
    hAlignBox = new QComboBox(this);
    hAlignBox->setObjectName(QStringLiteral("hAlignBox"));
    // The entries' order is the index passed to HAlign(index) and read back through int(hAlign()),
    // so it must follow the enum's values. The same holds for the vertical list and VAlign.
    hAlignBox->addItems({QStringLiteral("چپ"), QStringLiteral("راست"), QStringLiteral("وسط"),
                         QStringLiteral("هم‌تراز دو طرف")});
    vAlignBox = new QComboBox(this);
    vAlignBox->setObjectName(QStringLiteral("vAlignBox"));
    vAlignBox->addItems({QStringLiteral("بالا"), QStringLiteral("پایین"), QStringLiteral("وسط")});
    rtlBox = new QCheckBox(QStringLiteral("راست به چپ"), this);
    rtlBox->setObjectName(QStringLiteral("rtlBox"));
    wordWrapBox = new QCheckBox(QStringLiteral("شکستن خط"), this);
    wordWrapBox->setObjectName(QStringLiteral("wordWrapBox"));
    frameLeftBox = new QCheckBox(QStringLiteral("چپ"), this);
    frameRightBox = new QCheckBox(QStringLiteral("راست"), this);
    frameTopBox = new QCheckBox(QStringLiteral("بالا"), this);
    frameBottomBox = new QCheckBox(QStringLiteral("پایین"), this);
    frameLeftBox->setObjectName(QStringLiteral("frameLeftBox"));
    frameRightBox->setObjectName(QStringLiteral("frameRightBox"));
    frameTopBox->setObjectName(QStringLiteral("frameTopBox"));
    frameBottomBox->setObjectName(QStringLiteral("frameBottomBox"));
    frameWidthBox = new QDoubleSpinBox(this);
    frameWidthBox->setObjectName(QStringLiteral("frameWidthBox"));
    frameWidthBox->setLocale(QLocale::c());
    frameWidthBox->setRange(0, 20);
    frameWidthBox->setSingleStep(0.5);
    frameWidthBox->setKeyboardTracking(false);
    frameColorBtn = new QPushButton(this);
    frameColorBtn->setObjectName(QStringLiteral("frameColorBtn"));

    // Enter in a field commits it; it must not press a colour button.
    for (QPushButton *button : {fontColorBtn, fillColorBtn, frameColorBtn})
        button->setAutoDefault(false);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("نام:"), nameLbl);
    form->addRow(QStringLiteral("از چپ (میلی‌متر):"), leftBox);
    form->addRow(QStringLiteral("از بالا (میلی‌متر):"), topBox);
    form->addRow(QStringLiteral("پهنا (میلی‌متر):"), widthBox);
    form->addRow(QStringLiteral("بلندی (میلی‌متر):"), heightBox);
    auto *textRow = new QHBoxLayout;
    textRow->addWidget(textEdit, 1);
    textRow->addWidget(textMoreBtn);
    form->addRow(QStringLiteral("متن:"), textRow);
    form->addRow(QStringLiteral("قلم:"), fontFamilyBox);
    form->addRow(QStringLiteral("اندازه قلم:"), fontSizeBox);
    auto *styleRow = new QHBoxLayout;
    styleRow->addWidget(boldBox);
    styleRow->addWidget(italicBox);
    styleRow->addWidget(underlineBox);
    form->addRow(QStringLiteral("شیوه:"), styleRow);
    form->addRow(QStringLiteral("رنگ قلم:"), fontColorBtn);
    form->addRow(QStringLiteral("رنگ زمینه:"), fillColorBtn);
    form->addRow(QStringLiteral("تراز افقی:"), hAlignBox);
    form->addRow(QStringLiteral("تراز عمودی:"), vAlignBox);
    auto *directionRow = new QHBoxLayout;
    directionRow->addWidget(rtlBox);
    directionRow->addWidget(wordWrapBox);
    form->addRow(QString(), directionRow);
    auto *frameRow = new QHBoxLayout;
    // This order only places the check boxes in the row; the mapping from each box to its frame
    // bit is in sideBits.
    for (QCheckBox *side : {frameRightBox, frameTopBox, frameLeftBox, frameBottomBox})
        frameRow->addWidget(side);
    form->addRow(QStringLiteral("خطوط کادر:"), frameRow);
    form->addRow(QStringLiteral("ضخامت کادر (پیکسل):"), frameWidthBox);
    form->addRow(QStringLiteral("رنگ کادر:"), frameColorBtn);

    // All four boxes go to one slot; applyGeometry uses sender() to tell which value changed.
    for (MmSpinBox *box : {leftBox, topBox, widthBox, heightBox})
        connect(box, &QDoubleSpinBox::valueChanged, this, &PropertyPanel::applyGeometry);
    // editingFinished can fire twice for one edit, on Enter and again when the focus leaves. The
    // modified flag is checked and then cleared, so the text is applied once, and only when it was
    // typed.
    connect(textEdit, &QLineEdit::editingFinished, this, [this] {
        if (!textEdit->isModified())
            return;
        textEdit->setModified(false);
        apply(QStringLiteral("تغییر متن"), [this](TemplateNode *node) {
            if (ObjectRef(node).kind() == ObjectKind::Memo)
                MemoRef(node).setText(textEdit->text());
        });
    });
    connect(textMoreBtn, &QToolButton::clicked, this, &PropertyPanel::textEditRequested);
    // Each font field changes its own part of every selected object's font; the rest stays as stored.
    connect(fontFamilyBox, &QComboBox::textActivated, this,
            [this](const QString &family) { applyFont([&](FontSpec &font) { font.name = family; }); });
    connect(fontSizeBox, &QSpinBox::valueChanged, this,
            [this](int points) { applyFont([&](FontSpec &font) { font.height = fontHeightForPoints(points); }); });
    const std::pair<QCheckBox *, int> styleBits[] = {
        {boldBox, FontBold}, {italicBox, FontItalic}, {underlineBox, FontUnderline}};
    // The binding's bit is copied into the lambda with an init-capture, because the lambda
    // outlives the loop iteration.
    for (const auto &[box, bit] : styleBits) {
        onFlag(box, [this, bit = bit](bool on) {
            // Only this style's bit is set or cleared. For example, unchecking bold on a bold
            // italic font leaves it italic.
            applyFont([&](FontSpec &font) { font.style = on ? (font.style | bit) : (font.style & ~bit); });
        });
    }
    connect(fontColorBtn, &QPushButton::clicked, this, [this] {
        // If the colour dialog is cancelled, nothing is applied.
        if (!chooseColor(fontColorBtn))
            return;
        const QColor color = fontColorBtn->property("color").value<QColor>();
        applyFont([&](FontSpec &font) { font.color = color; });
    });
    connect(fillColorBtn, &QPushButton::clicked, this, [this] {
        if (!chooseColor(fillColorBtn))
            return;
        const QColor color = fillColorBtn->property("color").value<QColor>();
        // The fill colour is set on every selected object, not only on text objects.
        apply(QStringLiteral("رنگ زمینه"), [&](TemplateNode *node) { setFillColor(node, color); });
    });
    connect(frameColorBtn, &QPushButton::clicked, this, [this] {
        if (!chooseColor(frameColorBtn))
            return;
        const QColor color = frameColorBtn->property("color").value<QColor>();
        applyFrame([&](FrameSpec &frame) { frame.color = color; });
    });
    connect(hAlignBox, &QComboBox::activated, this, [this](int index) {
        apply(QStringLiteral("تراز افقی"), [index](TemplateNode *node) { setHAlign(node, HAlign(index)); });
    });
    connect(vAlignBox, &QComboBox::activated, this, [this](int index) {
        apply(QStringLiteral("تراز عمودی"), [index](TemplateNode *node) { setVAlign(node, VAlign(index)); });
    });
    onFlag(rtlBox, [this](bool on) {
        apply(QStringLiteral("جهت متن"),
              [on](TemplateNode *node) { setFlag(node, QStringLiteral("RTLReading"), on, false); });
    });
    onFlag(wordWrapBox, [this](bool on) {
        apply(QStringLiteral("شکستن خط"),
              [on](TemplateNode *node) { setFlag(node, QStringLiteral("WordWrap"), on, true); });
    });
    const std::pair<QCheckBox *, int> sideBits[] = {
        {frameLeftBox, FrameLeft}, {frameRightBox, FrameRight}, {frameTopBox, FrameTop}, {frameBottomBox, FrameBottom}};
    for (const auto &[side, bit] : sideBits) {
        onFlag(side, [this, bit = bit](bool on) {
            applyFrame([&](FrameSpec &frame) { frame.sides = on ? (frame.sides | bit) : (frame.sides & ~bit); });
        });
    }
    connect(frameWidthBox, &QDoubleSpinBox::valueChanged, this,
            [this](double width) { applyFrame([&](FrameSpec &frame) { frame.width = width; }); });

    // Ctrl+Z and Ctrl+Y in a number or list field undo the template's last step, not the field's typing.
    for (QWidget *field : std::initializer_list<QWidget *>{leftBox, topBox, widthBox, heightBox, fontSizeBox,
                                                           frameWidthBox, fontFamilyBox, hAlignBox, vAlignBox})
        field->installEventFilter(this);

    connect(m_document, &DesignerDocument::selectionChanged, this, &PropertyPanel::refresh);
    connect(m_document, &DesignerDocument::changed, this, &PropertyPanel::refresh);
    refresh();
}

// Ignoring a ShortcutOverride and returning true means the field does not claim the key, so the
// key sequence goes on to the application's shortcuts instead of the field's own undo. Ctrl+Y is
// matched on its own as well as through QKeySequence::Redo.
bool PropertyPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Y)) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Fills every field from the current selection. An empty selection disables the whole panel. The
// first selected object decides whether the text-only fields are enabled. Setting values here
// emits the fields' change signals, and apply drops them because m_refreshing is set.
void PropertyPanel::refresh()
{
    m_refreshing = true;
    const std::vector<TemplateNode *> nodes = m_document->selectedNodes();
    setEnabled(!nodes.empty());
    if (!nodes.empty()) {
        TemplateNode *node = nodes.front();
        const bool memo = ObjectRef(node).kind() == ObjectKind::Memo;
        const auto rect = [](TemplateNode *n) { return ObjectRef(n).rect(); };
        const auto font = [](TemplateNode *n) { return ObjectRef(n).font(); };
        const auto frame = [](TemplateNode *n) { return ObjectRef(n).frame(); };
        const auto isMemo = [](TemplateNode *n) { return ObjectRef(n).kind() == ObjectKind::Memo; };
        const auto textOf = [&](TemplateNode *n) { return isMemo(n) ? MemoRef(n).text() : QString(); };
        // A single object shows its name; several show their count.
        nameLbl->setText(nodes.size() == 1 ? node->name() : QStringLiteral("%1 شیء").arg(nodes.size()));
        showNumber(leftBox, common<double>(nodes, [&](TemplateNode *n) { return pxToMm(rect(n).left()); }));
        showNumber(topBox, common<double>(nodes, [&](TemplateNode *n) { return pxToMm(rect(n).top()); }));
        showNumber(widthBox, common<double>(nodes, [&](TemplateNode *n) { return pxToMm(rect(n).width()); }));
        showNumber(heightBox, common<double>(nodes, [&](TemplateNode *n) { return pxToMm(rect(n).height()); }));
        // Objects that are not Memos count as having empty text.
        const auto [sameText, text] = common<QString>(nodes, textOf);
        const bool severalLines = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
        // Shared text with several lines is shown on one line: each "\r\n" pair becomes " ⏎ ", so
        // "a\r\nb" shows as "a ⏎ b". The field is then read-only, so the single-line editor cannot
        // flatten the text; textMoreBtn edits it instead.
        textEdit->setText(!sameText      ? QString()
                          : severalLines ? QString(text).replace(QLatin1String("\r\n"), QLatin1String(" ⏎ "))
                                         : text);
        textEdit->setPlaceholderText(sameText ? QString() : QStringLiteral("چند متن"));
        textEdit->setReadOnly((sameText && severalLines) || !memo);
        // Clearing the modified flag keeps a later editingFinished from writing the refreshed text
        // back.
        textEdit->setModified(false);
        const auto [sameFamily, family] = common<QString>(nodes, [&](TemplateNode *n) { return font(n).name; });
        // A family that is not in the list is appended with a tooltip and stays in the list for
        // later refreshes.
        if (fontFamilyBox->findText(family) < 0) {
            // The template's own font, not installed here: listed so it shows, and said so.
            fontFamilyBox->addItem(family);
            fontFamilyBox->setItemData(fontFamilyBox->count() - 1,
                                       QStringLiteral("این قلم روی این رایانه نصب نیست؛ برگه با قلم دیگری چاپ "
                                                      "می‌شود."),
                                       Qt::ToolTipRole);
        }
        // Index −1 leaves the list showing nothing when the families differ.
        fontFamilyBox->setCurrentIndex(sameFamily ? fontFamilyBox->findText(family) : -1);
        // Sizes are compared in whole points, rounded from the stored height, so two heights that
        // round to the same point count as equal.
        showNumber(fontSizeBox, common<int>(nodes, [&](TemplateNode *n) {
                       return int(std::lround(pointsForFontHeight(font(n).height)));
                   }));
        showFlag(boldBox, common<bool>(nodes, [&](TemplateNode *n) { return bool(font(n).style & FontBold); }));
        showFlag(italicBox, common<bool>(nodes, [&](TemplateNode *n) { return bool(font(n).style & FontItalic); }));
        showFlag(underlineBox,
                 common<bool>(nodes, [&](TemplateNode *n) { return bool(font(n).style & FontUnderline); }));
        showColors(fontColorBtn, common<QColor>(nodes, [&](TemplateNode *n) { return font(n).color; }));
        showColors(fillColorBtn, common<QColor>(nodes, [](TemplateNode *n) { return ObjectRef(n).fillColor(); }));
        // Objects that are not Memos count as alignment 0. In a mixed selection of Memos and other
        // objects, the list is therefore shown only if every Memo also has alignment 0.
        const auto hAlign =
            common<int>(nodes, [&](TemplateNode *n) { return isMemo(n) ? int(MemoRef(n).hAlign()) : 0; });
        hAlignBox->setCurrentIndex(hAlign.first ? hAlign.second : -1);
        const auto vAlign =
            common<int>(nodes, [&](TemplateNode *n) { return isMemo(n) ? int(MemoRef(n).vAlign()) : 0; });
        vAlignBox->setCurrentIndex(vAlign.first ? vAlign.second : -1);
        showFlag(rtlBox, common<bool>(nodes, [&](TemplateNode *n) { return isMemo(n) && MemoRef(n).rtlReading(); }));
        showFlag(wordWrapBox, common<bool>(nodes, [&](TemplateNode *n) { return isMemo(n) && MemoRef(n).wordWrap(); }));
        const std::pair<QCheckBox *, int> sides[] = {{frameLeftBox, FrameLeft},
                                                     {frameRightBox, FrameRight},
                                                     {frameTopBox, FrameTop},
                                                     {frameBottomBox, FrameBottom}};
        for (const auto &[box, bit] : sides)
            showFlag(box, common<bool>(nodes, [&, bit = bit](TemplateNode *n) { return bool(frame(n).sides & bit); }));
        showNumber(frameWidthBox, common<double>(nodes, [&](TemplateNode *n) { return frame(n).width; }));
        showColors(frameColorBtn, common<QColor>(nodes, [&](TemplateNode *n) { return frame(n).color; }));
        // Position, size, fill and frame stay enabled for every kind of object.
        for (QWidget *textOnly :
             std::initializer_list<QWidget *>{textMoreBtn, fontFamilyBox, fontSizeBox, boldBox, italicBox, underlineBox,
                                              fontColorBtn, hAlignBox, vAlignBox, rtlBox, wordWrapBox})
            textOnly->setEnabled(memo);
    } else {
        // With nothing selected, only the name and the text are cleared. The other fields keep
        // their last values but sit in the disabled panel.
        nameLbl->clear();
        textEdit->clear();
    }
    m_refreshing = false;
}

// The partial state is never applied. A plain state turns tristate off, so later clicks toggle
// only between checked and unchecked.
void PropertyPanel::onFlag(QCheckBox *box, const std::function<void(bool)> &changed)
{
    connect(box, &QCheckBox::stateChanged, this, [box, changed](int state) {
        if (state == Qt::PartiallyChecked)
            return;
        box->setTristate(false);
        changed(state == Qt::Checked);
    });
}

// Does nothing while refresh is filling the fields. Otherwise it runs edit on each selected object
// inside one editAttributes call, labelled by text and given the document's selection.
void PropertyPanel::apply(const QString &text, const std::function<void(TemplateNode *)> &edit)
{
    if (m_refreshing)
        return;
    const std::vector<TemplateNode *> nodes = m_document->selectedNodes();
    m_document->editAttributes(text, m_document->selection(), [&] {
        for (TemplateNode *node : nodes)
            edit(node);
    });
}

// Left and top move the rectangle and keep its size, and width and height resize it from its
// top-left corner. For example, typing 20 in leftBox calls moveLeft(mmToPx(20)) on each object.
// The last branch is heightBox.
void PropertyPanel::applyGeometry()
{
    // Each field sets its own value on every selected object; the others keep theirs.
    auto *box = qobject_cast<MmSpinBox *>(sender());
    if (!box)
        return;
    const double px = mmToPx(box->value());
    apply(QStringLiteral("موقعیت و اندازه"), [&](TemplateNode *node) {
        const ObjectRef object(node);
        QRectF r = object.rect();
        if (box == leftBox)
            r.moveLeft(px);
        else if (box == topBox)
            r.moveTop(px);
        else if (box == widthBox)
            r.setWidth(px);
        else
            r.setHeight(px);
        object.setRect(r);
    });
}

void PropertyPanel::applyFont(const std::function<void(FontSpec &)> &change)
{
    // Objects that are not Memos are skipped, so their fonts stay as stored.
    apply(QStringLiteral("تغییر قلم"), [&](TemplateNode *node) {
        if (ObjectRef(node).kind() != ObjectKind::Memo)
            return;
        FontSpec font = ObjectRef(node).font();
        change(font);
        setObjectFont(node, font);
    });
}

void PropertyPanel::applyFrame(const std::function<void(FrameSpec &)> &change)
{
    // The sides are saved before the change and put back for lines, so width and colour still
    // reach lines while the side boxes do not.
    apply(QStringLiteral("کادر"), [&](TemplateNode *node) {
        FrameSpec frame = ObjectRef(node).frame();
        const int sides = frame.sides;
        change(frame);
        if (ObjectRef(node).kind() == ObjectKind::Line)
            frame.sides = sides; // a line is drawn by its pen alone
        setFrame(node, frame);
    });
}

// The dialog opens with the button's colour, or with white when the button holds no valid colour.
// Only when the user accepts are the button's display and property updated and true returned.
bool PropertyPanel::chooseColor(QPushButton *button)
{
    const QColor current = button->property("color").value<QColor>();
    QColorDialog dialog(current.isValid() ? current : QColor(Qt::white), this);
    dialog.setWindowTitle(QStringLiteral("انتخاب رنگ"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    showColor(button, dialog.selectedColor());
    return true;
}
