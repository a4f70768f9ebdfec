#include "platform/MsgBox.h"

#include "platform/Application.h"
#include "platform/ServerLimit.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
std::function<MbResult(const MsgBoxCall&)> g_responder;
}

QString productName() { return QStringLiteral("Quennor"); }
QString applicationTitle() { return QStringLiteral("Quennor POS"); }

void setMsgBoxResponder(std::function<MbResult(const MsgBoxCall&)> responder) { g_responder = std::move(responder); }

MbResult msgBox(const QString& text, MbIcon icon, MbButtons buttons, const QString& title)
{
    const MsgBoxCall call{text, icon, buttons, title};
    // What the user does is told a failure of the server once: a later
    // message of the same action that only repeats it is not shown.
    if (buttons == MbButtons::OK && ServerLimit::toldAlready(text))
        return MbResult::OK;
    ServerLimit::shown(text);
    // A box shown during an action on the server waits for the user, not
    // for the server: its time does not count against the action's limit.
    const ServerLimit::Pause userAnswers;
    if (g_responder)
        return g_responder(call);

    // The window the box comes from, which takes the keyboard back after it.
    const QPointer<QWidget> owner = QApplication::activeWindow();
    QMessageBox box(owner);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MbIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MbIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MbIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MbIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MbIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case MbButtons::OK: box.setStandardButtons(QMessageBox::Ok); break;
    case MbButtons::OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MbButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MbButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MbButtons::YesNoKeep:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case MbButtons::YesNoCancelKeep:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    const int answer = box.exec();
    // Without a window manager nothing else gives the keyboard back: the
    // window would stay without it, and its shortcuts with it.
    if (owner && owner->isVisible())
        giveKeyboardTo(owner);
    switch (answer) {
    case QMessageBox::Yes: return MbResult::Yes;
    case QMessageBox::No: return MbResult::No;
    case QMessageBox::Cancel: return MbResult::Cancel;
    default: return MbResult::OK;
    }
}

MbResult msgBoxUntitled(const QString& text, MbIcon icon, MbButtons buttons)
{
    return msgBox(text, icon, buttons, applicationTitle());
}
