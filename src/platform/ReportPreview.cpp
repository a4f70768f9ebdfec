/*
 * Shows a report document one page at a time in a modeless window, with page buttons, a zoom box,
 * Print and Save as PDF. PageView paints one page of the document at a pixels-per-twip scale.
 * ReportPreview keeps the current page and zoom and hands them to the view through setPage and
 * setScale. Every page change goes through setPage, which clamps the page and then calls
 * updatePage to refresh the label and the button states. A zoom of 0 ("Page Width") is worked out
 * again from the scroll area's viewport each time the viewport is resized. Print and Save as PDF
 * open dialogs only when dialogsAllowed() says so; otherwise they write straight to a printer or a
 * new PDF file.
 */
#include "platform/ReportPreview.h"

#include "platform/MsgBox.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace report {

// The page on screen, drawn at the preview's zoom.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("pageView")); }

    // Only a raw pointer is kept; the ReportPreview's shared pointer keeps the document alive. A
    // document must be set before setScale or a paint, since both dereference it.
    void setDocument(const ReportDocument* d) { m_doc = d; }
    // No clamping here: ReportPreview::setPage clamps before calling this.
    void setPage(int p)
    {
        m_page = p;
        update();
    }
    // Pixels per twip.
    void setScale(double s)
    {
        m_scale = s;
        // The widget is fixed to the scaled page plus kFrame pixels on each side, so the scroll
        // area scrolls whenever the page is larger than the viewport. For example, portrait A4
        // (11906 x 16838 twips) at 0.05 gives 595 x 841 pixels, and a widget of 619 x 865.
        const QSizeF size = m_doc->pageSize() * s;
        setFixedSize(int(size.width()) + 2 * kFrame, int(size.height()) + 2 * kFrame);
        update();
    }
    double scale() const { return m_scale; }

protected:
    // Paints a grey backdrop, a dark shadow offset by 4 pixels, and the white sheet, then lets
    // paintPage draw the page in twips on top.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const QSizeF size = m_doc->pageSize() * m_scale;
        const QRectF paper(kFrame, kFrame, size.width(), size.height());
        p.fillRect(paper.translated(4, 4), QColor(0x40, 0x40, 0x40));
        p.fillRect(paper, Qt::white);
        // Translate comes before scale so that the frame offset stays in pixels while paintPage's
        // coordinates are taken as twips.
        p.translate(kFrame, kFrame);
        p.scale(m_scale, m_scale);
        paintPage(p, *m_doc, m_page);
    }

private:
    // The grey border, in pixels, around the page on every side.
    static constexpr int kFrame = 12;
    const ReportDocument* m_doc = nullptr;
    int m_page = 0;
    // Used only until the constructor's setZoom sets the real scale.
    double m_scale = 0.05;
};

} // namespace report

