/*
 * Records printed text and pictures as a PrintedDocument and, at endDoc, sends it to the default
 * printer or writes it to an 80 mm receipt PDF. All positions are in twips, and fonts are measured
 * on a 1440 dpi PDF writer so that one device unit is one twip. Print calls place items at
 * character columns of the current font and finishLine stacks each line below the last. endDoc
 * then renders the document, resets the layout state and keeps the most recent documents. The
 * QUENNOR_PRINT_MODE environment variable picks record-only or PDF output, and QUENNOR_PRINT_DIR
 * picks the PDF folder.
 */
#include "platform/Printer.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

// Layout is done in twips: 1440 units per inch.
constexpr double kTwipsPerInch = 1440.0;
// 72 points to the inch, so 1440 / 72 = 20 twips per point.
constexpr double kTwipsPerPoint = 20.0;
// About 56.69 twips per millimetre.
constexpr double kTwipsPerMm = kTwipsPerInch / 25.4;

// Two positions closer than this count as the same place (rounding of
// measured widths must not push an item to the next line).
constexpr double kSameColumnTolerance = 1.0;

// Start-up font of the printer, before a program sets one.
const char* const kDefaultFontName = "Courier New";
constexpr double kDefaultFontSize = 10.0;

// Receipt page used for PDF output: 80 mm roll paper, as long as the
// document, within these limits (longer documents get further pages).
constexpr double kPdfPageWidthMm = 80.0;
constexpr double kPdfMinPageHeightMm = 40.0;
constexpr double kPdfMaxPageHeightMm = 1000.0;
// QMarginsF order is left, top, right, bottom, so the right margin is the 2 mm one.
const QMarginsF kPdfMarginsMm(3.0, 3.0, 2.0, 3.0);

