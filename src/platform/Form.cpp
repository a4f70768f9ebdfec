#include "platform/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>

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

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) {}

Form::~Form() { forms::remove(this); }

void Form::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

void Form::Show()
{
    load();
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
    activateWindow();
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
