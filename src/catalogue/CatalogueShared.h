#pragma once
// What the item master and the item group window do alike: exact text
// comparisons as the shop's server makes them, pick lists that show rows,
// writes run whole, and finding (or making) an item group by its name.
#include <QColor>
#include <QString>
#include <functional>

class FlexGrid;
class PendingSave;
class QWidget;
class UnitOfWork;

namespace catalogue {

// The text with the blanks at its end removed: the shop's server compares
// texts without regard to trailing blanks, so an exact lookup binds this.
QString exactText(const QString& text);

// Fills a window or frame with a background colour.
void setBackground(QWidget* w, const QColor& colour);

// A list grid on a frame, named and placed in twips, its columns from the
// format string, with its caption row only.
FlexGrid* addListGrid(QWidget* parent, const char* name, int left, int top, int width, int height,
                      const QString& format);

// True when a pick list is visible and holds a row under its header.
bool listShowsRow(const FlexGrid* list);

// Runs one write as a single unit of work that names and looks up its
// document (it calls identify() inside). A database failure rolls it all
// back and shows `failure` followed by the database's message; the answer
// is then false and the caller leaves its screen as it was. When its
// outcome is not known, `pending` holds the document as it was sent.
bool runLookedUp(const QString& failure, UnitOfWork& unit, const std::function<void()>& work, PendingSave* pending);

// An item group as the item master uses it: its id and its sub-department.
struct GroupRef {
    qint64 mcid = 0;
    qint64 subDeptId = 0;
    bool made = false;   // made by this lookup
};

// The group of that exact name (the lowest MCID when several share it).
// A missing group is made as the item master makes groups: id, code and
// sub-department all the next MCID, the name also as its description.
// Must run inside a Transaction.
GroupRef groupByNameOrNew(const QString& name);

} // namespace catalogue
