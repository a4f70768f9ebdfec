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
    enterAtFocus();
}

} // namespace testenv
