#pragma once
// What the customer and supplier masters share: the window's frame (a white
// band across the top, the record frame, the button bar), the ways their
// controls are made, the mode, the record that Save (edit) and Delete may act
// on, what New reads for a new record (the provisional numbers shown), and a
// save that is one unit of work or nothing. A record whose save's (or
// delete's) answer was lost stays on screen as it was sent until it is
// looked up (Save, or Delete for a deletion; Cancel, New, closing the
// window): it is never stored, nor deleted, twice.
//
// editMode: 0 idle, 1 new (New), 2 edit (Find/Edit).
#include "platform/Db.h"
#include "platform/Form.h"
#include "platform/PendingSave.h"
#include "platform/StartData.h"
#include "platform/UnitOfWork.h"

#include <QColor>
#include <QStringList>
#include <functional>
#include <initializer_list>

class FlexGrid;
class MultiLineTextBox;
class UnitOfWork;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class TextBox;

class PartyMaster : public Form {
    Q_OBJECT
public:
    qint16 editMode = 0;

    QFrame* Frame3;  // the white band across the top
    QFrame* Frame1;  // the record's fields, disabled while idle
    QFrame* Frame2;  // the buttons

protected:
    struct Shape {
        const char* name;
        QString caption;
        int width, height;   // twips
        QColor background;
        int frame1Height;
        int labelWidth;
    };
    explicit PartyMaster(const Shape& shape);

    // Controls of the record frame, placed in twips.
    QLabel* fieldLabel(const QString& text, int left, int top, int width = 0);
    TextBox* fieldBox(const char* name, int left, int top, int width, const QString& tip = {});
    MultiLineTextBox* addressBox(int left, int top, int width, int height, const QString& tip);
    QRadioButton* optionButton(const char* name, const QString& caption, int left, int top, int width);
    // A hidden pick list lying over the fields below its search box.
    FlexGrid* pickGrid(const char* name, const QString& format, int left, int top, int width, int height);
    // A button of the button bar.
    QPushButton* barButton(const char* name, const QString& caption, int left, int top, int width, int height,
                           const QString& tip);
    void chainTabOrder(std::initializer_list<QWidget*> order);
    // Enter moves on from these boxes and buttons as Tab does.
    void enterMovesOn(std::initializer_list<TextBox*> boxes, std::initializer_list<QWidget*> buttons);

    // The record a finder or a load by code brought in.
    struct Loaded {
        qint64 code = 0;
        qint64 ledger = 0;
        qint64 transNo = 0;
    } m_loaded;
    // True when the loaded record is still the one shown (its code and
    // ledger in the boxes, code not 0) and has a ledger; else says why not.
    bool loadedRecordShown(const QString& codeText, const QString& ledgerText, const QString& notLoaded,
                           const QString& noLedger) const;

    // Where a master's codes are kept: its own table and column, and the
    // columns of the documents that name a record by its code ("table.column":
    // a sales bill its customer, a purchase its supplier).
    struct CodeSource {
        QString table;
        QString column;
        QStringList namedIn;
    };
    // The code of a new record: past every code its table and the documents
    // that name such a record hold, so that a record deleted is never
    // followed under its code by a new one that takes over its documents.
    // `take`: inside the save's unit of work, holding the table's lock;
    // else a number only shown. Throws DbError.
    static qint64 nextCode(const CodeSource& source, bool take);

    // The numbers a new record will probably take, shown at New; the save
    // takes its own. Throws DbError (read within startNewRecord).
    void showProvisionalNumbers(TextBox* code, const CodeSource& source, TextBox* ledger, TextBox* transNo);

    // What New reads for a new record (its provisional numbers, the user),
    // `what` naming it in a message ("The new customer"). What the server
    // could not answer is said, and read again by Save first.
    bool startNewRecord(const QString& what, std::function<void()> reading);
    // Save: what New could not read is read first; false (the user told the
    // server's failure) while the server still cannot answer.
    bool newRecordReady() { return m_newRecord.ready(); }
    // The record on screen is let go of (Cancel, a save done): nothing is
    // loaded, nothing owed.
    void forgetRecord();