namespace {
// Empty until setDialogsAllowed is called; from then on it overrides the platform check in
// dialogsAllowed.
std::optional<bool> g_dialogsAllowed;

// The hourglass while pages are printed or written.
struct WaitCursor {
    // Scoped: every use below closes its block before a message box is shown, so the normal cursor
    // is back by then.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
} // namespace

void ReportPreview::setDialogsAllowed(bool allowed) { g_dialogsAllowed = allowed; }

// An explicit setting wins; otherwise dialogs are allowed on any platform except "offscreen".
bool ReportPreview::dialogsAllowed()
{
    if (g_dialogsAllowed)
        return *g_dialogsAllowed;
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

ReportPreview::ReportPreview(std::shared_ptr<const report::ReportDocument> doc, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window), m_doc(std::move(doc))
{
    setObjectName(QStringLiteral("ReportPreview"));
    // The window deletes itself once closed, whether by the Close button, by Escape or by the
    // title bar.
    setAttribute(Qt::WA_DeleteOnClose);
    // An empty title falls back to the document's own title.
    setWindowTitle(title.isEmpty() ? m_doc->title : title);

    auto button = [this](const char* name, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        // Buttons take focus only by Tab, so a click leaves the focus where it was and the
        // window's own keys keep working.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    m_print = button("cmdPrint", QStringLiteral("&Print"), QStringLiteral("Print the report"));
    m_pdf = button("cmdSavePdf", QStringLiteral("Save as P&DF"), QStringLiteral("Save the report as a PDF file"));
    m_first = button("cmdFirstPage", QStringLiteral("|<"), QStringLiteral("First page"));
    m_prev = button("cmdPreviousPage", QStringLiteral("<"), QStringLiteral("Previous page"));
    m_next = button("cmdNextPage", QStringLiteral(">"), QStringLiteral("Next page"));
    m_last = button("cmdLastPage", QStringLiteral(">|"), QStringLiteral("Last page"));
    m_close = button("cmdClose", QStringLiteral("&Close"), QStringLiteral("Close the preview"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_pageLabel->setMinimumWidth(120);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cmbZoom"));
    // The item data is the zoom in per cent, with 0 for Page Width, matching setZoom's meaning.
    // This lets setZoom find the entry with findData.
    m_zoomBox->addItem(QStringLiteral("Page Width"), 0);
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_print);
    bar->addWidget(m_pdf);
    bar->addSpacing(20);
    bar->addWidget(m_first);
    bar->addWidget(m_prev);
    bar->addWidget(m_pageLabel);
    bar->addWidget(m_next);
    bar->addWidget(m_last);
    bar->addSpacing(20);
    bar->addWidget(m_zoomBox);
    bar->addStretch(1);
    bar->addWidget(m_close);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageArea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new report::PageView(m_scroll);
    m_view->setDocument(m_doc.get());
    m_scroll->setWidget(m_view);
    // "Page Width" fits the page to the page area, which has its size only
    // once the window is shown (and again whenever the window is resized).
    m_scroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { saveAsPdf(); });
    connect(m_first, &QPushButton::clicked, this, [this] { setPage(0); });
    connect(m_prev, &QPushButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { setPage(m_page + 1); });
    // setPage clamps this, so a document with no pages goes to page 0.
    connect(m_last, &QPushButton::clicked, this, [this] { setPage(m_doc->pageCount() - 1); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // activated is emitted only for a user's choice, not for setCurrentIndex, so the
    // setCurrentIndex call inside setZoom does not call back into it.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toInt()); });

    resize(1000, 750);
    // The page area has no real size yet at this point; the viewport's first Resize event makes
    // the event filter fit Page Width again.
    setZoom(0);
    updatePage();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setDocument(std::shared_ptr<const report::ReportDocument> doc)
{
    // A null document is ignored and the current one stays.
    if (!doc)
        return;
    m_doc = std::move(doc);
    m_view->setDocument(m_doc.get());
    // The page is kept where the new document has it. For example, page index 7 with a new
    // document of 3 pages becomes 2, and with 0 pages max(0, -1) gives 0.
    m_page = std::clamp(m_page, 0, std::max(0, m_doc->pageCount() - 1));
    updatePage();
}

void ReportPreview::setPage(int page)
{
    // Out-of-range requests stick at the ends. For example, Next on the last of 5 pages asks for 5
    // and stays at 4; Previous on page 0 asks for -1 and stays at 0.
    m_page = std::clamp(page, 0, std::max(0, m_doc->pageCount() - 1));
    updatePage();
    // Every page change, including one to the same page, starts at the top of the page.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(int percent)
{
    // A negative percent is treated as 0, which means Page Width. A percent not in the box still
    // applies; it just leaves the box's selection unchanged.
    m_zoom = std::max(0, percent);
    const int index = m_zoomBox->findData(m_zoom);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    double scale;
    if (m_zoom == 0) {
        // The width of the area with room kept for the vertical scroll bar
        // whether it shows or not: the fitted page does not change its width
        // when the bar comes or goes.
        const int area = m_scroll->maximumViewportSize().width()
            - m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
        // A 30-pixel margin is kept, with at least 200 pixels for the page. For example, a
        // 960-pixel viewport with a 16-pixel scroll bar gives 944 - 30 = 914 pixels, and portrait
        // A4 gets 914 / 11906, about 0.077 pixels per twip.
        const double avail = std::max(200, area - 30);
        scale = avail / m_doc->pageSize().width();
    } else {
        // There are 1440 twips to the inch, so 100% on a 96-dpi screen gives 96 / 1440, about
        // 0.067 pixels per twip: the page at its real size in logical inches.
        scale = m_zoom / 100.0 * logicalDpiX() / 1440.0;
    }
    m_view->setScale(scale);
}

void ReportPreview::updatePage()
{
    const int n = m_doc->pageCount();
    // The label is 1-based: index 0 of 12 pages reads "Page 1 of 12".
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(n));
    m_first->setEnabled(m_page > 0);
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < n);
    m_last->setEnabled(m_page + 1 < n);
    // The view repaints even when the page is unchanged, which also shows a newly set document.
    m_view->setPage(m_page);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* e)
{
    // The page area is given its size when the window is first shown and on
    // every resize after; "Page Width" follows it. (The window's own resize
    // comes before its page area has been laid out.)
    if (e->type() == QEvent::Resize && watched == m_scroll->viewport() && m_zoom == 0)
        setZoom(0);
    // The event is always passed on; the filter only watches for resizes.
    return QWidget::eventFilter(watched, e);
}

void ReportPreview::keyPressEvent(QKeyEvent* e)
{
    // PageUp and PageDown turn pages on their own. Home and End do so only with Ctrl; without it
    // they go on to QWidget like any other key.
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageDown: setPage(m_page + 1); return;
    case Qt::Key_PageUp: setPage(m_page - 1); return;
    case Qt::Key_Home:
        if (ctrl) {
            setPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (ctrl) {
            setPage(m_doc->pageCount() - 1);
            return;
        }
        break;
    case Qt::Key_Escape: close(); return;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

bool ReportPreview::print()
{
    // The dialog route needs both permission for dialogs and at least one installed printer.
    // Otherwise printReport picks the default printer or a PDF file without asking anything.
    if (dialogsAllowed() && !QPrinterInfo::availablePrinters().isEmpty()) {
        QPrinter device(QPrinter::HighResolution);
        device.setDocName(m_doc->title);
        device.setFullPage(true);
        // A4 with no margins and a full page, so the twip origin of paintPage is the corner of the
        // paper.
        device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         m_doc->landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        device.setFromTo(1, m_doc->pageCount());
        QPrintDialog dialog(&device, this);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(1, m_doc->pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // A from or to of 0 means the user chose no range, so all pages are printed. For example,
        // pages 2 to 5 of a 3-page report become indexes 1 to min(4, 2) = 2.
        int from = device.fromPage() > 0 ? device.fromPage() - 1 : 0;
        int to = device.toPage() > 0 ? device.toPage() - 1 : m_doc->pageCount() - 1;
        to = std::min(to, m_doc->pageCount() - 1);
        bool begun = false;
        {
            WaitCursor wait;
            QPainter p;
            begun = p.begin(&device);
            for (int page = from; begun && page <= to; ++page) {
                // A new sheet is started only between pages, never before the first one.
                if (page > from)
                    device.newPage();
                p.save();
                // Converts twips to device dots. For example, a 1200-dpi printer gives 1200 /
                // 1440, about 0.83 dots per twip.
                p.scale(device.resolution() / 1440.0, device.resolution() / 1440.0);
                report::paintPage(p, *m_doc, page);
                p.restore();
            }
            if (begun)
                p.end();
        }
        // Reached after the wait cursor's block has closed, so the message shows with the normal
        // cursor.
        if (!begun) {
            msgBox(QStringLiteral("The printer could not print the report."), MbIcon::Exclamation);
            return false;
        }
        m_lastPrinter = device.printerName();
        return true;
    }
    report::OutputResult out;
    bool ok = false;
    {
        WaitCursor wait;
        ok = report::printReport(*m_doc, &out);
    }
    // Copied even on failure. printReport fills in at most one of the two, so the other is left
    // empty; in record-only mode both are empty and the call still succeeds.
    m_lastPdf = out.pdfPath;
    m_lastPrinter = out.printerName;
    if (!ok)
        msgBox(QStringLiteral("The report could not be printed.\n\n%1").arg(out.error), MbIcon::Exclamation);
    else if (!out.pdfPath.isEmpty() && dialogsAllowed())
        msgBox(QStringLiteral("No printer is set up on this computer; the report was saved as %1").arg(out.pdfPath));
    return ok;
}

// Shows the writer's own message on failure; the path is remembered only once the file was
// written.
bool ReportPreview::savePdf(const QString& path)
{
    QString why;
    bool ok = false;
    {
        WaitCursor wait;
        ok = report::writePdf(*m_doc, path, &why);
    }
    if (!ok) {
        msgBox(why, MbIcon::Exclamation);
        return false;
    }
    m_lastPdf = path;
    return true;
}

bool ReportPreview::saveAsPdf()
{
    // The proposed name is a new file in the printouts folder. It is used as is when dialogs are
    // not allowed, and as the dialog's starting name otherwise.
    QString path = report::newPdfPath(*m_doc);
    if (dialogsAllowed()) {
        path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the report as PDF"), path,
                                            QStringLiteral("PDF files (*.pdf)"));
        // An empty path means the dialog was cancelled: nothing is written and false is returned.
        if (path.isEmpty())
            return false;
        // A name typed without a suffix gets ".pdf"; any other suffix the user typed is kept.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".pdf");
    }
    return savePdf(path);
}
