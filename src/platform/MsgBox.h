#pragma once
// Every message box of the program goes through msgBox(), so that tests can
// answer them from a queue and read what was shown.
#include <QString>
#include <functional>

enum class MbIcon { None, Information, Question, Exclamation, Critical };
// The ...Keep kinds make No (YesNoKeep) or Cancel (YesNoCancelKeep) the
// default and the Escape key: the answer that changes nothing.
enum class MbButtons { OK, OKCancel, YesNo, YesNoCancel, YesNoKeep, YesNoCancelKeep };
enum class MbResult { OK, Cancel, Yes, No };

// The product name, the title of nearly every message.
QString productName();
// The application's own title, shown where a message is given no title.
QString applicationTitle();

struct MsgBoxCall {
    QString text;
    MbIcon icon;
    MbButtons buttons;
    QString title;
};

MbResult msgBox(const QString& text, MbIcon icon = MbIcon::Information, MbButtons buttons = MbButtons::OK,
                const QString& title = productName());
// A message given no title: the application's title shows.
MbResult msgBoxUntitled(const QString& text, MbIcon icon = MbIcon::Information,
                        MbButtons buttons = MbButtons::OK);

// Test seam: when set, it answers instead of a real dialog.
void setMsgBoxResponder(std::function<MbResult(const MsgBoxCall&)> responder);
