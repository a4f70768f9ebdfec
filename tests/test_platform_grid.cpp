// The list grid and the editable grid as the windows use them: row counts,
// row removal, captions from a format string, hidden columns, sorting, the
// current cell and its events; and cell editing with its commit, key and
// caret rules.

#include "platform/EditGrid.h"
#include "platform/FlexGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window that records the keys the grid passed on to it.
class KeyWindow : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        keys << event->key();
        event->accept();
    }
};

const QString BillFormat = QStringLiteral(
    "SNO | ITEM ID |BARCODE       |STYLE CODE    |          DESCRIPTION                                       "
    "|SALES RATE| QTY  | AMOUNT   |Vat|");

// A bill grid in a shown, active window with the focus in the grid; every
// AfterEdit and CellCommit is logged with the current cell and the cell text
// the handler reads at that moment.
struct BillFixture
{
    KeyWindow window;
    QLineEdit *otherBox = nullptr;
    EditGrid *grid = nullptr;
    QStringList log;

    explicit BillFixture(int lines = 1)
    {
        auto *layout = new QVBoxLayout(&window);
        otherBox = new QLineEdit(&window);
        grid = new EditGrid(&window);
        layout->addWidget(otherBox);
        layout->addWidget(grid);
        grid->setFormatString(BillFormat);
        grid->setRows(1 + lines);
        grid->setRow(1);
        grid->setCol(2);
        QObject::connect(grid, &EditGrid::AfterEdit, grid, [this](int r, int c) {
            log << QStringLiteral("AfterEdit %1,%2 at %3,%4 '%5'")
                       .arg(r).arg(c).arg(grid->Row()).arg(grid->Col()).arg(grid->TextMatrix(r, c));
        });
        QObject::connect(grid, &EditGrid::CellCommit, grid, [this](int r, int c) {
            log << QStringLiteral("CellCommit %1,%2 at %3,%4 '%5'")
                       .arg(r).arg(c).arg(grid->Row()).arg(grid->Col()).arg(grid->TextMatrix(r, c));
        });
        window.resize(900, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }

    QLineEdit *editor() const { return grid->findChild<QLineEdit *>(); }
};

QStringList column(const FlexGrid &grid, int col)
{
    QStringList texts;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        texts << grid.TextMatrix(r, col);
    return texts;
}

} // namespace

class TestPlatformGrid : public QObject
{
    Q_OBJECT

private slots:
    // list grid
    void rowsAppendAndCut();
    void removeItemShiftsRowsUp();
    void rowDataTravelsWithItsRow();
    void addItemAndClear();
    void formatStringCaptionsAndAlignment_data();
    void formatStringCaptionsAndAlignment();
    void formatStringWidthsAndRowCaptions();
    void colWidthZeroHides();
    void sortRowsUnderTheHeader_data();
    void sortRowsUnderTheHeader();
    void currentCellBoldAndSelection();
    void keyCodesAndSwallowing();
    void clicks();
    void largeFill();

    // editable grid
    void enterCommitsWithColumnMoved_data();
    void enterCommitsWithColumnMoved();
    void keyHandlersSwallowAndSeeCommittedText();
    void cellsThatOpenNoEditor_data();
    void cellsThatOpenNoEditor();
    void escapeGoesToTheWindow();
    void editPosition_data();
    void editPosition();
    void editPositionAtClick();
    void gridMovesCloseTheEditorQuietly();
    void upDownEndTheEditThenMove();
    void movedOntoCellCaretAtEndUnlessSelectOnMove_data();
    void movedOntoCellCaretAtEndUnlessSelectOnMove();
    void writtenTextOutlivesTyping();
    void typingOnACellOpensTheEditor();
    void focusEvents();
    void billEntryRoad();
};

// ---------------------------------------------------------------- list grid

void TestPlatformGrid::rowsAppendAndCut()
{
    FlexGrid g;
    g.setCols(3);
    QCOMPARE(g.Rows(), 2);
    QCOMPARE(g.FixedRows(), 1);
    QCOMPARE(g.Row(), 1);

    g.setRows(1);
    QCOMPARE(g.Rows(), 1);
    QCOMPARE(g.Row(), 0);

    g.setRows(g.Rows() + 1);
    g.setRows(g.Rows() + 1);
    QCOMPARE(g.Rows(), 3);
    g.setTextMatrix(1, 0, QStringLiteral("a"));
    g.setTextMatrix(2, 0, QStringLiteral("b"));
    g.setRow(2);

    g.setRows(2); // cuts the current row: the last row becomes current
    QCOMPARE(g.Rows(), 2);
    QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("a"));
    QCOMPARE(g.Row(), 1);

    g.setRows(3); // an appended row is empty, not the one cut before
    QCOMPARE(g.TextMatrix(2, 0), QString());

    g.setRows(0); // the caption row stays
    QCOMPARE(g.Rows(), 1);

    g.setTextMatrix(5, 0, QStringLiteral("x")); // outside the grid: ignored
    QCOMPARE(g.Rows(), 1);
    QCOMPARE(g.TextMatrix(5, 0), QString());

    // Without a fixed row, row 0 is an ordinary row.
    g.setFixedRows(0);
    g.setRows(0);
    QCOMPARE(g.Rows(), 0);
    g.AddItem(QStringLiteral("first"));
    QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("first"));
    QVERIFY(!g.isRowHidden(0));
    QVERIFY(g.horizontalHeader()->isHidden());
}

