#pragma once
// The set-up a test program repeats around its tests.
#include <QDateTime>
#include <QString>

namespace testenv {

// For the whole program: the clock stands at `now` and report windows stay
// hidden.
void fixClockHideReports(const QDateTime& now);
// Before each test: a fresh database (the schema, the demo shop when asked,
// then `sql`) on which no statement is made to fail.
void freshCase(const QString& sql, bool withDemo = false);

} // namespace testenv
