#pragma once
// What every benchmark stands on: the program's application on the
// offscreen platform over a temporary shop database (removed when the run
// ends), output to stdout, timers, and generators of a busy shop's data.
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTextStream>
#include <Qt>

#include <functional>

class QWidget;

namespace bench {

// One benchmark run: the application and the test environment. The
// database of the run, in a folder of its own, goes when the run ends.
class Run {
public:
    Run(int& argc, char** argv);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // The command line's number at `index`, or `fallback` when not given.
    int arg(int index, int fallback) const;

    // A new database (the demo shop when asked); printing recorded and
    // report windows kept hidden when `quiet`.
    static void freshShop(const QString& extraSql = {}, bool withDemo = false, bool quiet = false);

private:
    static int& offscreen(int& argc);
    Application app_;
    QStringList args_;
};

QTextStream& out();

double seconds(const QElapsedTimer& t);
double ms(const QElapsedTimer& t);
// The middle value (0 for none).
double median(QList<double> v);

// Seconds that `run` takes.
double timed(const std::function<void()>& run);
// Seconds from a key (or typed text) on the control until the events it
// queued have been handled.
double timedKey(QWidget* w, Qt::Key key);
double timedText(QWidget* w, const QString& text);

// Five cashiers (users 10 to 14), each with a till and a shift a day for
// `days` days from 2021-01-01.
void addCashierShifts(int days);
// Bills for the sale lines already in POS_SalesDetailes, `billsPerDay` a day
// from 2021-01-01, spread over the five tills and shifts, with the totals of
// their lines.
void addBillsFromLines(int billsPerDay);

} // namespace bench