void TestPlatformGrid::removeItemShiftsRowsUp()
{
    FlexGrid g;
    g.setCols(2);
    g.setTextMatrix(0, 0, QStringLiteral("Name"));
    g.setRows(5);
    const QStringList lines{"a", "b", "c", "d"};
    for (int i = 0; i < lines.size(); ++i)
        g.setTextMatrix(i + 1, 0, lines[i]);
    g.setRow(3); // on "c"

    QVERIFY(g.RemoveItem(2));
    QCOMPARE(column(g, 0), QStringList({"a", "c", "d"}));
    QCOMPARE(g.Row(), 2); // stays on its line
    QCOMPARE(g.Text(), QStringLiteral("c"));

    QVERIFY(g.RemoveItem(2)); // the current row itself: the line below moves into it
    QCOMPARE(g.Row(), 2);
    QCOMPARE(g.Text(), QStringLiteral("d"));

    QVERIFY(!g.RemoveItem(0)); // the caption row
    QVERIFY(!g.RemoveItem(7)); // outside the grid
    QVERIFY(g.RemoveItem(1));
    QCOMPARE(column(g, 0), QStringList({"d"}));
    QVERIFY(!g.RemoveItem(1)); // the only row under the captions
    QCOMPARE(g.Rows(), 2);
    QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("Name"));
}

void TestPlatformGrid::rowDataTravelsWithItsRow()
{
    FlexGrid g;
    g.setFormatString(QStringLiteral("Name|Key"));
    g.setRows(5);
    const QStringList lines{"a", "b", "c", "d"};
    for (int i = 0; i < lines.size(); ++i) {
        g.setTextMatrix(i + 1, 0, lines[i]);
        g.setTextMatrix(i + 1, 1, QString::number(4 - i));
    }
    // Kept on a line with text and on a row whose first cell is empty.
    g.setRowData(2, QStringLiteral("of b"));
    g.setRowData(4, 7);
    g.setTextMatrix(4, 0, QString());
    const auto data = [&g] {
        QStringList all;
        for (int r = 1; r < g.Rows(); ++r)
            all << g.RowData(r).toString();
        return all;
    };
    QCOMPARE(data(), QStringList({"", "of b", "", "7"}));
    QCOMPARE(g.TextMatrix(2, 0), QStringLiteral("b")); // never shown

    QVERIFY(g.RemoveItem(1)); // a row above: the data moves up with its row
    g.AddItem(QStringLiteral("new\t9"), 1);
    QCOMPARE(data(), QStringList({"", "of b", "", "7"}));
    g.setCol(1);
    g.setColSel(1);
    g.setSort(FlexGrid::flexSortNumericAscending);
    QCOMPARE(column(g, 0), QStringList({"", "c", "b", "new"}));
    QCOMPARE(data(), QStringList({"7", "", "of b", ""}));

    QVERIFY(g.RemoveItem(1)); // the row itself: its data goes
    QCOMPARE(data(), QStringList({"", "of b", ""}));
    g.setRows(2); // cut off
    g.setRows(4);
    QCOMPARE(data(), QStringList({"", "", ""}));
    g.setRowData(1, QStringLiteral("x"));
    g.Clear();
    QVERIFY(!g.RowData(1).isValid());
    g.setRowData(9, QStringLiteral("outside")); // ignored
    QVERIFY(!g.RowData(9).isValid());
}

void TestPlatformGrid::addItemAndClear()
{
    FlexGrid g;
    g.setFormatString(QStringLiteral("Id|Name|Rate"));
    g.setRows(1);
    g.AddItem(QStringLiteral("1\tApple\t3.50"));
    g.AddItem(QStringLiteral("2\tPear"));
    g.AddItem(QStringLiteral("0\tFirst"), 1);
    g.AddItem(QStringLiteral("x"), 0); // never among the fixed rows
    QCOMPARE(g.Rows(), 5);
    QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("Id"));
    QCOMPARE(column(g, 0), QStringList({"x", "0", "1", "2"}));
    QCOMPARE(column(g, 1), QStringList({"", "First", "Apple", "Pear"}));
    QCOMPARE(column(g, 2), QStringList({"", "", "3.50", ""}));

    g.setRow(3);
    g.setCellFontBold(true);
    g.Clear();
    QCOMPARE(g.Rows(), 5);
    QCOMPARE(g.Cols(), 3);
    QCOMPARE(g.TextMatrix(0, 0), QString());
    QCOMPARE(column(g, 1), QStringList({"", "", "", ""}));
    QVERIFY(!g.CellFontBold());
}

void TestPlatformGrid::formatStringCaptionsAndAlignment_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("alignments");

    const int g = FlexGrid::flexAlignGeneral;
    QTest::newRow("bill grid, trailing bar gives an empty last column")
        << BillFormat
        << QStringList({"SNO ", " ITEM ID ", "BARCODE       ", "STYLE CODE    ",
                        "          DESCRIPTION                                       ",
                        "SALES RATE", " QTY  ", " AMOUNT   ", "Vat", ""})
        << QList<int>({g, g, g, g, g, g, g, g, g, g});
    QTest::newRow("alignment marks")
        << QStringLiteral("<Region|^Product|>Sales|Notes")
        << QStringList({"Region", "Product", "Sales", "Notes"})
        << QList<int>({FlexGrid::flexAlignLeftCenter, FlexGrid::flexAlignCenterCenter,
                       FlexGrid::flexAlignRightCenter, g});
    QTest::newRow("tally grid")
        << QStringLiteral("Pay Code | Discription%1| Actual Amount").arg(QString(59, u' '))
        << QStringList({"Pay Code ", QStringLiteral(" Discription%1").arg(QString(59, u' ')), " Actual Amount"})
        << QList<int>({g, g, g});
}

void TestPlatformGrid::formatStringCaptionsAndAlignment()
{
    QFETCH(QString, format);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, alignments);

    FlexGrid grid;
    grid.setCols(12);
    grid.setFormatString(format);
    QCOMPARE(grid.FormatString(), format);
    QCOMPARE(grid.Cols(), captions.size());
    for (int c = 0; c < captions.size(); ++c) {
        QCOMPARE(grid.TextMatrix(0, c), captions[c]);
        QCOMPARE(grid.horizontalHeaderItem(c)->text(), captions[c]); // the captions on screen
        QCOMPARE(grid.ColAlignment(c), alignments[c]);
    }
}

