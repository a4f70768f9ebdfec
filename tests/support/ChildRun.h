#pragma once
// This test program started again as a process of its own (a child), which
// runs only its test function `child` and learns what to do from variables
// of its environment: its role, the fixture's odbc.ini, the data folder, the
// file it writes the messages it showed to, and any others a test gives.
// Each test program names its variables with a prefix of its own, and keeps
// one ChildRun for the whole program.
#include <QDateTime>
#include <QMap>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace testenv {

class ChildRun {
public:
    // The variables are named prefix + "_ROLE", "_INI", "_FOLDER", "_OUT",
    // and prefix + "_" + name for the others.
    explicit ChildRun(const char* prefix);
    ~ChildRun();
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    // ------------------------------------------------------------ the parent

    // Starts the child in `role`, the fixture's odbc.ini and the data folder
    // of this process handed on, with the other variables `more` (by name,
    // without the prefix; an empty value is not set), by `wrapper` when
    // given (a program and its arguments, the child's command line after
    // them), and waits `waitMs` at the most for it to end. Whether it was
    // killed goes to `killed`; one that was not ends with code 0. The
    // messages it showed, one a line.
    QStringList runTellingKilled(const QString& role, const QMap<QString, QString>& more, bool* killed,
                                 int waitMs = 60000, const QStringList& wrapper = {});
    // The same, the child to be killed or not as `killed` says.
    QStringList run(const QString& role, const QMap<QString, QString>& more = {}, bool killed = false,
                    int waitMs = 60000);

    // ------------------------------------------------------------ the child

    // True in a child: its role is set.
    bool isChild() const;
    QString role() const;
    // The variable `name` (without the prefix).
    QString value(const char* name) const;
    // What the parent handed on taken over: its data source settings
    // (ODBCINI) and data folder, the clock standing at `now` as in the
    // parent. The role given back.
    QString takeOver(const QDateTime& now) const;
    // The messages written where the parent reads them.
    void writeMessages(const QStringList& texts) const;
    // The messages cleared; those shown from then on are written for the
    // parent when the guard goes, however the child's test function ends.
    [[nodiscard]] QScopeGuard<std::function<void()>> messagesWrittenAtEnd() const;

private:
    QString name(const char* what) const;

    QString m_prefix;
    std::unique_ptr<QTemporaryDir> m_messages;
};

// The program killed as its next COMMIT goes out: before the commit runs, or
// once it ran (its answer never read).
void killAtCommit(bool afterItRan);

} // namespace testenv
