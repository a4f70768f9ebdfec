/*
 * Sends keys to the focused widget, but only after processing pending events, so that keys posted
 * by the previous key's handler have already moved the focus. The line helpers chain keystrokes
 * through the group and item lists and then the quantity, rate and sales boxes.
 * addDocumentNumberRows supplies the data rows for a data-driven test.
 */
#include "StockEntryDriver.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace testenv {

QWidget* focusedNow()
{
    QCoreApplication::processEvents();
    return QApplication::focusWidget();
}

void typeAtFocus(const QString& text) { QTest::keyClicks(focusedNow(), text); }

void keyAtFocus(Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(focusedNow(), key, mods); }

void enterAtFocus() { keyAtFocus(Qt::Key_Return); }

void clickInto(QWidget* w)
{
    // Clicks 4 pixels in from the left edge at half the widget's height. QTRY_COMPARE then waits
    // until the focus has reached it.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
    QTRY_COMPARE(focusedNow(), w);
}

void pickGroupAndItem(const QString& group, const QString& item)
{
    typeAtFocus(group);
    enterAtFocus();
    enterAtFocus();
    typeAtFocus(item);
    enterAtFocus();
    enterAtFocus();
}

void addStockLine(const QString& group, const QString& item, const QString& qty, const QString& rate,
                  const QString& sales)
{
    pickGroupAndItem(group, item);
    for (const QString& step : {qty, rate, sales}) {
        typeAtFocus(step);
        enterAtFocus();
    }
    // This fourth Enter is pressed in the total box, and it adds the line.
    enterAtFocus();
}

void addDocumentNumberRows(const QString& whole)
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("whole") << whole << whole << whole;
    QTest::newRow("leading zeros") << "007" << "007" << "7";
    // The stored column expects a 32-bit signed number: 2147483647 is stored, while one above it
    // and twenty digits are refused, even though the box still shows what was typed.
    QTest::newRow("largest") << "2147483647" << "2147483647" << "2147483647";
    QTest::newRow("one above") << "2147483648" << "2147483648" << "";
    QTest::newRow("twenty digits") << "99999999999999999999" << "99999999999999999999" << "";
    QTest::newRow("decimals") << "2.5" << "2.5" << "";
    // Each of these rows records what the box shows for input it changes as it is typed: "-3"
    // shows as "0.3" and "1e3" as "13".
    QTest::newRow("minus") << "-3" << "0.3" << "";
    QTest::newRow("exponent") << "1e3" << "13" << "13";
}

} // namespace testenv