void TestPlatformGrid::formatStringWidthsAndRowCaptions()
{
    FlexGrid grid;
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    grid.setFont(font);
    grid.setFormatString(QStringLiteral("Code|Code |1234567890|12345678901234567890"));

    // Each column is as wide as its part, blanks included, in the grid's font.
    const QFontMetrics metrics(grid.font());
    auto advance = [&](const QString &t) { return metrics.horizontalAdvance(t) * FlexGrid::TwipsPerPixel; };
    QVERIFY(grid.ColWidth(1) > grid.ColWidth(0));
    QCOMPARE(grid.ColWidth(1) - grid.ColWidth(0), advance(QStringLiteral("Code ")) - advance(QStringLiteral("Code")));
    QCOMPARE(grid.ColWidth(3) - grid.ColWidth(2),
             advance(QStringLiteral("12345678901234567890")) - advance(QStringLiteral("1234567890")));

    // Captions of rows after ";" go into column 0 from row 1 on.
    grid.setFormatString(QStringLiteral("|A|B;|East|West|North"));
    QCOMPARE(grid.Cols(), 3);
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(grid.TextMatrix(0, 0), QString());
    QCOMPARE(column(grid, 0), QStringList({"East", "West", "North"}));
}

void TestPlatformGrid::colWidthZeroHides()
{
    FlexGrid grid;
    grid.setCols(3);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    grid.setColWidth(1, 0);
    QVERIFY(grid.isColumnHidden(1));
    QCOMPARE(grid.ColWidth(1), 0);
    grid.setCol(0);
    QTest::keyClick(&grid, Qt::Key_Right); // the arrow passes over the hidden column
    QCOMPARE(grid.Col(), 2);

    grid.setColWidth(1, 1500);
    QVERIFY(!grid.isColumnHidden(1));
    QCOMPARE(grid.columnWidth(1), 100); // 15 twips to the pixel
    QCOMPARE(grid.ColWidth(1), 1500);
}

void TestPlatformGrid::sortRowsUnderTheHeader_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("sorted");

    QTest::newRow("numeric descending, texts read as 0 keep their order")
        << int(FlexGrid::flexSortNumericDescending)
        << QStringList({"2", "10", "1.5", "", "abc", "7"}) << QStringList({"10", "7", "2", "1.5", "", "abc"});
    QTest::newRow("numeric ascending")
        << int(FlexGrid::flexSortNumericAscending)
        << QStringList({"2", "10", "1.5"}) << QStringList({"1.5", "2", "10"});
    QTest::newRow("generic ascending: numbers first, texts without case")
        << int(FlexGrid::flexSortGenericAscending)
        << QStringList({"b", "10", "A", "9"}) << QStringList({"9", "10", "A", "b"});
    QTest::newRow("generic descending")
        << int(FlexGrid::flexSortGenericDescending)
        << QStringList({"b", "10", "A", "9"}) << QStringList({"b", "A", "10", "9"});
    QTest::newRow("string with case")
        << int(FlexGrid::flexSortStringAscending)
        << QStringList({"b", "B", "a", "A"}) << QStringList({"A", "B", "a", "b"});
    QTest::newRow("string without case, equal texts keep their order")
        << int(FlexGrid::flexSortStringNoCaseAscending)
        << QStringList({"b", "B", "a", "A"}) << QStringList({"a", "A", "b", "B"});
    QTest::newRow("none leaves the rows")
        << int(FlexGrid::flexSortNone)
        << QStringList({"2", "10", "1"}) << QStringList({"2", "10", "1"});
}

void TestPlatformGrid::sortRowsUnderTheHeader()
{
    QFETCH(int, setting);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, sorted);

    FlexGrid grid;
    grid.setFormatString(QStringLiteral("Line|Key"));
    grid.setRows(1 + cells.size());
    for (int i = 0; i < cells.size(); ++i) {
        grid.setTextMatrix(i + 1, 0, QStringLiteral("line %1").arg(i));
        grid.setTextMatrix(i + 1, 1, cells[i]);
    }
    grid.setRow(2);
    grid.setCol(1);
    grid.setColSel(1);
    grid.setCellFontBold(true);
    const QString boldLine = grid.TextMatrix(2, 0);
    grid.setSort(setting);

    QCOMPARE(column(grid, 1), sorted);
    for (int r = 1; r < grid.Rows(); ++r) // whole rows move
        QCOMPARE(grid.TextMatrix(r, 0), QStringLiteral("line %1").arg(cells.indexOf(grid.TextMatrix(r, 1))));
    QCOMPARE(grid.TextMatrix(0, 0), QStringLiteral("Line"));
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Key"));
    QCOMPARE(grid.Row(), 2); // the current row number is not moved
    for (int r = 1; r < grid.Rows(); ++r) { // bold type travels with its cell
        grid.setRow(r);
        QCOMPARE(grid.CellFontBold(), grid.TextMatrix(r, 0) == boldLine);
    }
}

void TestPlatformGrid::currentCellBoldAndSelection()
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(4);
    int entered = 0;
    int changed = 0;
    connect(&grid, &FlexGrid::EnterCell, &grid, [&] { ++entered; });
    connect(&grid, &FlexGrid::RowColChange, &grid, [&] { ++changed; });

    grid.setRow(2);
    grid.setCol(1);
    grid.setRow(2); // already there: no event
    grid.setRow(9); // outside the grid: ignored
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(grid.Col(), 1);
    QCOMPARE(entered, 2);
    QCOMPARE(changed, 2);

    grid.setText(QStringLiteral("x"));
    QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("x"));
    grid.setCellFontBold(true);
    QVERIFY(grid.CellFontBold());
    grid.setRow(1);
    QVERIFY(!grid.CellFontBold());
    grid.setRow(2);
    QVERIFY(grid.CellFontBold());

    QCOMPARE(grid.ColSel(), 1); // the selection follows the current cell
    grid.setColSel(2);
    grid.setRowSel(3);
    QCOMPARE(grid.ColSel(), 2);
    QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 4);
    grid.setCol(0);
    QCOMPARE(grid.ColSel(), 0);
    QCOMPARE(grid.RowSel(), 2);

    grid.setSelectionMode(FlexGrid::flexSelectionByRow);
    QCOMPARE(grid.SelectionMode(), int(FlexGrid::flexSelectionByRow));
    QCOMPARE(grid.selectionModel()->selectedIndexes().size(), grid.Cols()); // the whole row shows selected
}

