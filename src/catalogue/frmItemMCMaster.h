#pragma once
// The item group window: makes a group under a sub-department with a code
// built from the sub-department's line of business, department and
// sub-department and a number counted per line of business; finds groups by
// id, code or name and renames them; runs the group list and the item list
// of a group.
#include "platform/Form.h"
#include "platform/PendingSave.h"
#include "platform/StartData.h"

#include <QString>

class FlexGrid;
class OptionButton;
class QComboBox;
class QFrame;
class QPushButton;
class ReportControl;
class TextBox;

class frmItemMCMaster : public Form {
    Q_OBJECT
public:
    frmItemMCMaster();
    ~frmItemMCMaster() override;

    // Columns of the result grid.
    enum GridColumn { colMcId = 0, colSubDept = 1, colCode = 2, colName = 3, colDesc = 4 };

    static constexpr const char* kSelectSubDept = "Please Select the Sub Department";
    static constexpr const char* kSelectMcId = "Please Select the MC. Id!";
    static constexpr const char* kEnterCode = "Please Enter 'MC. Code.'";
    static constexpr const char* kEnterName = "Please Enter 'MC. Name'";
    static constexpr const char* kNotFound = "The Item Not found";
    static constexpr const char* kSaved = "Record Saved";
    static constexpr const char* kUpdated = "Record Updated";

    // 0 idle, 1 new group, 2 find and change.
    qint16 editMode = 0;

    QFrame* Frame4;
    QFrame* Frame1;
    TextBox* txtItemCode;        // MC. ID
    TextBox* txtBatchNo;         // MC. Code
    TextBox* txtlobid;           // LOB ID
    QComboBox* cmbmainCategoryName;  // Sub Dept.
    TextBox* txttempsubCategoryCode; // hidden: the sub-department id
    TextBox* txtItemName;        // MC. Name
    TextBox* txtDescription;
    QFrame* Frame2;
    QFrame* Frame5;
    OptionButton* optItemCode;   // "MC Id"
    OptionButton* optBatchNo;    // "MC Code"
    OptionButton* optItemName;   // "MC. Name"
    TextBox* txtFind;
    QPushButton* cmdGo;
    FlexGrid* flxItemDetails;
    QFrame* Frame3;
    QPushButton* cmdNew;
    QPushButton* cmdSave;
    QPushButton* cmdEdit;
    QPushButton* cmdDelete;
    QPushButton* cmdCancel;
    QPushButton* cmdClose;
    QPushButton* cmdItemsList;
    QPushButton* cmdItemList;
    ReportControl* rpt;

    void enable();
    void resize();
    void clearfields();
    void maincategory();
    void getmcid();

    void cmdNew_Click();
    void cmbmainCategoryName_Click();
    void cmdSave_Click();
    void cmdEdit_Click();
    void cmdGo_Click();
    void loadCurrentRow();
    void cmdCancel_Click();
    void cmdClose_Click();
    void cmdDelete_Click() {}
    void cmdItemsList_Click();
    void cmdItemList_Click();

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool Form_QueryUnload() override;

private:
    // The sub-department list, read (again) from the server; throws DbError.
    void readSubDepts();
    // The sub-department of that name picked: its ids, the LOB's MC number
    // and the group code; throws DbError. False when no sub-department
    // bears the name (the boxes keep their texts).
    bool pickSubDept(const QString& name);
    // The next MC number of a line of business; throws DbError.
    static QString mcNumberOf(const QString& lob);
    // What New reads for a new group: the next MC id, and the first
    // sub-department picked; throws DbError.
    void startNewGroup();
    // Stores the new group on screen as one unit of work, its code checked
    // first; true when it is stored. Says why not otherwise.
    bool storeNewGroup(const QString& code, const QString& name, const QString& description);
    // Stores the name and description of the group found; the same.
    bool storeChangedGroup(const QString& name, const QString& description);
    // After a save (or a group found stored by its look-up): idle, the
    // fields empty, New next.
    void afterSave();
    // A group held is looked up first (Stored: the user told and the window
    // moved on as after its save; Unknown: the user told, the group stays).
    PendingSave::Outcome lookUpHeld(PendingSave::Then then);
    void appendRows(class Recordset& rs);
    void optionClick();
    void runReport(const QString& file, const QString& formula);

    // The sub-department name of the last pick that found its row.
    QString m_pickedSubDept;
    bool m_filling = false;
    // A pick writes the LOB ID box: its change handler leaves the number
    // to the pick.
    bool m_picking = false;
    // The sub-department list the window reads as it opens, and what New
    // reads for a new group: what the server could not answer is read again
    // by the next action that needs it.
    StartData m_subDepts{QStringLiteral("The item group window")};
    StartData m_newGroup{QStringLiteral("The new item group")};
    // The group whose save's answer was lost, held as it was sent until it
    // is looked up (Save, Cancel, New, closing the window).
    PendingSave* m_pending = nullptr;
};
