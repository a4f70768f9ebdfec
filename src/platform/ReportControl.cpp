/*
 * Runs a report template for a control: run() finds the template file, loads it through a per-path
 * cache, builds the report with the control's selection formula, then either prints it or opens a
 * preview window that the control owns. Every attempt, failed or not, is appended to a record of
 * runs shared by all controls and numbered by a shared serial, and only the newest runs keep their
 * laid-out document. A preview that got only its first rows queues a closure that reads the whole
 * report. finishReading() drains that queue, either from a short timer or before the record is
 * read or cleared, and each closure swaps the full document into both the preview and its run.
 */
#include "platform/ReportControl.h"

#include "platform/Db.h"
#include "platform/MsgBox.h"
#include "platform/ReportPreview.h"
#include "platform/ReportProcedures.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QTimer>
#include <functional>

namespace {

// Runs beyond this count are dropped from the front of the record, oldest first.
constexpr int kKeptRuns = 100;
// The rows a preview opens with; a report with more is read whole after the
// preview has shown its first pages.
constexpr int kFirstRows = 1500;
// Shared by all controls. record() increments it before storing, so the first run is numbered 1
// and a queued read can find its run by this number.
quint64 g_serial = 0;

// Reports whose preview shows their first rows and which are still to be
// read whole.
QList<std::function<void()>>& pendingReads()
{
    // First in, first out: finishReading() takes from the front, so reads finish in the order
    // their previews opened.
    static QList<std::function<void()>> p;
    return p;
}
// Laid-out reports can be large (a year of bills); the record keeps the
// documents of the latest runs only.
constexpr int kKeptDocuments = 5;

QList<ReportControl::Run>& runList()
{
    // One record for every ReportControl in the process, newest last.
    static QList<ReportControl::Run> runs;
    return runs;
}

// When off, previews are still made and owned but never shown; a maximised state is still set on
// the window.
bool g_showWindows = true;

// The hourglass while a long report is read and laid out.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

void record(ReportControl::Run run)
{
    // The serial is stamped here, so run() reads g_serial straight after record() to learn this
    // run's number.
    run.serial = ++g_serial;
    QList<ReportControl::Run>& runs = runList();
    runs.append(std::move(run));
    while (runs.size() > kKeptRuns)
        runs.removeFirst();
    // Each append past kKeptDocuments drops the document of the run that has just become sixth
    // from the end. With six runs, index 6 - 1 - 5 = 0 is cleared, so only the newest five keep
    // theirs; the index stays in range because the size was just checked.
    if (runs.size() > kKeptDocuments)
        runs[runs.size() - 1 - kKeptDocuments].document.reset();
}

// Templates read once per file version.
std::shared_ptr<const report::ReportTemplate> cachedTemplate(const QString& path, QString* error)
{
    struct Entry {
        QDateTime modified;
        qint64 size = 0;
        std::shared_ptr<const report::ReportTemplate> tpl;
    };
    // Keyed by the resolved path. An entry is reused only while the file's modification time and
    // size both match, so an edited template is read again.
    static QHash<QString, Entry> cache;
    const QFileInfo info(path);
    const auto it = cache.constFind(path);
    if (it != cache.constEnd() && it->modified == info.lastModified() && it->size == info.size())
        return it->tpl;
    auto tpl = report::loadTemplate(path, error);
    // A template that fails to load is not cached, so the next run tries it again and reports its
    // error afresh.
    if (tpl)
        cache.insert(path, Entry{info.lastModified(), info.size(), tpl});
    return tpl;
}

// An exact name is tried first. Only then is the folder scanned for a file whose name matches when
// letter case is ignored, and the first such file in the listing's order wins. An empty folder or
// name, or a missing folder, gives an empty path.
QString findIn(const QString& dir, const QString& name)
{
    if (dir.isEmpty() || name.isEmpty())
        return {};
    const QDir d(dir);
    if (!d.exists())
        return {};
    if (QFileInfo(d.filePath(name)).isFile())
        return QDir::cleanPath(d.filePath(name));
    for (const QString& entry : d.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir::cleanPath(d.filePath(entry));
    return {};
}

} // namespace

ReportControl::ReportControl(QObject* parent) : QObject(parent)
{
    // The stock analysis fills its table before a report runs; our own
    // version of the procedure must be known by then.
    registerReportProcedures();
}

ReportControl::~ReportControl()
{
    // A QPointer turns null once its preview has been destroyed elsewhere, and deleting null does
    // nothing, so only previews still alive are closed with the control.
    for (const QPointer<ReportPreview>& p : std::as_const(m_previews))
        delete p.data();
}

void ReportControl::setAction(int action)
{
    // The value is kept whatever it is, but only 1 runs anything, and setting 1 again runs the
    // report again.
    m_action = action;
    if (action == 1)
        run();
}

QList<ReportPreview*> ReportControl::previews() const
{
    QList<ReportPreview*> out;
    for (const QPointer<ReportPreview>& p : m_previews)
        if (p)
            out << p.data();
    return out;
}

QString ReportControl::programFolder() { return QCoreApplication::applicationDirPath(); }

QString ReportControl::templatePath(const QString& fileName)
{
    // Backslashes become slashes and leading slashes are dropped, so "\rptX.rpt" gives
    // programFolder()/Reports/rptX.rpt.
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return programFolder() + QStringLiteral("/Reports/") + name;
}

QString ReportControl::resolveTemplate(const QString& fileName)
{
    QString path = fileName.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty())
        return {};
    // A path that names an existing file wins outright, whether it is absolute or relative to the
    // working directory.
    if (QFileInfo(path).isFile())
        return QDir::cleanPath(path);
    // Otherwise only the file name is sought, in this order: the path's own folder (when it had
    // one), the program's Reports folder, QUENNOR_REPORTS_DIR, Reports under QUENNOR_SOURCE_DIR,
    // then Reports under the built-in source folder. The first folder holding the name wins, so
    // "C:\Old\Reports\rptX.rpt", when missing, falls through to programFolder()/Reports/rptX.rpt.
    const QString name = QFileInfo(path).fileName();
    QStringList dirs;
    if (path.contains(QLatin1Char('/')))
        dirs << QFileInfo(path).path();
    dirs << programFolder() + QStringLiteral("/Reports");
    const QString envDir = qEnvironmentVariable("QUENNOR_REPORTS_DIR");
    if (!envDir.isEmpty())
        dirs << envDir;
    const QString source = qEnvironmentVariable("QUENNOR_SOURCE_DIR");
    if (!source.isEmpty())
        dirs << source + QStringLiteral("/Reports");
#ifdef QUENNOR_SOURCE_DIR
    dirs << QStringLiteral(QUENNOR_SOURCE_DIR) + QStringLiteral("/Reports");
#endif
    for (const QString& d : dirs) {
        const QString found = findIn(d, name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool ReportControl::run()
{
    Run rec;
    rec.fileName = m_fileName;
    rec.formula = m_formula;
    rec.windowState = m_windowState;
    rec.destination = m_destination;
    // The file name alone names the report in messages until the template is loaded and its own
    // name replaces it.
    QString shownName = m_fileName;
    shownName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    shownName = QFileInfo(shownName).fileName();
    rec.templateName = shownName;

    // Every failure goes through here: the run is recorded with its message, the message is shown
    // in a box, and run() returns false.
    auto failWith = [&](const QString& message) {
        rec.error = message;
        record(rec);
        msgBox(message, MbIcon::Exclamation);
        return false;
    };

    try {
        // Only preview (0) and printer (1) are known; any other destination is refused before any
        // file is looked up.
        if (m_destination != 0 && m_destination != 1)
            return failWith(QStringLiteral("The report %1 cannot be sent to destination %2.")
                                .arg(shownName)
                                .arg(m_destination));
        const QString path = resolveTemplate(m_fileName);
        if (path.isEmpty())
            return failWith(shownName.isEmpty()
                                ? QStringLiteral("No report template has been chosen.")
                                : QStringLiteral("The report template %1 cannot be found in the Reports folder.")
                                      .arg(shownName));
        QString why;
        const auto tpl = cachedTemplate(path, &why);
        if (!tpl)
            return failWith(QStringLiteral("The report template %1 cannot be used.\n\n%2").arg(shownName, why));
        rec.templateName = tpl->name;

        report::ReportResult result;
        report::ReportError error;
        bool built = false;
        {
            WaitCursor wait;
            // Inside a unit of work (a report of rows its caller has just
            // worked out) every row is read now, while its lock holds them.
            const bool firstPageFirst = m_destination == 0 && !db().inTransaction();
            // Only a preview outside a transaction asks for the first kFirstRows rows; printing,
            // or a run inside a transaction, passes 0.
            built = report::buildReport(*tpl, m_formula, &result, &error, firstPageFirst ? kFirstRows : 0);
        }
        // The query and its parameters are recorded even when the build failed, so the record
        // shows what was tried.
        rec.sql = result.sql;
        rec.params = result.params;
        if (!built) {
            switch (error.kind) {
            case report::ReportError::Formula:
                return failWith(QStringLiteral("The report %1 cannot run: its selection formula cannot be read.\n\n"
                                               "%2\n\nFormula: %3")
                                    .arg(tpl->name, error.message, m_formula));
            case report::ReportError::Template:
                return failWith(QStringLiteral("The report template %1 cannot be used.\n\n%2").arg(tpl->name, error.message));
            default:
                return failWith(QStringLiteral("The report %1 could not read its data.\n\n%2").arg(tpl->name, error.message));
            }
        }
        rec.document = result.document;

        if (m_destination == 1) {
            report::OutputResult out;
            bool ok = false;
            {
                WaitCursor wait;
                ok = report::printReport(*result.document, &out);
            }
            // The PDF path and printer name are kept whether or not printing succeeded.
            rec.pdfPath = out.pdfPath;
            rec.printerName = out.printerName;
            if (!ok)
                return failWith(QStringLiteral("The report %1 could not be printed.\n\n%2").arg(tpl->name, out.error));
            record(rec);
            return true;
        }

        // The preview holds the same document as the record. The control keeps a guarded pointer,
        // so a closed window drops out of previews().
        auto* preview = new ReportPreview(result.document, m_windowTitle);
        m_previews.append(preview);
        if (g_showWindows) {
            if (m_windowState == 2)
                preview->showMaximized();
            else if (m_windowState == 1)
                preview->showMinimized();
            else
                preview->show();
            preview->raise();
            preview->activateWindow();
        } else if (m_windowState == 2) {
            preview->setWindowState(Qt::WindowMaximized);
        }
        // Recorded before any read is queued, so g_serial now holds this run's number.
        record(rec);
        if (!result.complete) {
            // The rest once the preview has shown its first page.
            const quint64 serial = g_serial;
            const QString formula = m_formula;
            QPointer<ReportPreview> shown(preview);
            // The closure keeps the template alive, and it keeps a guarded preview so that a
            // window closed meanwhile is left alone. A DbError in the whole read becomes a message
            // box, and the preview keeps its first rows.
            pendingReads().append([tpl, formula, shown, serial] {
                report::ReportResult whole;
                report::ReportError why;
                bool ok = false;
                {
                    WaitCursor wait;
                    try {
                        ok = report::buildReport(*tpl, formula, &whole, &why);
                    } catch (const DbError& e) {
                        why.message = e.message();
                    }
                }
                if (!ok) {
                    msgBox(QStringLiteral("The report %1 could not read all its data.\n\n%2").arg(tpl->name, why.message),
                           MbIcon::Exclamation);
                    return;
                }
                // The run's document is replaced only if it still has one; a run whose document
                // record() has already dropped stays without it.
                for (ReportControl::Run& r : runList())
                    if (r.serial == serial && r.document)
                        r.document = whole.document;
                if (shown)
                    shown->setDocument(whole.document);
            });
            // The delay lets the event loop paint the preview's first page before the whole read
            // blocks it. If runs() or a similar call has already drained the queue, the timer
            // finds nothing to do.
            QTimer::singleShot(50, qApp, [] { ReportControl::finishReading(); });
        }
        return true;
    } catch (const DbError& e) {
        return failWith(QStringLiteral("The report %1 could not read its data.\n\n%2").arg(shownName, e.message()));
    } catch (const std::exception& e) {
        return failWith(QStringLiteral("The report %1 could not be made.\n\n%2").arg(shownName, QString::fromLocal8Bit(e.what())));
    }
}

void ReportControl::finishReading()
{
    // The queue is checked again after each read, so a read queued while another runs is also
    // finished before this returns.
    while (!pendingReads().isEmpty()) {
        // Each read is taken off the queue before it runs, so a read that reaches finishReading()
        // again cannot run itself twice.
        const std::function<void()> read = pendingReads().takeFirst();
        read();
    }
}

const QList<ReportControl::Run>& ReportControl::runs()
{
    // Pending reads finish first, so every document kept in the record is the whole report.
    finishReading();
    return runList();
}

ReportControl::Run ReportControl::lastRun()
{
    finishReading();
    // An empty record gives a default Run with serial 0.
    return runList().isEmpty() ? Run() : runList().last();
}

void ReportControl::clearRuns()
{
    // Draining first means no queued read outlives the record it would update.
    finishReading();
    runList().clear();
}

void ReportControl::setShowWindows(bool show) { g_showWindows = show; }

bool ReportControl::showWindows() { return g_showWindows; }