void TestPlatformGrid::keyCodesAndSwallowing()
{
    KeyWindow window;
    auto *grid = new FlexGrid(&window);
    grid->setCols(2);
    grid->setRows(5);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    int lastDown = -1;
    int lastShift = -1;
    int lastPress = -1;
    bool swallowDown = false;
    connect(grid, &FlexGrid::KeyDown, grid, [&](int &code, int shift) {
        lastDown = code;
        lastShift = shift;
        if (swallowDown && code == FlexGrid::VkDown)
            code = 0;
    });
    connect(grid, &FlexGrid::KeyPress, grid, [&](int &ascii) { lastPress = ascii; });

    struct KeyCase { Qt::Key key; Qt::KeyboardModifiers mods; int code; int shift; int ascii; };
    const KeyCase cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 13, 0, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13, 0, 13},
        {Qt::Key_Period, Qt::NoModifier, 190, 0, '.'},
        {Qt::Key_Period, Qt::KeypadModifier, 110, 0, '.'},
        {Qt::Key_Comma, Qt::NoModifier, 188, 0, ','},
        {Qt::Key_Slash, Qt::NoModifier, 191, 0, '/'},
        {Qt::Key_Delete, Qt::NoModifier, 46, 0, -1},
        {Qt::Key_Control, Qt::NoModifier, 17, 2, -1},
        {Qt::Key_A, Qt::NoModifier, 65, 0, 'a'},
        {Qt::Key_7, Qt::NoModifier, 55, 0, '7'},
        {Qt::Key_F6, Qt::NoModifier, 117, 0, -1},
        {Qt::Key_F1, Qt::ControlModifier | Qt::ShiftModifier, 112, 3, -1},
    };
    for (const KeyCase &k : cases) {
        lastDown = lastShift = lastPress = -1;
        QTest::keyClick(grid, k.key, k.mods);
        QCOMPARE(lastDown, k.code);
        QCOMPARE(lastShift, k.shift);
        QCOMPARE(lastPress, k.ascii);
    }
    // Keys the list does not use go on to the window; arrows move the row.
    QVERIFY(window.keys.contains(Qt::Key_Return));
    window.keys.clear();
    grid->setRow(1);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->Row(), 2);
    swallowDown = true;
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->Row(), 2);
    QVERIFY(window.keys.isEmpty());
}

void TestPlatformGrid::clicks()
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(5);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    int clicks = 0;
    int doubleClicks = 0;
    connect(&grid, &FlexGrid::Click, &grid, [&] { ++clicks; });
    connect(&grid, &FlexGrid::DblClick, &grid, [&] { ++doubleClicks; });

    const QRect cell = grid.visualRect(grid.model()->index(3, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid.Row(), 3);
    QCOMPARE(grid.Col(), 1);
    QCOMPARE(clicks, 1);

    // A double click as the system delivers it: press, release, double
    // click, release. Only the first release is a click.
    const QRect other = grid.visualRect(grid.model()->index(2, 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, other.center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, other.center());
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, other.center());
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(doubleClicks, 1);
    QCOMPARE(clicks, 2);
}

void TestPlatformGrid::largeFill()
{
    FlexGrid grid;
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setFormatString(QStringLiteral("Id|Name|Qty|Rate|Amount"));
    grid.setRows(1);
    grid.setRedraw(false);
    QVERIFY(!grid.Redraw());
    for (int i = 1; i <= 10000; ++i) {
        grid.setRows(grid.Rows() + 1);
        const int r = grid.Rows() - 1;
        grid.setTextMatrix(r, 0, QString::number(i));
        grid.setTextMatrix(r, 1, QStringLiteral("Item %1").arg(i));
        grid.setTextMatrix(r, 2, QStringLiteral("1"));
        grid.setTextMatrix(r, 3, QStringLiteral("2.50"));
        grid.setTextMatrix(r, 4, QStringLiteral("2.50"));
    }
    grid.setRedraw(true);
    QCOMPARE(grid.Rows(), 10001);
    QCOMPARE(grid.TextMatrix(10000, 1), QStringLiteral("Item 10000"));

    grid.setCol(0);
    grid.setColSel(0);
    grid.setSort(FlexGrid::flexSortNumericDescending);
    QCOMPARE(grid.TextMatrix(1, 0), QStringLiteral("10000"));
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("Item 10000"));
    QCOMPARE(grid.TextMatrix(10000, 0), QStringLiteral("1"));
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Name"));

    grid.setTopRow(5000);
    QCOMPARE(grid.TopRow(), 5000);
}

// ---------------------------------------------------------------- editable grid

void TestPlatformGrid::enterCommitsWithColumnMoved_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rowAfter");
    QTest::addColumn<int>("colAfter");

    QTest::newRow("BARCODE") << 2 << 2 << QStringLiteral("6281") << 1 << 3;
    QTest::newRow("SALES RATE") << 2 << 5 << QStringLiteral("12.5") << 1 << 6;
    QTest::newRow("QTY") << 2 << 6 << QStringLiteral("3") << 1 << 7;
    QTest::newRow("last column to the next row") << 2 << 9 << QStringLiteral("x") << 2 << 9;
    QTest::newRow("last column of the last row stays") << 1 << 9 << QStringLiteral("x") << 1 << 9;
}

