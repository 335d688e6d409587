// The one-layout cell painting against the style's own: in either direction, a text that fits and one
// that is elided, selected or not, each cell's text is drawn where the style draws it, in the style's
// colour, and never past its cell; a repaint after a change of the text shows the new text.
#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include "foundation/ui/OneLineDelegate.h"

namespace
{

// Short is meant to fit the 200-pixel column and Long to overflow it, which gives the "fits" and
// "elided" rows.
const QString Short = QStringLiteral("معاینه فنی");
const QString Long = QStringLiteral("نا سالم: وضعیت موتور، وضعیت باتری، وضعیت کلاچ، وضعیت دیفرانسیل و جلوبندی");

// The bounding box of the pixels of `cell` in `image` that differ from its background (the colour of its
// left edge's middle pixel).
QRect InkOf(const QImage &image, const QRect &cell)
{
    // The scan skips the top two and bottom two pixel rows and the outer column on each side, so
    // cell borders and grid lines are not counted as ink. A cell with no differing pixel yields an
    // empty rect.
    const QRgb background = image.pixel(cell.left() + 1, cell.center().y());
    QRect ink;
    for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The darkest pixel of `area`: the text's colour on a light background.
QColor DarkestIn(const QImage &image, const QRect &area)
{
    // The search starts from white, so an empty area, or one with nothing darker than white,
    // yields white.
    QColor darkest(Qt::white);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(darkest.rgb()))
                darkest = QColor(image.pixel(x, y));
    return darkest;
}

} // namespace

class TestOneLineDelegate : public QObject
{
    Q_OBJECT

private slots:
    void drawsWhereTheStyleDraws_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selected");
        // Direction is stored as an int in its data column, and each direction gets the same four
        // rows.
        for (const int direction : {int(Qt::RightToLeft), int(Qt::LeftToRight)}) {
            const char *side = direction == Qt::RightToLeft ? "right to left" : "left to right";
            QTest::addRow("%s, fits", side) << direction << Short << false;
            QTest::addRow("%s, elided", side) << direction << Long << false;
            QTest::addRow("%s, fits, selected", side) << direction << Short << true;
            QTest::addRow("%s, Latin", side) << direction << QStringLiteral("AB12 Latin text") << false;
        }
    }

    void drawsWhereTheStyleDraws()
    {
        QFETCH(int, direction);
        QFETCH(QString, text);
        QFETCH(bool, selected);
        QStandardItemModel model(2, 1);
        // Row 0 keeps the view's default delegate and row 1 gets OneLineDelegate, with the same
        // text in both, so row 0 is the style's reference painting.
        model.setItem(0, 0, new QStandardItem(text));
        model.setItem(1, 0, new QStandardItem(text));
        QTableView view;
        view.setLayoutDirection(Qt::LayoutDirection(direction));
        view.setWordWrap(false); // the style's painting on one line too
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setFocusPolicy(Qt::NoFocus);
        view.resize(260, 120);
        view.setColumnWidth(0, 200);
        view.setItemDelegateForRow(1, new OneLineDelegate(&view));
        if (selected)
            view.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select);
        if (selected)
            view.selectionModel()->select(model.index(1, 0), QItemSelectionModel::Select);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A single grab of the viewport holds both cells, so both are measured in the same pixels.
        const QImage image = view.viewport()->grab().toImage();

        const QRect styleCell = view.visualRect(model.index(0, 0));
        const QRect oneLineCell = view.visualRect(model.index(1, 0));
        // The style's ink box is shifted down by the distance between the two rows, which lines it
        // up with the OneLineDelegate cell for the edge comparisons.
        const QRect styleInk = InkOf(image, styleCell).translated(0, oneLineCell.top() - styleCell.top());
        const QRect oneLineInk = InkOf(image, oneLineCell);
        QVERIFY(!styleInk.isEmpty());
        // On failure, the message gives the ink box as x,y and width x height.
        QVERIFY2(oneLineCell.contains(oneLineInk), qPrintable(QStringLiteral("ink %1,%2 %3x%4")
                                                                  .arg(oneLineInk.x())
                                                                  .arg(oneLineInk.y())
                                                                  .arg(oneLineInk.width())
                                                                  .arg(oneLineInk.height())));
        // Each of the four edges may differ from the style's by at most 3 pixels. For example, a
        // left edge of 15 against 12 passes, while 16 against 12 fails.
        for (const auto &[mine, theirs] :
             {std::pair{oneLineInk.left(), styleInk.left()}, std::pair{oneLineInk.right(), styleInk.right()},
              std::pair{oneLineInk.top(), styleInk.top()}, std::pair{oneLineInk.bottom(), styleInk.bottom()}})
            QVERIFY2(qAbs(mine - theirs) <= 3, qPrintable(QStringLiteral("%1 against %2").arg(mine).arg(theirs)));
        // DarkestIn takes the darkest pixel as the text colour, which assumes a light background,
        // so the colour check runs only for unselected rows.
        if (!selected) {
            const QColor mine = DarkestIn(image, oneLineInk);
            // Before sampling, the style's box is shifted back up to its own row.
            const QColor theirs = DarkestIn(image, styleInk.translated(0, styleCell.top() - oneLineCell.top()));
            // The grey levels of the two text colours may differ by at most 40 on the 0 to 255
            // scale.
            QVERIFY2(qAbs(qGray(mine.rgb()) - qGray(theirs.rgb())) <= 40,
                     qPrintable(mine.name() + u' ' + theirs.name()));
        }
    }

    void newTextRepainted()
    {
        QStandardItemModel model(1, 1);
        model.setItem(0, 0, new QStandardItem(Short));
        QTableView view;
        view.setModel(&model);
        view.setItemDelegate(new OneLineDelegate(&view));
        view.setFocusPolicy(Qt::NoFocus);
        view.setColumnWidth(0, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QRect cell = view.visualRect(model.index(0, 0));
        const QRect before = InkOf(view.viewport()->grab().toImage(), cell);
        // The same cell is grabbed again after the text becomes three copies. Ink more than twice
        // the old width shows the cell was repainted with the new text.
        model.item(0, 0)->setText(Short + Short + Short);
        const QRect after = InkOf(view.viewport()->grab().toImage(), cell);
        QVERIFY2(after.width() > before.width() * 2,
                 qPrintable(QStringLiteral("%1 then %2").arg(before.width()).arg(after.width())));
    }
};

QTEST_MAIN(TestOneLineDelegate)
#include "tst_onelinedelegate.moc"
