/*
 * Base of the customer and supplier master windows. From a Shape it builds the white header band,
 * the field frame Frame1 and the button bar Frame2, and it gives helpers that place labels, boxes,
 * pick grids and buttons in those frames in twips. Saves and deletes run their statements through
 * a UnitOfWork: runSavedNew, runSavedChange and runSaved describe the document, and runUnit runs
 * it, tells any failure, and hands work whose outcome is unknown to the PendingSave that holdWith
 * creates. m_loaded holds the code, ledger and transaction number that loadedRecordShown and
 * changeLookup check against; held work is looked up through lookUpHeld and Form_QueryUnload.
 */
#include "parties/PartyMaster.h"

#include "app/AccountModule.h"
#include "app/NumberText.h"
#include "app/TextHelpers.h"
#include "parties/PartyCommon.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/MultiLineTextBox.h"
#include "platform/PendingSave.h"
#include "platform/UnitOfWork.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

PartyMaster::PartyMaster(const Shape& shape) : m_labelWidth(shape.labelWidth)
{
    setObjectName(QString::fromLatin1(shape.name));
    setWindowTitle(shape.caption);
    // Fixed single border, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    resizeTwips(shape.width, shape.height);
    setFixedSize(size());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, shape.background);
    setPalette(pal);

    Frame3 = addFrame("Frame3", 0, 0, shape.width, 660);
    Frame3->setAutoFillBackground(true);
    QPalette white = Frame3->palette();
    white.setColor(QPalette::Window, Qt::white);
    Frame3->setPalette(white);
    addLabel(shape.caption, 240, 150, 4000, 390, Frame3)->setFont(boldFont("Arial", 12));

    Frame1 = addFrame("Frame1", 120, 720, shape.width - 240, shape.frame1Height);
    Frame1->setFrameShape(QFrame::StyledPanel);
    // Frame2 starts 60 twips below Frame1's bottom. For example, a frame1Height of 3000 places
    // Frame1 from 720 to 3720 and Frame2 at 3780.
    Frame2 = addFrame("Frame2", 120, 780 + shape.frame1Height, shape.width - 240, 870);
    Frame2->setFrameShape(QFrame::StyledPanel);
}

QLabel* PartyMaster::fieldLabel(const QString& text, int left, int top, int width)
{
    // Labels drop 30 twips to line up with the 330-high boxes placed at the same top; a width of 0
    // or less falls back to the shape's labelWidth.
    QLabel* l = addLabel(text, left, top + 30, width > 0 ? width : m_labelWidth, 300, Frame1);
    l->setFont(QFont(QStringLiteral("Arial"), 9.75));
    return l;
}