void TestPlatformGrid::enterCommitsWithColumnMoved()
{
    QFETCH(int, lines);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(int, rowAfter);
    QFETCH(int, colAfter);

    BillFixture f(lines);
    f.grid->setCol(col);
    f.grid->StartEdit();
    QVERIFY(f.grid->IsEditing());
    QTest::keyClicks(f.grid, typed);
    QCOMPARE(f.grid->TextMatrix(1, col), typed); // the typed text is readable while editing
    QVERIFY(f.log.isEmpty());

    QTest::keyClick(f.grid, Qt::Key_Return);
    QCOMPARE(f.log, QStringList({
        QStringLiteral("AfterEdit 1,%1 at 1,%1 '%2'").arg(col).arg(typed),
        QStringLiteral("CellCommit 1,%1 at %2,%3 '%4'").arg(col).arg(rowAfter).arg(colAfter).arg(typed),
    }));
    QCOMPARE(f.grid->Row(), rowAfter);
    QCOMPARE(f.grid->Col(), colAfter);
    QCOMPARE(f.grid->TextMatrix(1, col), typed);
    // Typing goes on in the next cell; in the last cell the edit just ends.
    const bool moved = rowAfter != 1 || colAfter != col;
    QCOMPARE(f.grid->IsEditing(), moved);
    if (moved) // ready for typing: what is typed replaces the cell's text
        QCOMPARE(f.grid->EditText(), f.grid->TextMatrix(rowAfter, colAfter));
}

void TestPlatformGrid::keyHandlersSwallowAndSeeCommittedText()
{
    BillFixture f;
    EditGrid *grid = f.grid;
    QStringList seen;
    bool emptyOnEveryKey = false; // a rule that empties a cell it finds empty
    connect(grid, &EditGrid::KeyDown, grid, [&](int &code, int) {
        const QString text = grid->TextMatrix(grid->Row(), grid->Col());
        seen << text;
        if (code == FlexGrid::VkPeriod)
            code = 0;
        if (emptyOnEveryKey && text.isEmpty())
            grid->setTextMatrix(grid->Row(), grid->Col(), QString());
        if (code == FlexGrid::VkReturn && text.size() > 2) // a length cut on Enter
            grid->setTextMatrix(grid->Row(), grid->Col(), text.left(2));
    });

    // KeyDown sees the text from before the edit; outside it the typed text shows.
    grid->setTextMatrix(1, 2, QStringLiteral("111"));
    grid->StartEdit();
    QTest::keyClick(grid, Qt::Key_2);
    QCOMPARE(seen.last(), QStringLiteral("111"));
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("1112"));

    // A swallowed key does nothing and goes nowhere.
    QTest::keyClick(grid, Qt::Key_Period);
    QCOMPARE(grid->EditText(), QStringLiteral("1112"));
    QVERIFY(f.window.keys.isEmpty());

    // A write during KeyDown that changes the cell replaces the typed text.
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("11"));
    QCOMPARE(f.log.size(), 2);

    // A write that leaves the cell as it was keeps what is being typed, so a
    // code with letters survives a rule that empties an empty cell.
    f.log.clear();
    grid->setCol(3);
    grid->StartEdit();
    emptyOnEveryKey = true;
    QTest::keyClicks(grid, QStringLiteral("AB12"));
    QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("AB12"));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(f.log.last(), QStringLiteral("CellCommit 1,3 at 1,4 'AB12'"));

    // A swallowed Enter commits nothing.
    f.log.clear();
    emptyOnEveryKey = false;
    grid->StartEdit();
    QTest::keyClick(grid, Qt::Key_5);
    connect(grid, &EditGrid::KeyDown, grid, [](int &code, int) {
        if (code == FlexGrid::VkReturn)
            code = 0;
    });
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(grid->IsEditing());
    QVERIFY(f.log.isEmpty());
    QCOMPARE(grid->EditText(), QStringLiteral("5"));

    // KeyPress can swallow a character or put another in its place.
    connect(grid, &EditGrid::KeyPress, grid, [](int &ascii) {
        if (ascii == 'x')
            ascii = 0;
        else if (ascii >= 'a' && ascii <= 'z')
            ascii -= 'a' - 'A';
    });
    QTest::keyClicks(grid, QStringLiteral("axb"));
    QCOMPARE(grid->EditText(), QStringLiteral("5AB"));
}

void TestPlatformGrid::cellsThatOpenNoEditor_data()
{
    QTest::addColumn<QString>("cell");
    QTest::newRow("column edit flag off") << QStringLiteral("locked");
    QTest::newRow("editing switch off") << QStringLiteral("switch");
    QTest::newRow("caption row") << QStringLiteral("caption");
    QTest::newRow("hidden column") << QStringLiteral("hidden");
}

void TestPlatformGrid::cellsThatOpenNoEditor()
{
    QFETCH(QString, cell);
    BillFixture f;
    EditGrid *grid = f.grid;
    int row = 1;
    int col = 4;
    if (cell == QLatin1String("locked")) {
        grid->setColEditable(4, false);
        QVERIFY(!grid->ColEditable(4));
    } else if (cell == QLatin1String("switch")) {
        grid->setEditable(false);
        QVERIFY(!grid->Editable());
    } else if (cell == QLatin1String("caption")) {
        row = 0;
    } else {
        grid->setColWidth(4, 0);
    }
    grid->setRow(row);
    grid->setCol(col);
    const QString before = grid->TextMatrix(row, col);

    grid->StartEdit();
    QVERIFY(!grid->IsEditing());
    QTest::keyClicks(grid, QStringLiteral("55"));
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(!grid->IsEditing());
    QCOMPARE(grid->TextMatrix(row, col), before);
    QVERIFY(f.log.isEmpty());
}

void TestPlatformGrid::escapeGoesToTheWindow()
{
    BillFixture f;
    int downs = 0;
    connect(f.grid, &EditGrid::KeyDown, f.grid, [&](int &, int) { ++downs; });
    f.grid->StartEdit();
    QTest::keyClicks(f.grid, QStringLiteral("12"));
    downs = 0;

    QTest::keyClick(f.grid, Qt::Key_Escape);
    QCOMPARE(downs, 1);
    QVERIFY(f.grid->IsEditing());
    QCOMPARE(f.grid->EditText(), QStringLiteral("12"));
    QCOMPARE(f.window.keys, QList<int>({Qt::Key_Escape}));

    // The same when the key arrives at the editor, which has the focus.
    QLineEdit *editor = f.editor();
    QCOMPARE(QApplication::focusWidget(), editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(downs, 2);
    QVERIFY(f.grid->IsEditing());
    QCOMPARE(f.window.keys, QList<int>({Qt::Key_Escape, Qt::Key_Escape}));
    QVERIFY(f.log.isEmpty());
}

void TestPlatformGrid::editPosition_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<QString>("result");
    QTest::newRow("0 selects the text") << 0 << QStringLiteral("9");
    QTest::newRow("1 caret at the start") << 1 << QStringLiteral("912345");
    QTest::newRow("2 caret at the end") << 2 << QStringLiteral("123459");
    QTest::newRow("3 outside a click: at the end") << 3 << QStringLiteral("123459");
    QTest::newRow("StartEdit alone") << -1 << QStringLiteral("123459");
}

