/*
 * Two set-up steps for test programs: a fixed clock with report windows hidden, and a fresh
 * database whose beforeStatement hook, as failStatement or killAtCommit set it, is cleared.
 */
#include "CaseSetup.h"

#include "Fixture.h"

#include "platform/Db.h"
#include "platform/ReportControl.h"
#include "platform/System.h"

namespace testenv {

void fixClockHideReports(const QDateTime& now)
{
    sys::setNowOverride([now] { return now; });
    ReportControl::setShowWindows(false);
}

void freshCase(const QString& sql, bool withDemo)
{
    freshDatabase(sql, withDemo);
    db().beforeStatement = nullptr;
}

} // namespace testenv