// The windows' font names and the free look-alikes used when the named font
// is not installed (metric-compatible where one exists).
QString lookAlike(const QString& name)
{
    // Keys are lower case because the look-up trims and lowercases the name first.
    static const QHash<QString, QString> map = {
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("tahoma"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("verdana"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("lucida sans unicode"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("lucida console"), QStringLiteral("DejaVu Sans Mono")},
    };
    // An empty or unlisted name falls back to Liberation Sans. The fallback families still cover
    // the case where the look-alike is not installed either.
    return map.value(name.trimmed().toLower(), QStringLiteral("Liberation Sans"));
}

// Fonts tried, in order, for characters the main font does not have
// (Arabic above all).
const QStringList& fallbackFamilies()
{
    // The order matters because QFont::setFamilies tries the families in the order given.
    static const QStringList families = {
        QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic"),
        QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"),
    };
    return families;
}

// Fonts are measured on a PDF device at 1440 dpi, so that one device unit is
// one twip. It is never painted on; it lives as long as the program.
QPaintDevice* measuringDevice()
{
    // Built once on first use. The buffer and the writer are never freed, so the device outlives
    // every QFontMetricsF made against it.
    static QPdfWriter* writer = [] {
        auto* buffer = new QBuffer;
        buffer->open(QIODevice::WriteOnly);
        auto* w = new QPdfWriter(buffer);
        w->setResolution(int(kTwipsPerInch));
        return w;
    }();
    return writer;
}

QString fontKey(const QString& name, bool bold, double size)
{
    // The key combines name, weight and size, for example "Courier New|B|10". It keys both the
    // metrics cache and the per-render font cache.
    return name + QLatin1Char('|') + (bold ? QLatin1Char('B') : QLatin1Char('R')) + QLatin1Char('|')
        + QString::number(size, 'g', 10);
}

} // namespace

// ---------------------------------------------------------------------------
// Recorded lines and documents

QString PrintedLine::text() const
{
    // Items are joined with no padding, so findLine matches text across neighbouring items
    // regardless of their columns.
    QString s;
    for (const PrintedItem& it : items)
        s += it.text;
    return s;
}

QString PrintedLine::plain() const
{
    QString s;
    for (const PrintedItem& it : items) {
        // Pads with spaces so that an item at column n starts at index n-1. For example, after
        // "ABC" an item at column 10 gets 6 spaces first. Items at column 0, or past the text
        // already there, are appended directly.
        if (it.column > 0 && s.size() < it.column - 1)
            s += QString(it.column - 1 - s.size(), QLatin1Char(' '));
        s += it.text;
    }
    return s;
}

const PrintedItem* PrintedLine::itemAt(int column) const
{
    // Returns the first item placed at exactly that column, or nullptr when there is none.
    for (const PrintedItem& it : items)
        if (it.column == column)
            return &it;
    return nullptr;
}

QStringList PrintedDocument::plainLines() const
{
    QStringList out;
    for (const PrintedLine& l : lines)
        out << l.plain();
    return out;
}

int PrintedDocument::findLine(const QString& text, int from) const
{
    // A negative start is treated as 0. The result is -1 when no later line contains the text.
    for (int i = std::max(0, from); i < lines.size(); ++i)
        if (lines[i].text().contains(text))
            return i;
    return -1;
}

double PrintedDocument::contentHeight() const
{
    // The height is the lowest bottom edge of any line or picture, not a sum, since pictures are
    // placed at absolute positions.
    double h = 0;
    for (const PrintedLine& l : lines)
        h = std::max(h, l.y + l.height);
    for (const PrintedPicture& p : pictures)
        h = std::max(h, p.y + p.height);
    return h;
}

// ---------------------------------------------------------------------------
// Fonts and measures

struct Printer::Metrics {
    QFont font;
    QFontMetricsF fm;
    // Metrics are taken against the twip-resolution device, so every width and height comes back
    // in twips.
    explicit Metrics(const QFont& f) : font(f), fm(f, measuringDevice()) {}
};

QFont Printer::resolveFont(const QString& name, bool bold, double points)
{
    QString family = name.trimmed();
    // An empty or uninstalled name is swapped for its look-alike.
    if (family.isEmpty() || !QFontDatabase::hasFamily(family))
        family = lookAlike(family);
    QStringList families{family};
    for (const QString& f : fallbackFamilies())
        if (!families.contains(f))
            families << f;
    QFont font;
    font.setFamilies(families);
    font.setBold(bold);
    // Sized in twips, drawn on a painter whose unit is the twip.
    font.setPixelSize(std::max(1, int(std::lround(points * kTwipsPerPoint))));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

const Printer::Metrics& Printer::metrics() const
{
    const QString key = fontKey(m_fontName, m_bold, m_size);
    // The cached metrics are rebuilt only when the current name, weight or size differs from those
    // they were built for.
    if (!m_metrics || key != m_metricsKey) {
        m_metrics = std::make_unique<Metrics>(resolveFont(m_fontName, m_bold, m_size));
        m_metricsKey = key;
    }
    return *m_metrics;
}

double Printer::averageCharWidth() const { return metrics().fm.averageCharWidth(); }

double Printer::textWidth(const QString& text) const { return metrics().fm.horizontalAdvance(text); }

double Printer::textHeight() const { return metrics().fm.lineSpacing(); }

QString Printer::numberText(double value)
{
    // 15 significant digits are used. Exponent forms are rewritten in fixed notation: 1.5e-7 has
    // exponent -7, giving 21 decimals, and trailing zeros then leave "0.00000015". 1e20 gets 0
    // decimals and has no point to trim. Zero never reaches log10 because 'g' prints it as "0".
    // The result is a sign (or a space), the digits and a trailing space: -2.5 gives "-2.5 ".
    QString digits = QString::number(std::fabs(value), 'g', 15);
    if (digits.contains(QLatin1Char('e'))) {
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        digits = QString::number(std::fabs(value), 'f', std::clamp(14 - exponent, 0, 30));
        if (digits.contains(QLatin1Char('.'))) {
            while (digits.endsWith(QLatin1Char('0')))
                digits.chop(1);
            if (digits.endsWith(QLatin1Char('.')))
                digits.chop(1);
        }
    }
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits + QLatin1Char(' ');
}

// ---------------------------------------------------------------------------
// The printer object

Printer::Printer()
    : m_fontName(QString::fromLatin1(kDefaultFontName)), m_size(kDefaultFontSize)
{
    // The value is trimmed and compared case-insensitively. Any other value leaves the mode as
    // initialised.
    const QString mode = qEnvironmentVariable("QUENNOR_PRINT_MODE").trimmed().toLower();
    if (mode == QLatin1String("record"))
        m_mode = OutputMode::RecordOnly;
    else if (mode == QLatin1String("pdf"))
        m_mode = OutputMode::Pdf;
}

Printer::~Printer() = default;

void Printer::setFontName(const QString& name) { m_fontName = name; }
void Printer::setFontBold(bool bold) { m_bold = bold; }
void Printer::setFontSize(double points)
{
    // Zero and negative sizes are ignored, keeping the previous size.
    if (points > 0)
        m_size = points;
}

// With endLine false, the next print call continues on the same line.
void Printer::print(std::initializer_list<PrintItem> items, bool endLine)
{
    for (const PrintItem& it : items)
        placeItem(it);
    if (endLine)
        finishLine();
}

void Printer::print(const QList<PrintItem>& items, bool endLine)
{
    for (const PrintItem& it : items)
        placeItem(it);
    if (endLine)
        finishLine();
}

void Printer::print(int column, const QString& text, bool endLine)
{
    placeItem(PrintItem{column, text});
    if (endLine)
        finishLine();
}

void Printer::placeItem(const PrintItem& item)
{
    const Metrics& m = metrics();
    double x = m_curX;
    // A column of 0 or less continues at the print position. Column n sits at (n-1) average
    // character widths of the current font, so column 11 at 120 twips per character is at 1200.
    if (item.column > 0) {
        x = (item.column - 1) * m.fm.averageCharWidth();
        // A column left of the print position is on the next line.
        if (x < m_curX - kSameColumnTolerance)
            finishLine();
    }
    // Each item records the font in effect when it was placed, so one line can mix fonts.
    PrintedItem p;
    p.fontName = m_fontName;
    p.bold = m_bold;
    p.size = m_size;
    p.column = item.column;
    p.text = item.text;
    p.x = x;
    p.width = m.fm.horizontalAdvance(item.text);
    m_line.items.append(p);
    // The print position moves to the end of this item.
    m_curX = x + p.width;
}

void Printer::finishLine()
{
    // The line is as high as the tallest font on it, and at least as high as
    // the current font (a blank line takes the current font's height).
    const Metrics& cur = metrics();
    double height = cur.fm.lineSpacing();
    double ascent = cur.fm.ascent();
    for (const PrintedItem& it : std::as_const(m_line.items)) {
        // m_metricsKey was just set by metrics() to the current font, which is already measured
        // above. Items in any other font are measured afresh without caching.
        if (fontKey(it.fontName, it.bold, it.size) == m_metricsKey)
            continue;
        const QFontMetricsF fm(resolveFont(it.fontName, it.bold, it.size), measuringDevice());
        height = std::max(height, fm.lineSpacing());
        ascent = std::max(ascent, fm.ascent());
    }
    // The baseline is the largest ascent, measured from the line's top, so the text of every font
    // on the line shares it.
    m_line.y = m_curY;
    m_line.height = height;
    m_line.baseline = ascent;
    m_doc.lines.append(m_line);
    m_line = PrintedLine();
    m_curY += height;
    m_curX = 0;
}

void Printer::paintPicture(const QString& imagePath, double xTwips, double yTwips)
{
    QImage image;
    // An empty path or a file that fails to load yields a null image. The picture is still
    // recorded, with loaded false and no size.
    if (!imagePath.isEmpty())
        image.load(imagePath);
    paintPicture(image, xTwips, yTwips, imagePath);
}

void Printer::paintPicture(const QImage& image, double xTwips, double yTwips, const QString& source)
{
    PrintedPicture pic;
    pic.source = source;
    pic.x = xTwips;
    pic.y = yTwips;
    pic.loaded = !image.isNull();
    if (pic.loaded) {
        // Own size: pixels at the picture's resolution, 96 dpi when unset.
        // (bitmap files store dots per metre as whole numbers: 3780 is 96 dpi)
        const auto dpi = [](int dotsPerMeter) {
            // For example, 3780 * 0.0254 = 96.012 rounds to 96. An unset value of 0 falls back to
            // 96.
            const long rounded = std::lround(dotsPerMeter * 0.0254);
            return rounded > 0 ? double(rounded) : 96.0;
        };
        const double dpiX = dpi(image.dotsPerMeterX());
        const double dpiY = dpi(image.dotsPerMeterY());
        pic.width = image.width() * kTwipsPerInch / dpiX;
        pic.height = image.height() * kTwipsPerInch / dpiY;
    }
    m_doc.pictures.append(pic);
    // m_images runs parallel to m_doc.pictures by index, and renderTo pairs them by that index.
    m_images.append(image);
}

bool Printer::endDoc()
{
    // A line still being built is closed so that its items are not lost.
    if (!m_line.items.isEmpty() || m_curX > 0)
        finishLine();
    // The layout state is reset before rendering, so the next document starts clean even if
    // rendering fails.
    PrintedDocument doc = std::move(m_doc);
    m_doc = PrintedDocument();
    m_line = PrintedLine();
    m_curX = 0;
    m_curY = 0;

    const bool ok = render(doc);
    m_images.clear();
    // The last error is replaced by each document's, whereas the last PDF path changes only when a
    // PDF was written.
    m_lastError = doc.error;
    if (!doc.pdfPath.isEmpty())
        m_lastPdfPath = doc.pdfPath;

    m_docs.append(std::move(doc));
    // The oldest documents are dropped first.
    while (m_docs.size() > kKeptDocuments)
        m_docs.removeFirst();
    return ok;
}

PrintedDocument Printer::lastDocument() const
{
    // Returns a copy, or an empty document when none is kept.
    return m_docs.isEmpty() ? PrintedDocument() : m_docs.last();
}

void Printer::clearDocuments()
{
    m_docs.clear();
    m_lastPdfPath.clear();
    m_lastError.clear();
}

void Printer::reset()
{
    // Also forgets the kept documents, the last PDF path and the last error.
    m_fontName = QString::fromLatin1(kDefaultFontName);
    m_bold = false;
    m_size = kDefaultFontSize;
    m_doc = PrintedDocument();
    m_line = PrintedLine();
    m_images.clear();
    m_curX = 0;
    m_curY = 0;
    clearDocuments();
}

QString Printer::pdfFolder()
{
    // The environment variable, when set, replaces the default folder under the home directory.
    const QString dir = qEnvironmentVariable("QUENNOR_PRINT_DIR");
    if (!dir.isEmpty())
        return QDir::cleanPath(dir);
    return QDir::homePath() + QStringLiteral("/Quennor/Printouts");
}

// ---------------------------------------------------------------------------
// Rendering

bool Printer::render(PrintedDocument& doc)
{
    // Record-only mode keeps the document and reports success without output.
    if (m_mode == OutputMode::RecordOnly)
        return true;
    // A document with nothing in it sends nothing.
    if (doc.lines.isEmpty() && doc.pictures.isEmpty())
        return true;

    // Only Auto mode tries the default printer. With no default printer it goes straight to PDF
    // without an error. Pdf mode skips the printer.
    if (m_mode == OutputMode::Auto) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            // The printer's own paper; positions count from its printable area.
            QPrinter device(info, QPrinter::HighResolution);
            device.setDocName(QStringLiteral("Quennor"));
            device.setCreator(QStringLiteral("Quennor"));
            device.setFullPage(false);
            // The printable height is converted to twips: for example, 6600 device pixels at 600
            // dpi is 15840 twips, or 11 inches.
            const double pageHeight =
                device.pageRect(QPrinter::DevicePixel).height() * kTwipsPerInch / device.resolution();
            QPainter painter;
            if (painter.begin(&device)
                && renderTo(painter, device.resolution() / kTwipsPerInch, pageHeight, doc, &device)) {
                painter.end();
                doc.printerName = info.printerName();
                return true;
            }
            if (painter.isActive())
                painter.end();
            // Keep the document anyway: it goes to a PDF file below.
            doc.error = QStringLiteral("The printer \"%1\" could not print the document").arg(info.printerName());
        }
    }

    const QString folder = pdfFolder();
    if (!QDir().mkpath(folder)) {
        doc.error = QStringLiteral("The folder %1 for printouts could not be created.").arg(folder);
        return false;
    }
    // The counter belongs to this printer object and grows across documents. The loop skips any
    // name already on disk, giving names like print-<stamp>-0001.pdf.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path;
    do {
        ++m_fileCounter;
        path = QDir(folder).filePath(
            QStringLiteral("print-%1-%2.pdf").arg(stamp).arg(m_fileCounter, 4, 10, QLatin1Char('0')));
    } while (QFileInfo::exists(path));

    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(path);
    device.setDocName(QStringLiteral("Quennor"));
    device.setCreator(QStringLiteral("Quennor"));
    device.setFullPage(false);
    const double contentMm = doc.contentHeight() / kTwipsPerMm;
    // The page is as long as the content plus margins and 2 mm of slack, within 40–1000 mm. For
    // example, 50 mm of content gives 58 mm.
    const double pageHeightMm = std::clamp(contentMm + kPdfMarginsMm.top() + kPdfMarginsMm.bottom() + 2.0,
                                           kPdfMinPageHeightMm, kPdfMaxPageHeightMm);
    const QPageSize pageSize(QSizeF(kPdfPageWidthMm, pageHeightMm), QPageSize::Millimeter,
                             QStringLiteral("Receipt 80 mm"), QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, kPdfMarginsMm, QPageLayout::Millimeter));
    // The height left for content, in twips, decides where renderTo breaks pages.
    const double printableHeight = (pageHeightMm - kPdfMarginsMm.top() - kPdfMarginsMm.bottom()) * kTwipsPerMm;

    QPainter painter;
    if (!painter.begin(&device)) {
        doc.error = QStringLiteral("The PDF file %1 could not be written.").arg(path);
        return false;
    }
    const bool ok = renderTo(painter, device.resolution() / kTwipsPerInch, printableHeight, doc, &device);
    painter.end();
    // An empty file counts as a failed write.
    if (!ok || !QFileInfo(path).size()) {
        doc.error = QStringLiteral("The PDF file %1 could not be written.").arg(path);
        return false;
    }
    doc.pdfPath = path;
    // An error here can only be the printer's, so the message also says where the document went.
    if (!doc.error.isEmpty()) // the printer failed: say where the document went
        doc.error += QStringLiteral("; it was saved as %1.").arg(path);
    return true;
}