void TestPlatformGrid::editPosition()
{
    QFETCH(int, placement);
    QFETCH(QString, result);
    BillFixture f;
    f.grid->setTextMatrix(1, 2, QStringLiteral("12345"));
    f.grid->EditPosition(0); // no editor yet: nothing happens
    f.grid->StartEdit();
    if (placement >= 0)
        f.grid->EditPosition(placement);
    QTest::keyClick(f.grid, Qt::Key_9);
    QCOMPARE(f.grid->EditText(), result);
}

void TestPlatformGrid::editPositionAtClick()
{
    BillFixture f(2);
    EditGrid *grid = f.grid;
    grid->setTextMatrix(2, 2, QStringLiteral("12345"));
    // The click handler of the bill: column 2 of the clicked row, in editing.
    connect(grid, &EditGrid::Click, grid, [grid] {
        grid->setCol(2);
        grid->StartEdit();
        grid->EditPosition(EditGrid::editCaretAtClick);
    });
    const QRect cell = grid->visualRect(grid->model()->index(2, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 2, cell.center().y()));
    QCOMPARE(grid->Row(), 2);
    QVERIFY(grid->IsEditing());
    QTest::keyClick(grid, Qt::Key_9);
    QCOMPARE(grid->EditText(), QStringLiteral("912345"));
}

void TestPlatformGrid::gridMovesCloseTheEditorQuietly()
{
    BillFixture f(3);
    EditGrid *grid = f.grid;

    // A move made by code keeps the typed text, without events.
    grid->StartEdit();
    QTest::keyClicks(grid, QStringLiteral("77"));
    grid->setCol(5);
    QVERIFY(!grid->IsEditing());
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("77"));

    // So does switching the column's edit flag off.
    grid->StartEdit();
    QTest::keyClick(grid, Qt::Key_9);
    grid->setColEditable(5, false);
    QVERIFY(!grid->IsEditing());
    QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("9"));

    // A write from outside a key handler shows in the editor.
    grid->setCol(6);
    grid->StartEdit();
    grid->setTextMatrix(1, 6, QStringLiteral("4"));
    QCOMPARE(grid->EditText(), QStringLiteral("4"));

    // Removing a row above keeps the editor on its line.
    grid->setRow(3);
    grid->StartEdit();
    QTest::keyClick(grid, Qt::Key_X);
    QVERIFY(grid->RemoveItem(1));
    QVERIFY(grid->IsEditing());
    QCOMPARE(grid->Row(), 2);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->TextMatrix(2, 6), QStringLiteral("x"));
    QCOMPARE(f.log.last(), QStringLiteral("CellCommit 2,6 at 2,7 'x'"));

    // Cutting the edited row away drops the editor and its text.
    f.log.clear();
    grid->setCol(2);
    grid->StartEdit();
    QTest::keyClicks(grid, QStringLiteral("zz"));
    grid->setRows(grid->Rows() - 1);
    QVERIFY(!grid->IsEditing());
    grid->setRows(grid->Rows() + 1);
    QCOMPARE(grid->TextMatrix(2, 2), QString());
    QVERIFY(f.log.isEmpty());
    QVERIFY(grid->hasFocus()); // the focus stays in the grid
}

void TestPlatformGrid::upDownEndTheEditThenMove()
{
    BillFixture f(3);
    EditGrid *grid = f.grid;
    grid->setRow(2);
    grid->setCol(6);
    grid->StartEdit();
    QTest::keyClick(grid, Qt::Key_4);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(f.log, QStringList({QStringLiteral("AfterEdit 2,6 at 2,6 '4'"),
                                 QStringLiteral("CellCommit 2,6 at 2,6 '4'")}));
    QCOMPARE(grid->Row(), 3);
    QVERIFY(grid->IsEditing()); // the cell reached is open for typing
    QTest::keyClick(grid, Qt::Key_5);
    QCOMPARE(grid->TextMatrix(3, 6), QStringLiteral("5"));
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(grid->Row(), 2);
    QCOMPARE(grid->EditText(), QStringLiteral("4"));

    // A commit handler that places the cursor itself keeps it there.
    connect(grid, &EditGrid::CellCommit, grid, [grid] {
        grid->setCol(5);
        grid->StartEdit();
    });
    grid->setRow(3);
    grid->StartEdit();
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(grid->Row(), 3);
    QCOMPARE(grid->Col(), 5);
    QVERIFY(grid->IsEditing());
}

void TestPlatformGrid::movedOntoCellCaretAtEndUnlessSelectOnMove_data()
{
    QTest::addColumn<bool>("selectOnMove");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typedAfterMove");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<bool>("columnSelects"); // the column's own select flag

    // A cell reached from the line below: what is typed goes after its text.
    QTest::newRow("Up, caret after the text") << false << int(Qt::Key_Up) << "1" << "62811" << true;
    QTest::newRow("Down, caret after the text") << false << int(Qt::Key_Down) << "1" << "62811" << true;
    QTest::newRow("Enter from the last column") << false << int(Qt::Key_Return) << "1" << "62811" << true;
    // A sheet of counts: the count reached is typed anew.
    QTest::newRow("Up, text selected") << true << int(Qt::Key_Up) << "1" << "1" << true;
    QTest::newRow("Down, text selected") << true << int(Qt::Key_Down) << "1" << "1" << true;
    QTest::newRow("Page Up, text selected") << true << int(Qt::Key_PageUp) << "1" << "1" << true;
    QTest::newRow("Page Down, text selected") << true << int(Qt::Key_PageDown) << "1" << "1" << true;
    QTest::newRow("Enter from the last column, text selected") << true << int(Qt::Key_Return) << "1" << "1" << true;
    // A bill line's barcode in a grid that selects the other cells: what
    // is typed goes after it, it is never replaced by the typing.
    QTest::newRow("Up, the column keeps the caret") << true << int(Qt::Key_Up) << "1" << "62811" << false;
    QTest::newRow("Page Down, the column keeps the caret") << true << int(Qt::Key_PageDown) << "1" << "62811"
                                                           << false;
}

