#pragma once
// The record a save writes down on the computer just before its commit goes
// out, caught at that moment and looked up as the program looks it up after
// an answer that was lost: the document the save stored is found stored as
// sent, stored and changed since once a column of it is changed, and not
// stored once its save's mark is gone. A description that compared a column
// in a way that never matches what the save stored would tell every stored
// document changed.
#include "platform/SaveJournal.h"

#include <QList>
#include <QString>
#include <functional>

namespace testenv {

class SaveRecord {
public:
    // Catches the records of the saves committed from now on (the statement
    // hook the test has set keeps running).
    SaveRecord();
    // Gives the hook back as the test had it.
    ~SaveRecord();
    SaveRecord(const SaveRecord&) = delete;
    SaveRecord& operator=(const SaveRecord&) = delete;

    // After the save: exactly one record was caught, the look-up finds its
    // document stored as sent; with `change` run (a statement that changes
    // one column of the stored row) stored and changed or deleted since;
    // and without its mark not stored. Undone afterwards.
    // Gives the record's title ("Bill 1 of TILL1 (total 8.05, 2 lines)"),
    // empty when a check failed (the test is marked failed then).
    QString check(const QString& change);

private:
    void release();
    std::function<void(const QString&)> m_before;
    QList<UnsettledSave> m_caught;
    bool m_armed = false;
};

} // namespace testenv
