/*
 * Helpers shared by the catalogue windows: trimming text for exact lookups, painting a background,
 * building an empty list grid, running a write as one unit of work, and finding or inserting an
 * item group. runLookedUp turns any DbError into a message and a false answer. groupByNameOrNew
 * reads, then inserts only when nothing matched.
 */
#include "catalogue/CatalogueShared.h"

#include "platform/Db.h"
#include "platform/FlexGrid.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/PendingSave.h"
#include "platform/UnitOfWork.h"

#include <QPalette>

namespace catalogue {

QString exactText(const QString& text)
{
    QString t = text;
    // Only trailing spaces are chopped: "a  " becomes "a", while " a" and a trailing tab stay.
    while (!t.isEmpty() && t.back() == QLatin1Char(' '))
        t.chop(1);
    return t;
}

void setBackground(QWidget* w, const QColor& colour)
{
    // Without auto-fill, the Window colour set below is never painted.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

FlexGrid* addListGrid(QWidget* parent, const char* name, int left, int top, int width, int height,
                      const QString& format)
{
    auto* g = new FlexGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    Form::place(g, left, top, width, height);
    g->setFormatString(format);
    // Only the caption row, which listShowsRow counts as no rows.
    g->setRows(1);
    return g;
}

bool listShowsRow(const FlexGrid* list)
{
    return list->isVisible() && list->Rows() > 1;
}

bool runLookedUp(const QString& failure, UnitOfWork& unit, const std::function<void()>& work, PendingSave* pending)
{
    try {
        unit.run(work);
        return true;
    } catch (const DbError& e) {
        // Only a Failed error gets the caller's text first; other kinds show the database message
        // alone.
        msgBox(e.kind() == DbError::Failed ? failure + QLatin1Char('\n') + e.message() : e.message(),
               MbIcon::Critical);
        // A failure is never held; only a lost outcome whose document was named.
        if (e.kind() == DbError::OutcomeUnknown && pending && !unit.sent().document.isEmpty())
            pending->hold(unit);
        return false;
    }
}

GroupRef groupByNameOrNew(const QString& name)
{
    GroupRef g;
    Recordset rs = db().query(QStringLiteral("select MCID, SubDept_ID from Item_MerchandizeCategory "
                                             "where MerchandizeCategory = ? order by MCID"),
                              {exactText(name)});
    if (!rs.EOF_()) {
        g.mcid = qint64(rs.number(0));
        g.subDeptId = qint64(rs.number(1));
        return g;
    }
    const qint64 n = db().nextKey(QStringLiteral("Item_MerchandizeCategory"), QStringLiteral("MCID"));
    // Runs only when no row matched above, so the same name is not inserted twice by one call.
    db().exec(QStringLiteral("insert into Item_MerchandizeCategory values(?,?,?,?,?,1)"),
              {n, n, n, name, name});
    g.mcid = n;
    g.subDeptId = 1;
    g.made = true;
    return g;
}

} // namespace catalogue