void TestPlatformGrid::movedOntoCellCaretAtEndUnlessSelectOnMove()
{
    QFETCH(bool, selectOnMove);
    QFETCH(int, key);
    QFETCH(QString, typedAfterMove);
    QFETCH(QString, committed);
    QFETCH(bool, columnSelects);

    BillFixture f(3);
    EditGrid *grid = f.grid;
    QVERIFY(!grid->SelectOnMove()); // off unless a window turns it on
    grid->setSelectOnMove(selectOnMove);
    const int col = key == Qt::Key_Return ? grid->Cols() - 1 : 2;
    QVERIFY(grid->ColSelectOnMove(col)); // on for every column until turned off
    grid->setColSelectOnMove(col, columnSelects);
    const bool down = key == Qt::Key_Down || key == Qt::Key_PageDown || key == Qt::Key_Return;
    const int from = down ? 1 : 3;
    const int to = key == Qt::Key_PageUp ? 1 : key == Qt::Key_PageDown ? 3 : 2;
    grid->setTextMatrix(to, col, QStringLiteral("6281"));
    grid->setRow(from);
    grid->setCol(col);
    grid->StartEdit();
    QTest::keyClick(grid, Qt::Key(key));
    QCOMPARE(grid->Row(), to);
    QCOMPARE(grid->Col(), col);
    QVERIFY(grid->IsEditing());
    QTest::keyClicks(grid, typedAfterMove);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->TextMatrix(to, col), committed);
}

void TestPlatformGrid::writtenTextOutlivesTyping()
{
    BillFixture f(2);
    EditGrid *grid = f.grid;
    grid->setTextMatrix(1, 2, QStringLiteral("6281"));
    QCOMPARE(grid->WrittenText(1, 2), QStringLiteral("6281"));
    QCOMPARE(grid->WrittenText(2, 2), QString());

    // Typed, not committed: shown, the written text kept.
    grid->StartEdit();
    QTest::keyClicks(grid, QStringLiteral("99"));
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("628199"));
    QCOMPARE(grid->WrittenText(1, 2), QStringLiteral("6281"));
    // Kept in the cell when the grid moves the cursor away, and committed.
    grid->setRow(2);
    QVERIFY(!grid->IsEditing());
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("628199"));
    QCOMPARE(grid->WrittenText(1, 2), QStringLiteral("6281"));
    grid->setRow(1);
    grid->StartEdit();
    QTest::keyClick(grid, Qt::Key_Backspace);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("62819"));
    QCOMPARE(grid->WrittenText(1, 2), QStringLiteral("6281"));
    // Typed into an empty cell: its written text is empty.
    grid->setRow(2);
    grid->setCol(2);
    QTest::keyClicks(grid, QStringLiteral("7"));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(grid->TextMatrix(2, 2), QStringLiteral("7"));
    QCOMPARE(grid->WrittenText(2, 2), QString());

    // What the program writes is both.
    grid->setTextMatrix(1, 2, QStringLiteral("5000"));
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("5000"));
    QCOMPARE(grid->WrittenText(1, 2), QStringLiteral("5000"));
    // The written text moves with its row.
    grid->RemoveItem(1);
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("7"));
    QCOMPARE(grid->WrittenText(1, 2), QString());
}

void TestPlatformGrid::typingOnACellOpensTheEditor()
{
    // The tally: amounts typed over "0.00" without any handler of the window.
    KeyWindow window;
    auto *grid = new EditGrid(&window);
    grid->setSelectOnMove(true);
    grid->setFormatString(QStringLiteral("Pay Code | Discription| Actual Amount"));
    grid->setRows(3);
    for (int r = 1; r <= 2; ++r)
        grid->setTextMatrix(r, 2, QStringLiteral("0.00"));
    grid->setRow(1);
    grid->setCol(2);
    QStringList commits;
    connect(grid, &EditGrid::CellCommit, grid, [&](int r, int c) {
        commits << QStringLiteral("%1,%2 '%3'").arg(r).arg(c).arg(grid->TextMatrix(r, c));
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::keyClicks(grid, QStringLiteral("150.5"));
    QVERIFY(grid->IsEditing());
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("150.5"));
    QTest::keyClick(grid, Qt::Key_Return); // on to the next count, ready for typing
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("150.5"));
    QCOMPARE(grid->Row(), 2);
    QCOMPARE(grid->Col(), 2);
    QVERIFY(grid->IsEditing());
    QTest::keyClicks(grid, QStringLiteral("20")); // typed over the 0.00
    QCOMPARE(grid->EditText(), QStringLiteral("20"));
    QTest::keyClick(grid, Qt::Key_Return); // the last count: the edit just ends
    QCOMPARE(grid->Row(), 2);
    QVERIFY(!grid->IsEditing());
    QTest::keyClick(grid, Qt::Key_Return); // Enter with no editor open commits the cell as it is
    QCOMPARE(commits, QStringList({"1,2 '150.5'", "2,2 '20'", "2,2 '20'"}));

    QTest::keyClick(grid, Qt::Key_Up); // no editor open: a plain move
    QCOMPARE(grid->Row(), 1);
    QVERIFY(!grid->IsEditing());
    QTest::keyClick(grid, Qt::Key_F2); // F2 keeps the text
    QTest::keyClick(grid, Qt::Key_1);
    QCOMPARE(grid->EditText(), QStringLiteral("150.51"));
    QTest::keyClick(grid, Qt::Key_Backspace);
    QTest::keyClick(grid, Qt::Key_Down); // on to the next count, its text selected
    QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("150.5"));
    QCOMPARE(commits.last(), QStringLiteral("1,2 '150.5'"));
    QCOMPARE(grid->Row(), 2);
    QTest::keyClick(grid, Qt::Key_5);
    QCOMPARE(grid->EditText(), QStringLiteral("5"));
    QTest::keyClick(grid, Qt::Key_Up); // back up, and the arrows edit the text
    QTest::keyClick(grid, Qt::Key_End);
    QTest::keyClick(grid, Qt::Key_0);
    QCOMPARE(grid->EditText(), QStringLiteral("150.50"));
    QCOMPARE(grid->TextMatrix(2, 2), QStringLiteral("5"));
    QVERIFY(window.keys.isEmpty()); // every key was the grid's
}

