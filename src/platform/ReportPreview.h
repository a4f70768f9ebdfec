#pragma once
// The preview window of a report: one page at a time, page buttons, zoom,
// Print and Save as PDF. It is modeless and closes itself when its report
// control goes.
#include "platform/ReportRender.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace report {
class PageView;
}

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(std::shared_ptr<const report::ReportDocument> doc, const QString& title = QString(),
                           QWidget* parent = nullptr);
    ~ReportPreview() override;

    const report::ReportDocument& document() const { return *m_doc; }
    std::shared_ptr<const report::ReportDocument> documentPtr() const { return m_doc; }
    // Shows another document (the whole report once it has been read),
    // staying on the same page where it can.
    void setDocument(std::shared_ptr<const report::ReportDocument> doc);

    int currentPage() const { return m_page; } // 0-based
    void setPage(int page);
    // Zoom in per cent; 0 fits the page width.
    void setZoom(int percent);
    int zoom() const { return m_zoom; }

    // The Print button: a print dialog when dialogs are allowed, otherwise
    // straight to the default printer (a PDF file when there is none).
    bool print();
    // Writes the whole report to a PDF file.
    bool savePdf(const QString& path);
    // The Save as PDF button: asks for the file when dialogs are allowed,
    // otherwise writes a new file in the printouts folder.
    bool saveAsPdf();
    // What the last Print or Save wrote.
    QString lastPdfPath() const { return m_lastPdf; }
    QString lastPrinterName() const { return m_lastPrinter; }

    // Whether the buttons may open dialogs (off on the offscreen platform,
    // where nobody could answer them).
    static void setDialogsAllowed(bool allowed);
    static bool dialogsAllowed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void updatePage();

    std::shared_ptr<const report::ReportDocument> m_doc;
    int m_page = 0;
    int m_zoom = 0;
    QString m_lastPdf;
    QString m_lastPrinter;

    QPushButton* m_print = nullptr;
    QPushButton* m_pdf = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QScrollArea* m_scroll = nullptr;
    report::PageView* m_view = nullptr;
};