TextBox* PartyMaster::fieldBox(const char* name, int left, int top, int width, const QString& tip)
{
    TextBox* b = addTextBox(name, left, top, width, 330, Frame1);
    b->setFont(QFont(QStringLiteral("Arial"), 9));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

MultiLineTextBox* PartyMaster::addressBox(int left, int top, int width, int height, const QString& tip)
{
    auto* b = new MultiLineTextBox(Frame1);
    b->setObjectName(QStringLiteral("txtAddress"));
    b->setFont(QFont(QStringLiteral("Arial"), 9));
    b->setToolTip(tip);
    place(b, left, top, width, height);
    return b;
}

QRadioButton* PartyMaster::optionButton(const char* name, const QString& caption, int left, int top, int width)
{
    auto* o = new QRadioButton(caption, Frame1);
    o->setObjectName(QString::fromLatin1(name));
    place(o, left, top, width, 300);
    return o;
}

FlexGrid* PartyMaster::pickGrid(const char* name, const QString& format, int left, int top, int width, int height)
{
    auto* g = new FlexGrid(Frame1);
    g->setObjectName(QString::fromLatin1(name));
    g->setFormatString(format);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setSelectionMode(FlexGrid::flexSelectionByRow);
    place(g, left, top, width, height);
    // The grid is raised above the boxes it overlaps and stays hidden until a search fills it.
    g->raise();
    g->hide();
    return g;
}

QPushButton* PartyMaster::barButton(const char* name, const QString& caption, int left, int top, int width,
                                    int height, const QString& tip)
{
    QPushButton* b = addButton(name, caption, left, top, width, height, Frame2);
    b->setFont(QFont(QStringLiteral("Tahoma"), 8));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

void PartyMaster::chainTabOrder(std::initializer_list<QWidget*> order)
{
    QWidget* previous = nullptr;
    // Order is set for each pair of neighbours; a list of one widget or none sets nothing.
    for (QWidget* w : order) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

void PartyMaster::enterMovesOn(std::initializer_list<TextBox*> boxes, std::initializer_list<QWidget*> buttons)
{
    for (TextBox* b : boxes)
        connect(b, &TextBox::KeyPress, this, [](int& k) { enterToTab(k); });
    for (QWidget* w : buttons)
        w->installEventFilter(this);
}

bool PartyMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (parties::enterMovesOn(event))
        return true;
    return Form::eventFilter(watched, event);
}

bool PartyMaster::loadedRecordShown(const QString& codeText, const QString& ledgerText, const QString& notLoaded,
                                    const QString& noLedger) const
{
    // The record counts as shown only when one is loaded (code not 0), the code box holds that
    // number, and the trimmed ledger box holds its ledger. With code 15 and ledger 230 loaded,
    // "15" and " 230 " pass, while "16" fails.
    const bool shown = m_loaded.code != 0 && qint64(val(codeText)) == m_loaded.code
        && ledgerText.trimmed() == QString::number(m_loaded.ledger);
    if (!shown) {
        msgBox(notLoaded, MbIcon::Information);
        return false;
    }
    if (m_loaded.ledger <= 0) {
        // A ledger of 0 would address every party's one-sided voucher.
        msgBox(noLedger, MbIcon::Information);
        return false;
    }
    return true;
}

qint64 PartyMaster::nextCode(const CodeSource& source, bool take)
{
    // Taking uses up the table's next key; otherwise it is only peeked at. Each namedIn
    // "table.column" place can then raise the result. For example, a next key of 20 and a peek of
    // 25 elsewhere give 25.
    qint64 next = take ? db().nextKey(source.table, source.column) : db().peekNextKey(source.table, source.column);
    for (const QString& place : source.namedIn) {
        const QStringList tableColumn = place.split(QLatin1Char('.'));
        next = std::max(next, db().peekNextKey(tableColumn.value(0), tableColumn.value(1)));
    }
    return next;
}

void PartyMaster::showProvisionalNumbers(TextBox* code, const CodeSource& source, TextBox* ledger, TextBox* transNo)
{
    // All three read before a box is written.
    const qint64 next = nextCode(source, false);
    const qint64 nextLedger = provisionalLedgerId();
    const qint64 nextTransNo = db().peekNextKey(QStringLiteral("AC_Voucher"), QStringLiteral("TransNo"));
    code->setText(QString::number(next));
    ledger->setText(QString::number(nextLedger));
    transNo->setText(QString::number(nextTransNo));
}

bool PartyMaster::startNewRecord(const QString& what, std::function<void()> reading)
{
    // Any earlier start data is replaced before the reading runs; readOrSay's result is returned
    // to the caller.
    m_newRecord = StartData(what);
    return m_newRecord.readOrSay(std::move(reading));
}

void PartyMaster::forgetRecord()
{
    // The loaded record and the new record's start data are cleared together, so neither outlives
    // the other.
    m_loaded = {};
    m_newRecord.forget();
}

bool PartyMaster::runUnit(UnitOfWork& work, const std::function<void()>& statements, const QString& deletionOf)
{
    try {
        work.run(statements);
    } catch (const DbError& e) {
        // A plain failure gets the key-clash or reason message; any other kind shows the
        // database's message as it is.
        if (e.kind() == DbError::Failed)
            parties::showSaveFailure(e);
        else
            msgBox(e.message(), MbIcon::Critical);
        // A save or a delete whose outcome is not known is held on screen as
        // it was sent; what settles it depends on which it is.
        if (e.kind() == DbError::OutcomeUnknown && m_pending && !work.sent().document.isEmpty()) {
            if (deletionOf.isEmpty()) {
                m_pending->setHowToSettle(QStringLiteral("press Save to look it up and store it if it was not, or "
                                                         "Cancel to look it up and clear it"));
                m_pending->setHowToStore(QStringLiteral("Save stores it"));
            } else {
                m_pending->setHowToSettle(QStringLiteral("press Delete to look it up and delete the %1 if it was "
                                                         "not, or Cancel to look it up and clear it")
                                              .arg(deletionOf));
                m_pending->setHowToStore(QStringLiteral("Delete deletes it"));
            }
            m_pending->hold(work);
        }
        // Any DbError returns false, whether the work was held or not.
        return false;
    }
    return true;
}

void PartyMaster::holdWith(std::initializer_list<QWidget*> buttons)
{
    // Without this call there is no PendingSave, and runUnit never holds work.
    m_pending = new PendingSave(this);
    for (QWidget* b : buttons)
        m_pending->allow(b);
    // Escape is Cancel (or Close).
    m_pending->allowKey(Qt::Key_Escape);
}

bool PartyMaster::heldRefuses(bool deletion)
{
    // Only held work of the other kind refuses. A held deletion blocks Save, and a held save
    // blocks Delete; pressing the same command again goes through.
    if (!m_pending || !m_pending->isHeld() || heldDeletion() == deletion)
        return false;
    m_pending->refuseChange();
    return true;
}

bool PartyMaster::heldDeletion() const
{
    return m_pending && m_pending->isHeld() && m_pending->held().deletion;
}

PendingSave::Outcome PartyMaster::lookUpHeld(const std::function<void()>& afterSave, PendingSave::Then then)
{
    // With nothing held the caller goes on as if the record were not stored.
    if (!m_pending || !m_pending->isHeld())
        return PendingSave::Outcome::NotStored;
    const PendingSave::Outcome found = m_pending->lookUp(then);
    // afterSave runs only for Stored; every outcome is also returned, so the caller decides
    // whether its command goes on.
    if (found == PendingSave::Outcome::Stored)
        afterSave();
    return found;
}

bool PartyMaster::Form_QueryUnload()
{
    // Without a PendingSave the window may always close; with one, it decides.
    return !m_pending || m_pending->windowClosing();
}

void PartyMaster::tellEarlierRecords(const QString& kind)
{
    // Three wordings are passed: the record itself, a change to it and its deletion.
    PendingSave::tellEarlier(
        {kind, QStringLiteral("the change to ") + kind, QStringLiteral("deletion of ") + kind});
}

bool PartyMaster::runSaved(const QString& document, const std::function<void()>& statements)
{
    // When its outcome is not known the user is told so, and the record
    // stays on screen, held as any save is: Delete pressed again, Cancel,
    // and closing the window look the deletion up by its mark.
    UnitOfWork work(QStringLiteral("deletion of ") + document);
    work.deletes();
    work.tell(QStringLiteral("it is no longer in the list"), QStringLiteral("delete it again"));
    // A non-empty kind makes runUnit use the Delete wording when it holds this work.
    return runUnit(work, statements, documentKind(document));
}

DocumentLookup PartyMaster::changeLookup(const QString& table, const QString& codeColumn, const QString& nameColumn,
                                         qint64 vno, const QString& name, const QString& phone) const
{
    // A change counts as stored when the row with the loaded code keeps the loaded ledger, has the
    // name and phone as sent, and the voucher vno exists under the loaded transaction number.
    return DocumentLookup(table)
        .number(codeColumn, m_loaded.code)
        .same(QStringLiteral("ledgerid"), m_loaded.ledger)
        .asSent(nameColumn, name, QStringLiteral("name"))
        .asSent(QStringLiteral("phone"), phone, QStringLiteral("phone"))
        .also(QStringLiteral("exists (select 1 from AC_Voucher where Vno = ? and TransNo = ?)"), {vno, m_loaded.transNo});
}

bool PartyMaster::runSavedChange(const QString& document, const QString& details, const QString& whereFound,
                                 const std::function<void(UnitOfWork&)>& statements)
{
    UnitOfWork work(document);
    work.tell(whereFound, QStringLiteral("save it again"));
    work.describe(details);
    // The statements get the work itself so they can use it while it runs.
    return runUnit(work, [&] { statements(work); });
}

QString PartyMaster::recordDetails(const QString& name, const QString& phone)
{
    // For example, "Ann " and " 555" give "Ann, phone 555"; an empty phone gives only the name.
    QStringList d{name.trimmed()};
    if (!phone.trimmed().isEmpty())
        d << QStringLiteral("phone ") + phone.trimmed();
    return d.join(QStringLiteral(", "));
}

bool PartyMaster::runSavedNew(const NewRecord& record, const QString& shownCode, const QString& details,
                              const std::function<Taken()>& statements)
{
    // The label uses the code shown on screen, while identify below uses the code the statements
    // actually took, since the two can differ.
    UnitOfWork work(QStringLiteral("%1 %2").arg(record.kind, shownCode.trimmed()));
    work.tell(record.whereFound, QStringLiteral("enter it again"));
    work.describe(details);
    return runUnit(
        work,
        [&] {
            // The statements return the numbers they really took, and the lookup is built from
            // them.
            const Taken t = statements();
            // Found stored by its mark, the record is the row of its code,
            // ledger and transaction number (a code a delete freed may be
            // taken by another record at once, never its ledger or
            // transaction); its name and phone may be edited since.
            work.identify(QStringLiteral("%1 %2").arg(record.kind).arg(t.code),
                          DocumentLookup(record.table)
                              .number(record.codeColumn, t.code)
                              .same(QStringLiteral("ledgerid"), t.ledger)
                              .same(QStringLiteral("transno"), t.transNo)
                              .asSent(record.nameColumn, t.name, QStringLiteral("name"))
                              .asSent(record.phoneColumn, t.phone, QStringLiteral("phone")));
        });
}

void PartyMaster::refuseIdleSave(const QString& what)
{
    // The message names the kind of record.
    msgBox(QStringLiteral("Nothing was saved: press New for a new %1, or Find/Edit to change one.").arg(what),
           MbIcon::Information);
}