void TestPlatformGrid::focusEvents()
{
    BillFixture f;
    int got = 0;
    int lost = 0;
    connect(f.grid, &EditGrid::GotFocus, f.grid, [&] { ++got; });
    connect(f.grid, &EditGrid::LostFocus, f.grid, [&] { ++lost; });
    f.otherBox->setFocus();
    QCOMPARE(lost, 1);

    f.grid->setFocus();
    QCOMPARE(got, 1);
    f.grid->StartEdit(); // the focus moves into the editor, still inside the grid
    QCOMPARE(QApplication::focusWidget(), f.editor());
    QTest::keyClick(f.grid, Qt::Key_Return); // on to the next cell, still in the editor
    QCOMPARE(QApplication::focusWidget(), f.editor());
    f.grid->setCol(5); // the editor closes: the focus goes back to the grid
    QCOMPARE(QApplication::focusWidget(), f.grid);
    QCOMPARE(got, 1);
    QCOMPARE(lost, 1);

    f.grid->StartEdit();
    f.otherBox->setFocus(); // leaving keeps the editor and its text
    QCOMPARE(lost, 2);
    QVERIFY(f.grid->IsEditing());
    f.grid->setFocus();
    QCOMPARE(got, 2);
    QCOMPARE(QApplication::focusWidget(), f.editor());
}

// The bill's entry cycle as the sale window drives it, with its rules cut
// down to what the grid must carry: a key rule that empties a BARCODE that is
// not a number, a scan on the commit that leaves column 3 current, and the
// QTY commit that opens a fresh entry row.
void TestPlatformGrid::billEntryRoad()
{
    BillFixture f;
    EditGrid *grid = f.grid;
    auto isNumeric = [](const QString &t) {
        bool ok = false;
        t.toDouble(&ok);
        return ok;
    };
    connect(grid, &EditGrid::KeyDown, grid, [&](int &, int) {
        const int r = grid->Row();
        if (grid->Col() == 2 && !isNumeric(grid->TextMatrix(r, 2))) {
            grid->setCol(2);
            grid->setTextMatrix(r, 2, QString());
        }
    });
    auto newEntryRow = [grid] {
        grid->setRows(grid->Rows() + 1);
        grid->setRow(grid->Rows() - 1);
        grid->setCol(2);
        grid->StartEdit();
        grid->EditPosition(EditGrid::editCaretAtClick);
    };
    connect(grid, &EditGrid::CellCommit, grid, [&] {
        const int r = grid->Row();
        const QString code = grid->TextMatrix(r, 2);
        if (grid->Col() == 3 && !code.isEmpty()) {
            if (isNumeric(code)) { // a barcode: priced, waits in SALES RATE
                grid->setTextMatrix(r, 3, QStringLiteral("ST-") + code);
                grid->setTextMatrix(r, 5, QStringLiteral("10.00"));
                grid->setTextMatrix(r, 6, QStringLiteral("1"));
                grid->setCol(5);
                grid->StartEdit();
            } else { // a style code: complete at once
                grid->setTextMatrix(r, 3, code);
                grid->setTextMatrix(r, 5, QStringLiteral("11.50"));
                grid->setTextMatrix(r, 6, QStringLiteral("1"));
                grid->setTextMatrix(r, 7, QStringLiteral("11.50"));
                newEntryRow();
            }
        } else if (grid->Col() == 7) { // QTY committed
            const double amount = grid->TextMatrix(r, 6).toDouble() * grid->TextMatrix(r, 5).toDouble();
            grid->setTextMatrix(r, 7, QString::number(amount, 'f', 2));
            newEntryRow();
        }
    });

    grid->StartEdit();
    QTest::keyClicks(grid, QStringLiteral("6281"));
    QTest::keyClick(grid, Qt::Key_Return); // scanned: the cursor waits in SALES RATE
    QCOMPARE(grid->Col(), 5);
    QCOMPARE(grid->EditText(), QStringLiteral("10.00"));
    QTest::keyClick(grid, Qt::Key_Return); // price confirmed: on to QTY, open for typing
    QCOMPARE(grid->Col(), 6);
    QVERIFY(grid->IsEditing());
    QTest::keyClick(grid, Qt::Key_Backspace);
    QTest::keyClick(grid, Qt::Key_2);
    QTest::keyClick(grid, Qt::Key_Return); // line complete: a new entry row
    QTest::keyClicks(grid, QStringLiteral("SHIRT-A")); // letters survive the key rule
    QTest::keyClick(grid, Qt::Key_Return);

    QCOMPARE(grid->Rows(), 4);
    const QStringList line1{"", "", "6281", "ST-6281", "", "10.00", "2", "20.00"};
    const QStringList line2{"", "", "SHIRT-A", "SHIRT-A", "", "11.50", "1", "11.50"};
    for (int c = 0; c < line1.size(); ++c) {
        QCOMPARE(grid->TextMatrix(1, c), line1[c]);
        QCOMPARE(grid->TextMatrix(2, c), line2[c]);
    }
    QCOMPARE(grid->Row(), 3);
    QCOMPARE(grid->Col(), 2);
    QVERIFY(grid->IsEditing());
    QCOMPARE(grid->EditText(), QString());
}

QTEST_MAIN(TestPlatformGrid)
#include "test_platform_grid.moc"
