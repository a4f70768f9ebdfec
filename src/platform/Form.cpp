#include "platform/Form.h"

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "platform/OptionButton.h"
#include "platform/ServerLimit.h"
#include "platform/System.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace forms {
namespace {
std::map<std::type_index, Form*>& registry()
{
    static std::map<std::type_index, Form*> r;
    return r;
}
QHash<QString, std::function<void()>>& openers()
{
    static QHash<QString, std::function<void()>> o;
    return o;
}
bool g_ending = false;
} // namespace

Form* find(std::type_index t)
{
    auto it = registry().find(t);
    return it == registry().end() ? nullptr : it->second;
}

void add(std::type_index t, Form* f) { registry()[t] = f; }

void remove(Form* f)
{
    for (auto it = registry().begin(); it != registry().end(); ++it)
        if (it->second == f) {
            registry().erase(it);
            return;
        }
}

void releaseAll()
{
    auto copy = registry();
    registry().clear();
    for (auto& [t, f] : copy) {
        f->hide();
        delete f;
    }
}

bool ending() { return g_ending; }
void setEnding(bool e) { g_ending = e; }

void registerOpener(const QString& name, std::function<void()> open) { openers()[name] = std::move(open); }

bool open(const QString& name)
{
    auto it = openers().find(name);
    if (it == openers().end())
        return false;
    it.value()();
    return true;
}
} // namespace forms

namespace {
// Gives the keyboard back to a window after a failed load was shown.
void reactivate(QWidget* w)
{
    if (w && w->isVisible())
        giveKeyboardTo(w);
}
} // namespace

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {}

Form::~Form() { forms::remove(this); }

void Form::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    // The window that opens this one: the active window as the load begins.
    const QPointer<QWidget> opener = QApplication::activeWindow();
    // Its look-ups are one action on the server, also when nothing the user
    // did opens it: a server gone silent is waited for once, and said once.
    const ServerLimit::Action loading;
    m_loading = true;
    try {
        Form_Load();
    } catch (const FormLoadFailed&) {
        // A window this one opened while loading failed; said already.
        m_loading = false;
        discardAfterFailedLoad(opener);
        throw;
    } catch (const DbError& e) {
        m_loading = false;
        discardAfterFailedLoad(opener);
        showDbError(e.message());
        reactivate(opener);
        throw FormLoadFailed();
    } catch (const std::exception& e) {
        m_loading = false;
        discardAfterFailedLoad(opener);
        msgBox(QStringLiteral("Unexpected error: %1").arg(QString::fromLocal8Bit(e.what())), MbIcon::Critical);
        reactivate(opener);
        throw FormLoadFailed();
    }
    m_loading = false;
}

void Form::discardAfterFailedLoad(QWidget* opener)
{
    // Nothing of the window is kept: no later use finds it, no handler of
    // its own runs when it goes, and the next use makes a new one.
    forms::remove(this);
    m_loaded = false;
    m_unloading = true;
    hide();
    deleteLater();
    // A window disables itself before it opens a dialog of its own; with
    // the dialog gone it is the cashier's again.
    if (opener && opener != this && !opener->isEnabled())
        opener->setEnabled(true);
}

void Form::Show()
{
    // Loading the window and what it does as it shows are one action.
    const ServerLimit::Action showing;
    load();
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
    giveKeyboardTo(this);
}

bool Form::Unload()
{
    if (m_unloading)
        return true;
    if (!forms::ending() && !Form_QueryUnload())
        return false;
    m_unloading = true;
    if (!forms::ending())
        Form_Unload();
    forms::remove(this);
    m_loaded = false;
    // Closing (not just hiding) lets the program end with its last window.
    if (!m_inCloseEvent)
        close();
    deleteLater();
    return true;
}

void Form::place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(tw(left), tw(top), tw(width), tw(height));
}

void Form::resizeTwips(int width, int height) { resize(tw(width), tw(height)); }

QWidget* Form::addClientArea(QMenuBar* menuBar, int width, int height)
{
    auto* client = new QWidget(this);
    client->setFixedSize(tw(width), tw(height));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->setMenuBar(menuBar);
    lay->addWidget(client);
    lay->setSizeConstraint(QLayout::SetFixedSize);
    return client;
}

namespace {
// A new control on the window (or the given part of it), named and placed.
template <class W, class... Args>
W* newControl(Form* window, QWidget* parent, const char* name, int left, int top, int width, int height,
              Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent ? parent : window);
    if (name)
        w->setObjectName(QString::fromLatin1(name));
    Form::place(w, left, top, width, height);
    return w;
}
} // namespace

TextBox* Form::addTextBox(const char* name, int left, int top, int width, int height, QWidget* parent)
{
    return newControl<TextBox>(this, parent, name, left, top, width, height);
}

QPushButton* Form::addButton(const char* name, const QString& caption, int left, int top, int width, int height,
                             QWidget* parent)
{
    return newControl<QPushButton>(this, parent, name, left, top, width, height, caption);
}

QLabel* Form::addLabel(const QString& text, int left, int top, int width, int height, QWidget* parent,
                       const char* name)
{
    return newControl<QLabel>(this, parent, name, left, top, width, height, text);
}

ClickLabel* Form::addClickArea(const char* name, const QString& tip, int left, int top, int width, int height)
{
    auto* c = newControl<ClickLabel>(this, nullptr, name, left, top, width, height);
    c->setCursor(Qt::PointingHandCursor);
    c->setToolTip(tip);
    return c;
}

OptionButton* Form::addOptionButton(const char* name, const QString& caption, int left, int top, int width,
                                    int height, QWidget* parent)
{
    return newControl<OptionButton>(this, parent, name, left, top, width, height, caption);
}

QFrame* Form::addFrame(const char* name, int left, int top, int width, int height, QWidget* parent)
{
    return newControl<QFrame>(this, parent, name, left, top, width, height);
}

QDateEdit* Form::addDatePicker(const char* name, int left, int top, int width, int height, QWidget* parent)
{
    auto* d = newControl<QDateEdit>(this, parent, name, left, top, width, height);
    d->setLocale(QLocale::c());
    d->setDisplayFormat(QString::fromLatin1(sys::kShortDateFormat));
    d->setCalendarPopup(true);
    return d;
}

QTimeEdit* Form::addTimePicker(const char* name, int left, int top, int width, int height, QWidget* parent)
{
    auto* t = newControl<QTimeEdit>(this, parent, name, left, top, width, height);
    t->setLocale(QLocale::c());
    t->setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    return t;
}

void Form::closeEvent(QCloseEvent* e)
{
    if (m_unloading || forms::ending()) {
        e->accept();
        return;
    }
    m_inCloseEvent = true;
    const bool ok = Unload();
    m_inCloseEvent = false;
    if (ok)
        e->accept();
    else
        e->ignore();
}

void Form::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && m_cancel && m_cancel->isEnabled() && m_cancel->isVisible()) {
        m_cancel->click();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter presses the button that has the focus, as on the shop's
        // other desktop programs.
        if (auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            b && b->window() == this && b->isEnabled()) {
            b->click();
            return;
        }
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_default && m_default->isEnabled()) {
        m_default->click();
        return;
    }
    QWidget::keyPressEvent(e);
}
