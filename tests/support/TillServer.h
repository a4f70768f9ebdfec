#pragma once
// The endpoint a test function's till talks to, and the program's start on
// its data source.
#include "TdsEndpoint.h"

#include <QString>

#include <functional>
#include <memory>

namespace tds {

// What SQL Server says of the table of save marks (App_SaveMark).
inline const QString kNoObject = QStringLiteral("Invalid object name 'App_SaveMark'.");
inline const QString kObjectThere = QStringLiteral("There is already an object named 'App_SaveMark' in the database.");
inline const QString kIndexThere = QStringLiteral("The operation failed because an index or statistics with name "
                                                  "'ix_App_SaveMark_Station' already exists on table 'App_SaveMark'.");
inline const QString kCreateDenied = QStringLiteral("CREATE TABLE permission denied in database 'shop'.");
inline const QString kNoSchema = QStringLiteral("The specified schema name \"dbo\" either does not exist or you do "
                                                "not have permission to use it.");
inline const QString kSessionBusy = QStringLiteral("The request failed to run because the batch is aborted, this can "
                                                   "be caused by abort signal sent from client, or another request "
                                                   "is running in the same session, which makes the session busy.");
// The right `right` (SELECT, INSERT, ...) refused on the table.
QString deniedText(const QString& right);

// An endpoint made for each test function on the fresh test database, with
// the login the till uses on it.
class TillServer {
public:
    TillServer(const QString& user, const QString& password);
    ~TillServer();
    TillServer(const TillServer&) = delete;
    TillServer& operator=(const TillServer&) = delete;

    // A fresh database (the demo shop, then `sql`) and the endpoint on it.
    void init(const QString& sql);
    // The program's forms released, `between` done, its connection closed
    // and the fixture's data source given back, then the endpoint gone.
    // Nothing where there is no endpoint.
    void cleanup(const std::function<void()>& between = {});

    // The till connected to the endpoint on a data source with the given
    // Timeout, the start's check of the table of marks made when
    // `checkMarks`; the requests so far cleared.
    void connectTill(int timeoutSeconds = 3, bool checkMarks = false);

    // A data source of its own, named `prefix` and a number, for the
    // endpoint with the given Timeout, and the driver reading only our own
    // settings; its name.
    QString addDataSource(const QString& prefix, int timeoutSeconds);

    // The endpoint gone (the program's connection left as it is).
    void reset() { m_endpoint.reset(); }
    explicit operator bool() const { return bool(m_endpoint); }
    Endpoint* get() const { return m_endpoint.get(); }
    Endpoint& operator*() const { return *m_endpoint; }
    Endpoint* operator->() const { return m_endpoint.get(); }

private:
    QString m_user;
    QString m_password;
    std::unique_ptr<Endpoint> m_endpoint;
};

} // namespace tds

namespace testenv {

// What the program does at its start once its data source is open: the
// table of marks made ready, what stands in its way said once, then what
// became of the saves an earlier run left unsettled.
void startOnTheOpenDataSource();
// The program's start on a data source: opened, then as above. False with
// the driver's words when the data source cannot be opened.
bool startOn(const QString& dsn, const QString& user, const QString& password, QString* why);

} // namespace testenv
