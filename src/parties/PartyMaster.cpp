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
    Frame2 = addFrame("Frame2", 120, 780 + shape.frame1Height, shape.width - 240, 870);
    Frame2->setFrameShape(QFrame::StyledPanel);
}

QLabel* PartyMaster::fieldLabel(const QString& text, int left, int top, int width)
{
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
    m_newRecord = StartData(what);
    return m_newRecord.readOrSay(std::move(reading));
}

void PartyMaster::forgetRecord()
{
    m_loaded = {};
    m_newRecord.forget();
}

namespace {
// Runs a save's unit of work and says why it failed: false then.
bool runUnit(UnitOfWork& work, const std::function<void()>& statements, UnitOfWork::Outcome* outcome = nullptr)
{
    try {
        const UnitOfWork::Outcome done = work.run(statements);
        if (outcome)
            *outcome = done;
    } catch (const DbError& e) {
        if (e.kind() == DbError::Failed)
            parties::showSaveFailure(e);
        else
            msgBox(e.message(), MbIcon::Critical);
        return false;
    }
    return true;
}
} // namespace

bool PartyMaster::runSaved(const std::function<void()>& statements)
{
    // A customer's or supplier's record is saved with its ledger and
    // vouchers; when its outcome is not known the user is told so.
    UnitOfWork work(QStringLiteral("the record"));
    return runUnit(work, statements);
}

QString PartyMaster::recordDetails(const QString& name, const QString& phone)
{
    QStringList d{name.trimmed()};
    if (!phone.trimmed().isEmpty())
        d << QStringLiteral("phone ") + phone.trimmed();
    return d.join(QStringLiteral(", "));
}

bool PartyMaster::runSavedNew(const NewRecord& record, const QString& shownCode, const QString& details,
                              const std::function<Taken()>& statements)
{
    UnitOfWork work(QStringLiteral("%1 %2").arg(record.kind, shownCode.trimmed()));
    work.tell(record.whereFound, QStringLiteral("enter it again"));
    work.describe(details);
    UnitOfWork::Outcome outcome = UnitOfWork::Stored;
    const bool saved = runUnit(
        work,
        [&] {
            const Taken t = statements();
            work.identify(QStringLiteral("%1 %2").arg(record.kind).arg(t.code),
                          DocumentLookup(record.table)
                              .number(record.codeColumn, t.code)
                              .same(record.nameColumn, t.name)
                              .same(QStringLiteral("ledgerid"), t.ledger)
                              .same(QStringLiteral("transno"), t.transNo));
        },
        &outcome);
    if (saved && outcome == UnitOfWork::StoredBefore)
        msgBox(work.storedBeforeNote(), MbIcon::Information);
    return saved;
}

void PartyMaster::refuseIdleSave(const QString& what)
{
    msgBox(QStringLiteral("Nothing was saved: press New for a new %1, or Find/Edit to change one.").arg(what),
           MbIcon::Information);
}
