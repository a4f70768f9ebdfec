#pragma once
// The report control `rpt` of a window: it runs a report template from the
// Reports folder with a selection formula, in a preview window or straight to
// the printer.
//
//   rpt->setReportFileName(ReportControl::programFolder() + "\\Reports\\rptSalesDayBook.rpt");
//   rpt->setSelectionFormula("{POS_ItemSale.UserId} = 5 And ...");
//   rpt->setWindowState(2);   // 2 maximised preview, 1 minimised, 0 normal
//   rpt->setDestination(0);   // 0 preview window, 1 default printer
//   rpt->setAction(1);        // 1 runs the report now
//
// Every property keeps the value last set on that control; nothing runs
// until Action is set to 1, and every such setting runs the report again.
// The control holds no data: the template reads its tables from the
// program's connection.
//
// A long report shows its first pages at once (its first rows read, the
// query closed again) and the whole report as soon as it has been read; no
// query is kept open while the preview is up, so tills keep saving.
//
// A template that cannot be found or read, a formula that cannot be read and
// a failing database are each reported in a message box, and no report is
// shown or printed. The preview windows belong to the control and close
// with it.
#include "platform/ReportRender.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class ReportPreview;

class ReportControl : public QObject {
    Q_OBJECT
public:
    explicit ReportControl(QObject* parent = nullptr);
    ~ReportControl() override;

    QString reportFileName() const { return m_fileName; }
    void setReportFileName(const QString& path) { m_fileName = path; }
    QString selectionFormula() const { return m_formula; }
    void setSelectionFormula(const QString& formula) { m_formula = formula; }
    int windowState() const { return m_windowState; }
    void setWindowState(int state) { m_windowState = state; }
    int destination() const { return m_destination; }
    void setDestination(int destination) { m_destination = destination; }
    // The preview window's title; empty: the report's own title.
    QString windowTitle() const { return m_windowTitle; }
    void setWindowTitle(const QString& title) { m_windowTitle = title; }
    int action() const { return m_action; }
    // 1 runs the report with the properties set so far.
    void setAction(int action);

    // Runs the report now. False when it could not be made (a message box
    // has said why).
    bool run();

    // The preview windows of this control that are still open.
    QList<ReportPreview*> previews() const;

    // The program folder (where the executable lies).
    static QString programFolder();
    // programFolder() + "/Reports/" + the file name.
    static QString templatePath(const QString& fileName);
    // The template file a ReportFileName stands for: the path as given
    // (either kind of slash), else the file of that name (letter case
    // ignored) in the program's Reports folder or in the source tree's.
    // Empty when there is none.
    static QString resolveTemplate(const QString& fileName);

    // What the controls ran, newest last (tests read it). The latest
    // runs keep their laid-out document.
    struct Run {
        QString fileName;        // ReportFileName as set
        QString templateName;    // e.g. rptSalesDayBook.rpt
        QString formula;
        int windowState = 0;
        int destination = 0;
        QString sql;             // the query the formula gave
        QVariantList params;
        std::shared_ptr<const report::ReportDocument> document; // null when it failed
        QString pdfPath;         // printed to a PDF file
        QString printerName;     // printed on this printer
        QString error;           // the message shown, empty when it ran
        quint64 serial = 0;      // numbers the runs
    };
    // A long report opens its preview on its first pages, read in a moment;
    // the whole report is then read at once and the preview shows it. The
    // record of runs (and this call) hold whole reports: reading them finishes
    // what is still to be read.
    static void finishReading();
    static const QList<Run>& runs();
    static Run lastRun();
    static void clearRuns();

    // Tests can keep preview windows from being shown (they are still made).
    static void setShowWindows(bool show);
    static bool showWindows();

private:
    QString m_fileName;
    QString m_formula;
    QString m_windowTitle;
    int m_windowState = 0;
    int m_destination = 0;
    int m_action = 0;
    QList<QPointer<ReportPreview>> m_previews;
};
