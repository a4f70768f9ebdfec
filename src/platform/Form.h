#pragma once
// Base of every window: load on first use, modeless Show, Unload that the
// window may refuse, Escape pressing the cancel button, Enter the default
// button, and one default instance per window class.
#include <QWidget>
#include <QPointer>
#include <QAbstractButton>
#include <exception>
#include <functional>
#include <map>
#include <typeindex>

class QDateEdit;
class QFrame;
class QLabel;
class QMenuBar;
class QPushButton;
class QTimeEdit;
class ClickLabel;
class OptionButton;
class TextBox;

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Loads the window if needed, shows it and brings it to the front with
    // the keyboard (see giveKeyboardTo), also when it was on screen already.
    void Show();
    // Asks Form_QueryUnload, then runs Form_Unload and releases the window.
    // Returns false when the window refused to close.
    bool Unload();
    bool isLoadedForm() const { return m_loaded; }

    void setCancelButton(QAbstractButton* b) { m_cancel = b; }
    void setDefaultButton(QAbstractButton* b) { m_default = b; }
    QAbstractButton* cancelButton() const { return m_cancel; }

    // Places are given in twips (15 twips = 1 pixel).
    static int tw(int twips) { return twips / 15; }
    static void place(QWidget* w, int left, int top, int width, int height);
    void resizeTwips(int width, int height);

    // Runs Form_Load once; used by the default-instance registry. When the
    // load fails (a database error), the window is not kept half made: it is
    // taken off the registry and released, the failure is shown, the window
    // that was active when the load began (the one that opened it) is
    // enabled and activated again, and FormLoadFailed is thrown so that
    // whatever was opening the window stops there.
    void load();
    // True while Form_Load runs.
    bool isLoading() const { return m_loading; }

protected:
    virtual void Form_Load() {}
    // Return false to refuse closing.
    virtual bool Form_QueryUnload() { return true; }
    virtual void Form_Unload() {}

    // A window with a menu bar: the bar stands above a client area of the
    // given size in twips, and the window keeps the size of both. Returns
    // the client area, which the controls are placed on.
    QWidget* addClientArea(QMenuBar* menuBar, int width, int height);

    // Controls placed in twips on the window, or on the given frame of it.
    // The name becomes the control's objectName, which tests and the window
    // code find it by.
    TextBox* addTextBox(const char* name, int left, int top, int width, int height, QWidget* parent = nullptr);
    QPushButton* addButton(const char* name, const QString& caption, int left, int top, int width, int height,
                           QWidget* parent = nullptr);
    // A caption; most have no name of their own.
    QLabel* addLabel(const QString& text, int left, int top, int width, int height, QWidget* parent = nullptr,
                     const char* name = nullptr);
    // A clickable area over the window's artwork, with a hand cursor and the
    // given tip.
    ClickLabel* addClickArea(const char* name, const QString& tip, int left, int top, int width, int height);
    // An option button (see OptionButton.h); options with the same parent
    // form one group.
    OptionButton* addOptionButton(const char* name, const QString& caption, int left, int top, int width, int height,
                                  QWidget* parent = nullptr);
    QFrame* addFrame(const char* name, int left, int top, int width, int height, QWidget* parent = nullptr);
    // A date picker showing "dd/MMM/yyyy" with English months, and a
    // calendar drop-down.
    QDateEdit* addDatePicker(const char* name, int left, int top, int width, int height, QWidget* parent = nullptr);
    // A time picker showing "hh:mm:ss AM".
    QTimeEdit* addTimePicker(const char* name, int left, int top, int width, int height, QWidget* parent = nullptr);

    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void discardAfterFailedLoad(QWidget* opener);

    bool m_loaded = false;
    bool m_loading = false;
    bool m_unloading = false;
    bool m_inCloseEvent = false;
    QPointer<QAbstractButton> m_cancel;
    QPointer<QAbstractButton> m_default;
};

// Thrown out of a window's load that failed, after the failure was shown
// and the window released; the application's event handling ends the action
// that opened the window without saying anything more.
class FormLoadFailed : public std::exception {
public:
    const char* what() const noexcept override { return "a window could not be loaded"; }
};

namespace forms {
Form* find(std::type_index t);
void add(std::type_index t, Form* f);
void remove(Form* f);
// Releases every window without running its handlers (program end, tests).
void releaseAll();
// True while the program is ending: windows no longer ask anything.
bool ending();
void setEnding(bool e);

// Creators of windows that live in other parts of the program; a tile or a
// command that opens such a window does nothing until one is registered.
void registerOpener(const QString& name, std::function<void()> open);
bool open(const QString& name);
} // namespace forms

// The default instance of a window class, created and loaded on first use.
// A window whose load fails is not kept (see Form::load): FormLoadFailed.
template <class T>
T& form()
{
    if (Form* f = forms::find(typeid(T)))
        return *static_cast<T*>(f);
    T* f = new T();
    forms::add(typeid(T), f);
    f->load();
    return *f;
}

template <class T>
bool formLoaded()
{
    return forms::find(typeid(T)) != nullptr;
}