bool Printer::renderTo(QPainter& p, double unitsPerTwip, double pageHeightTwips, PrintedDocument& doc,
                       QPagedPaintDevice* device)
{
    if (unitsPerTwip <= 0)
        return false;
    // Page breaks: a line that would cross the bottom of the page starts the
    // next page.
    QList<double> pageTops{0.0};
    if (pageHeightTwips > 0) {
        // A line whose bottom passes the current page starts a new page at its own top. The second
        // test stops a line taller than a page, already at the top of one, from opening empty
        // pages. With 1000-twip pages, a line at 800 that is 400 high starts page 2 at 800.
        for (const PrintedLine& l : std::as_const(doc.lines))
            if (l.y + l.height - pageTops.last() > pageHeightTwips && l.y > pageTops.last())
                pageTops.append(l.y);
    }
    // Each position belongs to the last page whose top is at or above it. Pictures are assigned by
    // their top edge only.
    auto pageOf = [&](double y) {
        int page = 0;
        while (page + 1 < pageTops.size() && pageTops[page + 1] <= y)
            ++page;
        return page;
    };

    QHash<QString, QFont> fonts;
    for (int page = 0; page < pageTops.size(); ++page) {
        // Each page after the first is opened before it is painted.
        if (page > 0 && !device->newPage())
            return false;
        p.save();
        // The painter works in twips, and the shift puts this page's top at the device's top.
        p.scale(unitsPerTwip, unitsPerTwip);
        p.translate(0, -pageTops[page]);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setLayoutDirection(Qt::LeftToRight);
        p.setPen(Qt::black);

        // Pictures are painted first, so text lands on top of them. The bound check keeps the
        // index within m_images.
        for (int i = 0; i < doc.pictures.size(); ++i) {
            const PrintedPicture& pic = doc.pictures[i];
            if (!pic.loaded || pageOf(pic.y) != page || i >= m_images.size())
                continue;
            p.drawImage(QRectF(pic.x, pic.y, pic.width, pic.height), m_images[i]);
        }
        for (const PrintedLine& l : std::as_const(doc.lines)) {
            if (pageOf(l.y) != page)
                continue;
            for (const PrintedItem& it : l.items) {
                if (it.text.isEmpty())
                    continue;
                // Fonts are resolved once per key for each render.
                const QString key = fontKey(it.fontName, it.bold, it.size);
                auto f = fonts.find(key);
                if (f == fonts.end())
                    f = fonts.insert(key, resolveFont(it.fontName, it.bold, it.size));
                p.setFont(*f);
                // The text is drawn at its line's shared baseline.
                p.drawText(QPointF(it.x, l.y + l.baseline), it.text);
            }
        }
        p.restore();
    }
    return true;
}

Printer& printer()
{
    // Lives as long as the program (never destroyed after the application
    // object, whose fonts it holds).
    static Printer* instance = new Printer;
    return *instance;
}
