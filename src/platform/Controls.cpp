#include "platform/Controls.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QProxyStyle>

namespace {
// Draws the password mask of a box with a chosen character.
class PasswordCharacterStyle : public QProxyStyle {
public:
    explicit PasswordCharacterStyle(QChar c) : m_char(c) {}
    int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w, QStyleHintReturn* ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_char.unicode();
        return QProxyStyle::styleHint(hint, opt, w, ret);
    }
private:
    QChar m_char;
};
} // namespace

QFont boldFont(const char* family, double pointSize)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(pointSize);
    f.setBold(true);
    return f;
}

void setPasswordCharacter(QLineEdit* box, QChar c)
{
    box->setEchoMode(QLineEdit::Password);
    auto* style = new PasswordCharacterStyle(c);
    style->setParent(box);
    box->setStyle(style);
}

void setAccessKey(QAbstractButton* button, QChar letter)
{
    // The same key a caption's "&" letter gives: Alt with the upper-case letter.
    const auto key = static_cast<Qt::Key>(letter.toUpper().unicode());
    button->setShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, key)));
}

void pressByAccessKey(QAbstractButton* button)
{
    if (!button->isEnabled())
        return;
    if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus))
        button->setFocus(Qt::ShortcutFocusReason);
    button->click();
}

void TextBox::keyPressEvent(QKeyEvent* e)
{
    int code = e->key();
    emit KeyDown(code, e->modifiers());
    if (code == 0)
        return;
    int ascii = 0;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        ascii = 13;
    else if (e->key() == Qt::Key_Backspace)
        ascii = 8;
    else if (e->key() == Qt::Key_Escape)
        ascii = 27;
    else if (!e->text().isEmpty())
        ascii = e->text().at(0).unicode();
    if (ascii != 0) {
        emit KeyPress(ascii);
        if (ascii == 0)
            return;
    }
    if (ascii == 13) {
        // Enter goes on to the window (default button), as in a plain box.
        e->ignore();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

KeyPressWatcher::KeyPressWatcher(QObject* watched, std::function<void(int)> f) : QObject(watched), m_f(std::move(f))
{
    watched->installEventFilter(this);
}

bool KeyPressWatcher::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        m_f((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) ? 13 : k->key());
    }
    return QObject::eventFilter(o, e);
}
