/*
 * Helpers that ready window text for SQL and display, repair a numeric box after a bad keystroke,
 * turn Enter into Tab, and empty every text box of a window. The SQL helpers swap square brackets
 * for parentheses and strip end spaces: sqlSafeText also doubles apostrophes for quoting, while
 * sqlValue keeps them single for binding.
 */
#include "app/TextHelpers.h"

#include "app/NumberText.h"
#include "platform/System.h"

#include <QAbstractSpinBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

// Only the space character is stripped at either end; tabs and other blanks stay, unlike
// QString::trimmed.
static QString trimSpaces(const QString& s)
{
    int b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

QString sqlSafeText(const QString& text)
{
    QString s = text;
    // Apostrophes are doubled first, so " it's [x] " becomes "it''s (x)" after the later steps.
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    s = trimSpaces(s);
    s.replace(QLatin1Char('['), QLatin1Char('('));
    s = trimSpaces(s);
    s.replace(QLatin1Char(']'), QLatin1Char(')'));
    return trimSpaces(s);
}

QString sqlValue(const QString& text)
{
    QString s = trimSpaces(text);
    s.replace(QLatin1Char('['), QLatin1Char('('));
    s.replace(QLatin1Char(']'), QLatin1Char(')'));
    return trimSpaces(s);
}

QString nullToEmpty(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Floating values go through plainNumber and dates through the short date form; every other
    // type uses its own toString.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return plainNumber(value.toDouble());
    if (value.typeId() == QMetaType::QDate)
        return sys::shortDate(value.toDate());
    return value.toString();
}

QString fixNumericText(QString& text)
{
    const QString t = trimSpaces(text);
    // A lone sign or point cannot be completed in place, so it is replaced by "0." and the End key
    // is sent.
    if (t == QLatin1String(".") || t == QLatin1String("-")) {
        text = QStringLiteral("0.");
        sys::sendKey(Qt::Key_End);
        return text;
    }
    if (!text.isEmpty()) {
        // The text is returned unchanged here; the Backspace sent is what takes the last character
        // back.
        sys::sendKey(Qt::Key_Backspace);
        return text;
    }
    return {};
}

void fixNumericBox(QLineEdit* box)
{
    QString t = box->text();
    if (isNumeric(t))
        return;
    const QString fixed = fixNumericText(t);
    // Only the "0." case changes the text, so a Backspace repair is left to the key alone.
    if (fixed != box->text())
        box->setText(fixed);
}

void enterToTab(int keyAscii)
{
    if (keyAscii == 13)
        sys::sendKey(Qt::Key_Tab);
}

void clearTextBoxes(QWidget* window)
{
    const auto boxes = window->findChildren<QLineEdit*>();
    for (QLineEdit* box : boxes) {
        // Editors inside combo boxes, spin boxes, date pickers and grids are
        // parts of those controls, not text boxes of the window.
        QWidget* p = box->parentWidget();
        bool inner = false;
        // Walks the parents from the box up to the window; the first combo, spin or item view
        // found marks the box as inner.
        for (QWidget* w = p; w && w != window; w = w->parentWidget())
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
                || qobject_cast<QAbstractItemView*>(w)) {
                inner = true;
                break;
            }
        if (!inner)
            box->setText(QString());
    }
    // Boxes of several lines (addresses) are text boxes too.
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>())
        if (!box->toPlainText().isEmpty())
            box->setPlainText(QString());
}