    // The record on screen whose save's (or delete's) answer was lost, held
    // until it is looked up; `buttons` are the window's look-up buttons
    // (Save, Delete, Cancel, New, Close), which still work meanwhile. Called
    // once the window is built.
    void holdWith(std::initializer_list<QWidget*> buttons);
    // Save over a deletion held, or Delete over a new record or a change
    // held: refused with the message naming what settles the one held
    // (true then); the other is that one's to look up.
    bool heldRefuses(bool deletion);
    bool heldDeletion() const;
    // A command that must first know what became of a record held (Save,
    // Cancel, New): Stored, the user was told and the window went on as
    // after its own save (`afterSave`); Unknown, the user was told and the
    // record stays; NotStored (or nothing held), the command goes on.
    PendingSave::Outcome lookUpHeld(const std::function<void()>& afterSave,
                                    PendingSave::Then then = PendingSave::Then::Store);
    // The window closes: a record held is looked up when the server can be
    // asked, else left on the computer's record.
    bool Form_QueryUnload() override;
    // The kinds of records this master saves, as the look-up names them:
    // earlier ones left unknown are told when the window opens.
    void tellEarlierRecords(const QString& kind);

    // Runs the statements of a record's change (`document`: "the change to
    // customer 4") as one unit of work; the statements give it its look-up
    // (work.identify) from what they wrote. False (after saying so) when the
    // database refused, or when its outcome is not known (the record is then
    // held).
    bool runSavedChange(const QString& document, const QString& details, const QString& whereFound,
                        const std::function<void(UnitOfWork&)>& statements);
    // The look-up of a change to the loaded record: by its code and ledger
    // and the opening voucher the change posted again (number `vno`, under
    // the record's transaction number); its name and phone as sent.
    DocumentLookup changeLookup(const QString& table, const QString& codeColumn, const QString& nameColumn,
                                qint64 vno, const QString& name, const QString& phone) const;
    // Runs the statements of a delete of `document` ("customer 4") as one
    // unit of work; false (after saying so) when the database refused, or
    // when its outcome is not known (the record is then held, the deletion
    // looked up as any save is).
    bool runSaved(const QString& document, const std::function<void()>& statements);

    // A new record of one master, as its save names it and looks it up.
    struct NewRecord {
        QString kind;       // "customer": the record is "customer 4"
        QString table;      // its table
        QString codeColumn; // the column of its code
        QString nameColumn; // the column of its name
        QString whereFound; // where the user finds it stored ("it is in the customer list")
        QString phoneColumn; // the column of its phone
    };
    // What the statements of a new record's save took and wrote: by these it
    // is told from a record given the same code since (by any station).
    struct Taken {
        qint64 code = 0;
        QString name;
        qint64 ledger = 0;
        qint64 transNo = 0;
        QString phone;
    };
    // Runs a new record's save as one unit of work that names the record by
    // the code it takes. When its commit's answer is lost, the record is
    // looked up by what its save made and no edit changes (its code, ledger
    // and transaction number; its name and phone as sent tell a
    // record changed since, and its opening voucher left in the accounts a
    // record deleted since) before the user is told anything; while the
    // server cannot be asked, the record is held on screen as it was sent.
    bool runSavedNew(const NewRecord& record, const QString& shownCode, const QString& details,
                     const std::function<Taken()>& statements);
    // What lets the user know a record again, as typed: its name, and its
    // phone when it has one ("Al Noor, phone 0551234567").
    static QString recordDetails(const QString& name, const QString& phone);
    // Save pressed while idle (after the list report): nothing is stored.
    void refuseIdleSave(const QString& what);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a save's unit of work and says why it failed: false then. One
    // whose outcome is not known is held on screen as it was sent (a
    // deletion of a `deletionOf` record, or a save when empty).
    bool runUnit(UnitOfWork& work, const std::function<void()>& statements, const QString& deletionOf = {});
    int m_labelWidth;
    PendingSave* m_pending = nullptr;
    StartData m_newRecord{QString()};
};
