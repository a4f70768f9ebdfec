#pragma once
// Shared text helpers of every window.
#include <QString>
#include <QVariant>

class QLineEdit;
class QWidget;

// The text made safe to stand between quotes in SQL: apostrophes doubled,
// square brackets turned into parentheses, spaces removed at both ends.
QString sqlSafeText(const QString& text);

// The same text as the server stores it once unquoted: brackets turned into
// parentheses and spaces trimmed, apostrophes kept single. This is what the
// windows bind as a parameter, so stored data matches what the shop's other
// programs write.
QString sqlValue(const QString& text);

// A database Null reads as an empty text.
QString nullToEmpty(const QVariant& value);

// Repairs a numeric box's text after a keystroke made it non-numeric:
// a lone "." or "-" becomes "0." with the caret at the end; otherwise the
// character just typed is taken back (one Backspace). Empty stays empty.
QString fixNumericText(QString& text);
// The callers' pattern: when the box's text is not numeric, repair it.
void fixNumericBox(QLineEdit* box);

// Enter moves the focus on to the next control (the key itself still
// reaches the control).
void enterToTab(int keyAscii);

// Empties every text box of a window, hidden and disabled ones too, boxes of
// several lines included.
void clearTextBoxes(QWidget* window);

// Start-up hook of the finder windows; nothing to do.
inline void initWindow(QWidget*) {}
