#include "platform/OptionButton.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {
// Set while an arrow key moves the focus inside a group, so the move is not
// taken for a Tab entering the group.
bool g_arrowMove = false;

bool takesTab(QWidget* w, QWidget* top)
{
    return w && w != top && w->window() == top && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
           w->isVisibleTo(top) && w->isEnabled();
}

// Every option of a window keeps its Tab stop: the group rules below pick
// the option Tab lands on (Qt's own rule would take stops away from options
// of other frames).
void keepTabStops(QWidget* top)
{
    for (OptionButton* o : top->findChildren<OptionButton*>())
        if (!(o->focusPolicy() & Qt::TabFocus))
            o->setFocusPolicy(Qt::StrongFocus);
}
} // namespace

OptionButton::OptionButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent)
{
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            emit Click();
    });
}

void OptionButton::setValue(bool on)
{
    if (on || !isChecked()) {
        setChecked(on);
        return;
    }
    // An exclusive button refuses to be unselected on its own; the group may
    // be left with no choice, as before the user made one.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
    keepTabStops(window());
}

QList<OptionButton*> OptionButton::groupMembers() const
{
    auto* self = const_cast<OptionButton*>(this);
    QWidget* p = parentWidget();
    if (!p)
        return {self};
    const QList<OptionButton*> siblings = p->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly);
    // In the window's Tab order, whatever order they were created in.
    QList<OptionButton*> ordered;
    QWidget* top = window();
    for (QWidget* w = top->nextInFocusChain(); w && w != top && ordered.size() < siblings.size();
         w = w->nextInFocusChain())
        if (auto* o = qobject_cast<OptionButton*>(w); o && siblings.contains(o) && !ordered.contains(o))
            ordered.append(o);
    for (OptionButton* o : siblings)
        if (!ordered.contains(o))
            ordered.append(o);
    return ordered;
}

OptionButton* OptionButton::selectedInGroup() const
{
    for (OptionButton* o : groupMembers())
        if (o->isChecked())
            return o;
    return nullptr;
}

bool OptionButton::focusNextPrevChild(bool next)
{
    // Tab leaves the group: the next stop is the first control after (or
    // before) this one that is no option of this group.
    QWidget* top = window();
    const QList<OptionButton*> members = groupMembers();
    QWidget* w = this;
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this)
            return false;
        if (auto* o = qobject_cast<OptionButton*>(w); o && members.contains(o))
            continue;
        if (takesTab(w, top)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

void OptionButton::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool was = g_arrowMove;
        g_arrowMove = true;
        QRadioButton::keyPressEvent(e);
        g_arrowMove = was;
        keepTabStops(window());
        return;
    }
    default:
        QRadioButton::keyPressEvent(e);
    }
}

void OptionButton::focusInEvent(QFocusEvent* e)
{
    const Qt::FocusReason why = e->reason();
    if ((why == Qt::TabFocusReason || why == Qt::BacktabFocusReason) && !isChecked() && !g_arrowMove) {
        // Entering the group by Tab or Backtab: at its selected option, or at
        // its first one when none is selected.
        OptionButton* target = selectedInGroup();
        if (!target)
            for (OptionButton* o : groupMembers())
                if (o->isVisible() && o->isEnabled()) {
                    target = o;
                    break;
                }
        if (target && target != this && target->isVisible() && target->isEnabled()) {
            target->setFocus(why);
            return;
        }
    }
    QRadioButton::focusInEvent(e);
    keepTabStops(window());
    if (!isChecked() && isEnabled() && why != Qt::MouseFocusReason && why != Qt::PopupFocusReason)
        setChecked(true);
}
