#pragma once
// What the customer and supplier masters share: the window's frame (a white
// band across the top, the record frame, the button bar), the ways their
// controls are made, the mode, the record that Save (edit) and Delete may act
// on, the provisional numbers shown at New, and a save that is one unit of
// work or nothing.
//
// editMode: 0 idle, 1 new (New), 2 edit (Find/Edit).
#include "platform/Form.h"

#include <QColor>
#include <functional>
#include <initializer_list>

class FlexGrid;
class MultiLineTextBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class TextBox;

class PartyMaster : public Form {
    Q_OBJECT
public:
    qint16 editMode = 0;

    QFrame* Frame3;  // the white band across the top
    QFrame* Frame1;  // the record's fields, disabled while idle
    QFrame* Frame2;  // the buttons

protected:
    struct Shape {
        const char* name;
        QString caption;
        int width, height;   // twips
        QColor background;
        int frame1Height;
        int labelWidth;
    };
    explicit PartyMaster(const Shape& shape);

    // Controls of the record frame, placed in twips.
    QLabel* fieldLabel(const QString& text, int left, int top, int width = 0);
    TextBox* fieldBox(const char* name, int left, int top, int width, const QString& tip = {});
    MultiLineTextBox* addressBox(int left, int top, int width, int height, const QString& tip);
    QRadioButton* optionButton(const char* name, const QString& caption, int left, int top, int width);
    // A hidden pick list lying over the fields below its search box.
    FlexGrid* pickGrid(const char* name, const QString& format, int left, int top, int width, int height);
    // A button of the button bar.
    QPushButton* barButton(const char* name, const QString& caption, int left, int top, int width, int height,
                           const QString& tip);
    void chainTabOrder(std::initializer_list<QWidget*> order);
    // Enter moves on from these boxes and buttons as Tab does.
    void enterMovesOn(std::initializer_list<TextBox*> boxes, std::initializer_list<QWidget*> buttons);

    // The record a finder or a load by code brought in.
    struct Loaded {
        qint64 code = 0;
        qint64 ledger = 0;
        qint64 transNo = 0;
    } m_loaded;
    // True when the loaded record is still the one shown (its code and
    // ledger in the boxes, code not 0) and has a ledger; else says why not.
    bool loadedRecordShown(const QString& codeText, const QString& ledgerText, const QString& notLoaded,
                           const QString& noLedger) const;

    // The numbers a new record will probably take, shown at New; the save
    // takes its own.
    void showProvisionalNumbers(TextBox* code, const QString& table, const QString& column, TextBox* ledger,
                                TextBox* transNo);

    // Runs the statements of a save or delete as one unit of work; false
    // (after saying so) when the database refused.
    bool runSaved(const std::function<void()>& statements);
    // Save pressed while idle (after the list report): nothing is stored.
    void refuseIdleSave(const QString& what);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_labelWidth;
};
