#pragma once
// What the till opening and the till closing windows share: a fixed window
// 9465 twips wide, the till, entry number, date, time and user boxes, the
// "Change" and "Close" buttons (Close turns red under the mouse), the date
// and time taken from the clock, and the sale window shown and enabled
// whenever the window closes.
#include "platform/Form.h"
#include "platform/PendingSave.h"

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
class TextBox;

class TillWindow : public Form {
    Q_OBJECT
public:
    TextBox* txttill = nullptr;
    TextBox* txtopenid = nullptr;
    QDateEdit* DtpopenDate = nullptr;
    QTimeEdit* dtpopentime = nullptr;
    TextBox* txtuserid = nullptr;
    TextBox* txtusername = nullptr;
    QPushButton* cmdchange = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    // The window with its name, title and height in twips.
    TillWindow(const char* name, const QString& title, int height);

    // The header rows: till and entry number, date and time, user. word
    // names the entry ("Open", "Close"); the captions of the right-hand
    // column stand at `right`, their boxes 1200 twips on. Returns the entry
    // number's caption.
    QLabel* addHeader(const QString& word, int right);
    // "Change" and "Close" at the right, their top in twips.
    void addChangeAndClose(int top);
    virtual void cmdchange_click() = 0;
    virtual void cmdCancel_click() = 0;

    // The date and time boxes show the clock's date and time.
    void showNow();

    // An opening or closing whose answer was lost, held as it was sent
    // until Change, Close, Enter on them or closing the window looks it up.
    PendingSave m_pending{this};
    // Sets that up, and tells what earlier openings or closings (`kind`)
    // left unknown became of.
    QList<PendingSave::Told> holdsUntilLookedUp(const QString& kind);
    // Closing the window looks a held one up (or leaves it on the record).
    bool Form_QueryUnload() override;

public:
    // An amount typed by the cashier: one number, blanks around it aside,
    // an optional sign, digits (grouped by thousands with commas if wanted,
    // "1,000.50") and at most one decimal point. An empty text is 0.
    // Anything else ("1O0", "1e3", "12abc", "1,5") is no amount: false,
    // value untouched.
    static bool readAmount(const QString& text, double& value);
protected:

    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
