#pragma once
// Small services of the operating system the windows use: the computer
// name (the till id), the beep, the program's short-date format and
// keystrokes sent to the focused control. Each has a seam for tests.
#include <QString>
#include <QDate>
#include <Qt>
#include <functional>

class QLineEdit;

namespace sys {

// The computer name, or the name a test has set.
QString computerName();
void setComputerNameOverride(const QString& name); // empty: the real name

// This computer's installation as the system knows it (a digest of its
// machine identifier), or the one a test has set; empty when it has none.
// A system installed anew gets another, but a disk image copied onto
// another computer keeps it: only its name may tell the two apart.
QString systemId();
void setSystemIdOverride(const QString& id); // empty: the real one

// The till id: the first five characters of the computer name, the whole
// name when shorter, blanks removed at both ends. One rule everywhere.
QString tillId();

// 500 Hz for one second where the hardware allows; tests count the calls.
void beep();
int beepCount();
void resetBeepCount();

// The program's short-date format: day, English month name, year.
inline const char* kShortDateFormat = "dd/MMM/yyyy";
QString shortDate(const QDate& d);
QString timeText(const QTime& t);
QDate parseShortDate(const QString& text);

// Clock, replaceable by tests.
QDateTime now();
void setNowOverride(std::function<QDateTime()> f);

// Queue a keystroke to whatever control has the focus when the current
// handler returns (as a typed key would arrive).
void sendKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Select the whole text of the focused control (Home, then Shift+End): a
// text box at once, anything else (or a box being clicked) as typed keys.
void selectAllFocused();
// Put the focus on a text box with its whole text selected, so that what is
// typed next replaces it; also while the box's window is still coming back
// to the front (after a message box).
void focusAndSelect(QLineEdit* box);

} // namespace sys
