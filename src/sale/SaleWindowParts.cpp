/*
 * Holds what the sale and sales-return windows share: message texts, the barcode-cell comparison,
 * the empty-bill refusal and the display of a stored bill's figures. SaleWindowForm adds builders
 * for the window, its menu and client area, the clock, the banner, the side buttons, boxes and
 * captions, all placed in twips through the platform's add functions. Menu items and button clicks
 * run std::function handlers, which the header's addMenuItem and onClick build from member
 * pointers of the derived window.
 */
#include "sale/SaleWindowParts.h"

#include "app/NumberText.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/EditGrid.h"
#include "platform/MsgBox.h"
#include "platform/System.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QTimeEdit>

namespace salewindow {

QString billDetails(const QString& netAmount, int lines)
{
    return QStringLiteral("total %1, %2 %3")
        .arg(format00(val(netAmount)))
        .arg(lines)
        .arg(lines == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
}

QString netAmountMessage()
{
    return QStringLiteral("The Net amount can't be zero or negetive value, please change the values");
}

QString typedCodeMessage(const QString& code)
{
    return QStringLiteral("The code %1 is typed but not yet on the bill. Press Enter to add it to the bill, "
                          "or clear it, before Tender.")
        .arg(code);
}

QString codeTypedOver(const QString& line, const QString& typed)
{
    if (typed == line)
        return QString();
    // The barcode kept whole around one run of typing: the run is the code.
    const qsizetype added = typed.size() - line.size();
    // Example: line "12345" and typed "123ab45" give added 2, and same stops at 3. The typed tail
    // from index 5 and the line's tail from index 3 are both "45", so the result is "ab". When the
    // tails differ, or the text got shorter, the whole trimmed typed text is returned.
    if (added > 0) {
        qsizetype same = 0;
        while (same < line.size() && typed[same] == line[same])
            ++same;
        if (QStringView(typed).mid(same + added) == QStringView(line).mid(same))
            return typed.mid(same, added).trimmed();
    }
    return typed.trimmed();
}

bool refuseEmptyBill(const EditGrid* grid, TextBox* netAmount)
{
    // A grid with one row is taken as having no items added.
    if (grid->Rows() == 1) {
        msgBox(QStringLiteral("No Item added in the Item List"), MbIcon::Information);
        return true;
    }
    // Checked only once the grid has items. The focus goes to the net box so the amount can be
    // corrected there.
    if (val(netAmount->text()) <= 0) {
        msgBox(netAmountMessage(), MbIcon::Information);
        netAmount->setFocus();
        return true;
    }
    return false;
}

void showStoredFigures(const Recordset& head, const QString& timeColumn, TextBox* gross, TextBox* vat,
                       TextBox* net, QTimeEdit* time, QLabel* clock)
{
    gross->setText(format00(head.number(QStringLiteral("GrosAmount"))));
    vat->setText(format00(head.number(QStringLiteral("VatAmount"))));
    net->setText(format00(head.number(QStringLiteral("NetAmount"))));
    // A stored time that is not valid leaves the picker and the clock as they were. The three
    // amounts are overwritten in every case.
    const QTime stored = head.time(timeColumn);
    if (stored.isValid()) {
        time->setTime(stored);
        clock->setText(sys::timeText(stored));
    }
}

} // namespace salewindow

void SaleWindowForm::setUpWindow(const char* name, const QString& title)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

QWidget* SaleWindowForm::addMenuAndClient(QMenuBar*& bar, QMenu*& menu, int width, int height)
{
    bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    menu = bar->addMenu(QStringLiteral("Menu"));
    menu->setObjectName(QStringLiteral("mnumenu"));
    QWidget* client = addClientArea(bar, width, height);
    client->setObjectName(QStringLiteral("client"));
    return client;
}

QLabel* SaleWindowForm::addClock(QWidget* parent, int left, int width)
{
    QLabel* l = addLabel(QStringLiteral("00.00"), left, 60, width, 480, parent, "lbltime");
    l->setFont(boldFont("Tahoma", 18));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel* SaleWindowForm::addBanner(QWidget* parent, int left, int top, int width, int height)
{
    QLabel* l = addLabel(QStringLiteral("Item Not Found !"), left, top, width, height, parent, "lblmsg");
    l->setAlignment(Qt::AlignCenter);
    l->setFont(boldFont("Arial", 18));
    l->setStyleSheet(QStringLiteral("color: white; background: red;"));
    l->setVisible(false);
    return l;
}

QPushButton* SaleWindowForm::addSideButton(QWidget* column, const char* name, const QString& caption, int index)
{
    // Buttons stack 600 twips apart from 120 down, each 480 high: index 0 sits at 120 and index 2
    // at 1320.
    auto* b = addButton(name, caption, 120, 120 + index * 600, 1815, 480, column);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(boldFont("Tahoma", 9));
    return b;
}

TextBox* SaleWindowForm::addBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                                bool enabled, bool visible)
{
    auto* t = addTextBox(name, left, top, width, height, parent);
    t->setEnabled(enabled);
    if (!visible)
        t->setVisible(false);
    return t;
}

QLabel* SaleWindowForm::addCaption(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* l = addLabel(text, left, top, width, height, parent);
    l->setFont(boldFont("Tahoma", 9));
    return l;
}

QAction* SaleWindowForm::addMenuAction(QMenu* menu, const char* name, const QString& caption,
                                       const QKeySequence& key, std::function<void()> run)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    // Adding the action to the form with a window context lets its key fire from anywhere in the
    // window without opening the menu.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
        // The enabled check keeps the keys inert while a dialog has disabled the window, and a
        // null handler makes the item do nothing.
        if (isEnabled() && run)
            run();
    });
    return a;
}

void SaleWindowForm::connectClick(QPushButton* button, std::function<void()> run)
{
    connect(button, &QPushButton::clicked, this, [run = std::move(run)] { run(); });
}
