// The printer object (columns, lines, fonts, pictures, documents, PDF output)
// and the QR bitmap writer.
#include "platform/Printer.h"
#include "platform/QrBitmap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A sequence of print statements written compactly for the tables below:
// statements are separated by "\n", items by "|", each item "column:text";
// a statement ending with ";" leaves the line open; an empty statement is an
// empty print.
void runStatements(const QString& script)
{
    const QStringList statements = script.split(QLatin1Char('\n'));
    for (QString st : statements) {
        bool endLine = true;
        if (st.endsWith(QLatin1Char(';'))) {
            endLine = false;
            st.chop(1);
        }
        QList<PrintItem> items;
        if (!st.isEmpty()) {
            for (const QString& part : st.split(QLatin1Char('|'))) {
                const int colon = part.indexOf(QLatin1Char(':'));
                items.append(PrintItem{part.left(colon).toInt(), part.mid(colon + 1)});
            }
        }
        printer().print(items, endLine);
    }
}

// 34 underscores, the receipt's rule.
const QString kUnderscores(34, QLatin1Char('_'));
const QString kArabicName = QStringLiteral(" مؤسسة زنتا للتجارة ");

bool sameTwips(double a, double b) { return std::abs(a - b) < 0.01; }

} // namespace

class TestPlatformPrinter : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        printer().setOutputMode(Printer::OutputMode::RecordOnly);
        printer().reset();
    }

    // Each column n should start (n - 1) average character widths from the left edge; this is
    // checked for two columns in one font, then for a column in a second font.
    void columnsAreAverageCharacterWidths()
    {
        Printer& pr = printer();
        pr.setFontName(QStringLiteral("Courier New"));
        pr.setFontBold(true);
        pr.setFontSize(9);
        // The width is read after the font name, weight and size are set, because column positions
        // follow the current font.
        const double avg = pr.averageCharWidth();
        // Courier New (or its metric twin) is 0.6 em wide: 9 pt = 180 twips.
        QVERIFY2(avg > 100 && avg < 116, qPrintable(QString::number(avg)));

        // Column 2 is expected at x = 1 * avg and column 20 at x = 19 * avg; with avg near 108
        // twips that is about 108 and 2052.
        pr.print({{2, QStringLiteral("VAT No")}, {20, QStringLiteral("300000000000003")}});
        QVERIFY(pr.endDoc());

        const PrintedDocument doc = pr.lastDocument();
        QCOMPARE(doc.lines.size(), 1);
        const PrintedLine& line = doc.lines[0];
        QCOMPARE(line.items.size(), 2);
        QCOMPARE(line.items[0].column, 2);
        QCOMPARE(line.items[1].column, 20);
        QVERIFY(sameTwips(line.items[0].x, avg));
        QVERIFY(sameTwips(line.items[1].x, 19 * avg));
        QCOMPARE(line.items[1].text, QStringLiteral("300000000000003"));
        // plain() renders positions as characters: column 2 is index 1, so one leading space, and
        // "VAT No" fills indices 1 to 6, then spaces run up to index 19 where column 20 begins.
        QCOMPARE(line.plain(), QStringLiteral(" VAT No            300000000000003"));

        // Another font, another column width.
        pr.setFontName(QStringLiteral("Arial"));
        pr.setFontBold(false);
        pr.setFontSize(12);
        const double arialAvg = pr.averageCharWidth();
        // A gap of more than one twip from the Courier width shows the average is measured again
        // for the new font.
        QVERIFY(arialAvg > 0 && std::abs(arialAvg - avg) > 1);
        pr.print(10, QStringLiteral("X"));
        pr.endDoc();
        QVERIFY(sameTwips(pr.lastDocument().lines[0].items[0].x, 9 * arialAvg));
    }

    // Each row gives a script in runStatements' notation and the plain text of every line it
    // should print.
    void columnRule_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("two columns on one line")
            << QStringLiteral("2:ITEM |13:QTY|20:PRICE|30:AMT")
            << QStringList{QStringLiteral(" ITEM       QTY    PRICE     AMT")};
        // Eleven letters from column 2 fill indices 1 to 11, so the print position is column 13;
        // column 12 lies to its left, so "1" and the items after it go to a new line at their own
        // columns.
        QTest::newRow("column left of the position goes to the next line")
            << QStringLiteral("2:ABCDEFGHIJK|12:1|20:5.00|28:5.00")
            << QStringList{QStringLiteral(" ABCDEFGHIJK"), QStringLiteral("           1       5.00    5.00")};
        // Ten letters fill indices 1 to 10, leaving the position exactly at column 12, so "1"
        // stays on the same line.
        QTest::newRow("text ending at the column stays on the line")
            << QStringLiteral("2:ABCDEFGHIJ|12:1")
            << QStringList{QStringLiteral(" ABCDEFGHIJ1")};
        QTest::newRow("open line continued by the next statement")
            << QStringLiteral("2:CODE;\n20:X")
            << QStringList{QStringLiteral(" CODE              X")};
        // Each open line leaves the position past column 2, so the next item at column 2 starts a
        // line of its own.
        QTest::newRow("open lines at the same column give a line each")
            << QStringLiteral("2:ARABIC;\n2:DESC (VAT 15%);\n2:CODE|12:1")
            << QStringList{QStringLiteral(" ARABIC"), QStringLiteral(" DESC (VAT 15%)"),
                           QStringLiteral(" CODE      1")};
        QTest::newRow("empty print is a blank line")
            << QStringLiteral("2:A\n\n2:B")
            << QStringList{QStringLiteral(" A"), QString(), QStringLiteral(" B")};
        // Unlike the row above, the empty print here only closes the open " A" line and adds no
        // blank line.
        QTest::newRow("empty print ends an open line")
            << QStringLiteral("2:A;\n\n2:B")
            << QStringList{QStringLiteral(" A"), QStringLiteral(" B")};
        // Column 0 means no column: "/2" is printed at the current position, straight after "3".
        QTest::newRow("item without column follows directly")
            << QStringLiteral("3:ITEMS/QTY|14:3|0:/2")
            << QStringList{QStringLiteral("  ITEMS/QTY  3/2")};
        // "RETURN AMOUNT" from column 3 runs past column 13, so "=" and "115.00" both move to the
        // next line.
        QTest::newRow("label past its column pushes the rest down")
            << QStringLiteral("3:RETURN AMOUNT|13:=|16:115.00")
            << QStringList{QStringLiteral("  RETURN AMOUNT"), QStringLiteral("            =  115.00")};
        // An empty item at column 20 prints nothing visible but still makes a line of 19 spaces.
        QTest::newRow("empty text moves the position only")
            << QStringLiteral("20:")
            << QStringList{QString(19, QLatin1Char(' '))};
        QTest::newRow("rule and blank lines")
            << (QStringLiteral("2:\n2:\n2:") + kUnderscores)
            << QStringList{QStringLiteral(" "), QStringLiteral(" "), QLatin1Char(' ') + kUnderscores};
    }

    // Besides the text, each line i must start at y = i * textHeight, and every item with a column
    // sits at (column - 1) * avg.
    void columnRule()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        Printer& pr = printer();
        pr.setFontName(QStringLiteral("Courier New"));
        pr.setFontBold(true);
        pr.setFontSize(9);
        const double avg = pr.averageCharWidth();
        // The height is measured after the font is set, since the expected line positions use it.
        const double lineHeight = pr.textHeight();

        runStatements(script);
        QVERIFY(pr.endDoc());
        const PrintedDocument doc = pr.lastDocument();
        QCOMPARE(doc.plainLines(), expected);
        for (int i = 0; i < doc.lines.size(); ++i) {
            // Items at column 0 have no fixed x and are left out of the position check.
            QVERIFY(sameTwips(doc.lines[i].y, i * lineHeight));
            for (const PrintedItem& it : doc.lines[i].items)
                if (it.column > 0)
                    QVERIFY(sameTwips(it.x, (it.column - 1) * avg));
        }
    }

    // Each item records the font it was printed in, each line's height follows the fonts on it,
    // and each line begins where the one above ends.
    void fontsAreRecordedPerItemAndSetLineHeights()
    {
        Printer& pr = printer();
        pr.setFontName(QStringLiteral("Courier New"));
        pr.setFontBold(true);
        pr.setFontSize(12);
        const double height12 = pr.textHeight();
        pr.print(8, QStringLiteral("SALES INVOICE"));
        pr.setFontSize(9);
        const double height9 = pr.textHeight();
        QVERIFY(height12 > height9);
        pr.print(2, QStringLiteral("VAT No"), false);
        pr.setFontName(QStringLiteral("Tahoma"));
        pr.setFontBold(false);
        pr.print(15, QStringLiteral("300"));
        pr.print({});
        pr.setFontName(QStringLiteral("Courier New"));
        pr.setFontSize(16);
        pr.print(2, kUnderscores);
        QVERIFY(pr.endDoc());

        const PrintedDocument doc = pr.lastDocument();
        QCOMPARE(doc.lines.size(), 4);
        const PrintedItem& title = doc.lines[0].items[0];
        QCOMPARE(title.fontName, QStringLiteral("Courier New"));
        QVERIFY(title.bold);
        QCOMPARE(title.size, 12.0);
        const PrintedItem& label = doc.lines[1].items[0];
        const PrintedItem& value = doc.lines[1].items[1];
        QCOMPARE(label.fontName, QStringLiteral("Courier New"));
        QVERIFY(label.bold);
        QCOMPARE(label.size, 9.0);
        QCOMPARE(value.fontName, QStringLiteral("Tahoma"));
        QVERIFY(!value.bold);
        QCOMPARE(value.size, 9.0);
        QCOMPARE(doc.lines[3].items[0].size, 16.0);

        // Each line starts where the one above ends.
        QVERIFY(sameTwips(doc.lines[0].y, 0));
        QVERIFY(sameTwips(doc.lines[0].height, height12));
        QVERIFY(sameTwips(doc.lines[1].y, height12));
        QVERIFY(doc.lines[1].height >= height9);
        QVERIFY(sameTwips(doc.lines[2].y, doc.lines[1].y + doc.lines[1].height));
        QVERIFY(doc.lines[2].items.isEmpty());
        QVERIFY(sameTwips(doc.lines[3].y, doc.lines[2].y + doc.lines[2].height));
        // The settings outlive the document.
        QCOMPARE(pr.fontSize(), 16.0);
        QVERIFY(!pr.fontBold());
    }

    // Painting a picture records it at its own twip position without moving the print position; a
    // file that cannot be loaded is still recorded, as not loaded.
    void pictureKeepsThePrintPosition()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("QRCode/7.bmp"));
        // The QRCode subfolder does not exist in the fresh temporary directory, so the call must
        // create it before writing.
        QVERIFY(GenerateBMPW(path, QStringLiteral("AQJBQgIBMwMTMjAyNC0wMS0wMSAxMDowMDowMAQCNDYFBDYuMDA="), 2, 3, 0));
        const QImage image(path);
        QVERIFY(!image.isNull());

        Printer& pr = printer();
        pr.setFontName(QStringLiteral("Courier New"));
        pr.setFontBold(true);
        pr.setFontSize(14);
        pr.paintPicture(path, 1400, 100);
        QCOMPARE(pr.currentX(), 0.0);
        QCOMPARE(pr.currentY(), 0.0);
        pr.print(2, QStringLiteral("A"), false);
        const double x = pr.currentX();
        // The missing file must leave the open line's x where "A" left it.
        pr.paintPicture(dir.filePath(QStringLiteral("missing.bmp")), 0, 0);
        QCOMPARE(pr.currentX(), x);
        QCOMPARE(pr.currentY(), 0.0);
        pr.print(10, QStringLiteral("B"));
        QVERIFY(pr.endDoc());

        const PrintedDocument doc = pr.lastDocument();
        QCOMPARE(doc.lines.size(), 1);
        // "A" and "B" share one line even though a picture was painted between them.
        QCOMPARE(doc.lines[0].plain(), QStringLiteral(" A       B"));
        QCOMPARE(doc.pictures.size(), 2);
        const PrintedPicture& qr = doc.pictures[0];
        QCOMPARE(qr.source, path);
        QVERIFY(qr.loaded);
        QCOMPARE(qr.x, 1400.0);
        QCOMPARE(qr.y, 100.0);
        // Its own size: 96 dpi pixels, 15 twips each.
        QVERIFY(sameTwips(qr.width, image.width() * 15.0));
        QVERIFY(sameTwips(qr.height, image.height() * 15.0));
        QVERIFY(!doc.pictures[1].loaded);
    }

    // endDoc files the open document in documents() and sets the position back to 0,0.
    void endDocStartsAFreshDocument()
    {
        Printer& pr = printer();
        // The till opening's empty page: one move to column 20, then the end.
        pr.print({{20, QString()}});
        QVERIFY(pr.currentY() > 0);
        QVERIFY(pr.endDoc());
        QCOMPARE(pr.documents().size(), 1);
        QCOMPARE(pr.lastDocument().lines.size(), 1);
        QCOMPARE(pr.lastDocument().lines[0].items[0].column, 20);
        QCOMPARE(pr.currentX(), 0.0);
        QCOMPARE(pr.currentY(), 0.0);

        // An open line is finished by the end of the document.
        pr.print(2, QStringLiteral("open"), false);
        // An open line is not in the open document yet; it only gets there when it is finished.
        QCOMPARE(pr.openDocument().lines.size(), 0);
        QVERIFY(pr.endDoc());
        QCOMPARE(pr.documents().size(), 2);
        QCOMPARE(pr.lastDocument().plainLines(), QStringList{QStringLiteral(" open")});
        QCOMPARE(pr.lastDocument().lines[0].y, 0.0);
        // findLine looks for the text inside a line's plain text: "pen" is inside " open", giving
        // index 0, and no match gives -1.
        QCOMPARE(pr.lastDocument().findLine(QStringLiteral("pen")), 0);
        QCOMPARE(pr.lastDocument().findLine(QStringLiteral("closed")), -1);
        QVERIFY(pr.lastPdfPath().isEmpty()); // nothing rendered while recording

        // After clearDocuments, lastDocument returns an empty document instead of failing.
        pr.clearDocuments();
        QVERIFY(pr.documents().isEmpty());
        QVERIFY(pr.lastDocument().lines.isEmpty());
    }

    // Expected formatting: a leading space where a minus sign would go and a trailing space, and
    // 1e16 written out in full digits with no exponent.
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 7.0 << QStringLiteral(" 7 ");
        QTest::newRow("negative") << -2.5 << QStringLiteral("-2.5 ");
        QTest::newRow("zero") << 0.0 << QStringLiteral(" 0 ");
        QTest::newRow("large") << 1e16 << QStringLiteral(" 10000000000000000 ");
    }

    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Printer::numberText(value), text);
    }

    void rendersPdfWithArabicAndEnglish()
    {
        // The tool is looked up first; the PDF file itself is checked even without it, and only
        // the text check is skipped.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The Printouts folder is not made here, yet the PDF is expected inside it, so the printer
        // must create it.
        qputenv("QUENNOR_PRINT_DIR", QFile::encodeName(dir.filePath(QStringLiteral("Printouts"))));

        Printer& pr = printer();
        // This test switches to Pdf mode itself; init puts RecordOnly back before the next test.
        pr.setOutputMode(Printer::OutputMode::Pdf);
        const QString qrPath = dir.filePath(QStringLiteral("qr.bmp"));
        QVERIFY(GenerateBMPW(qrPath, QStringLiteral("AQJBQgIBMwMTMjAyNC0wMS0wMSAxMDowMDowMAQCNDYFBDYuMDA=")));
        pr.setFontName(QStringLiteral("Courier New"));
        pr.setFontBold(true);
        pr.setFontSize(14);
        pr.paintPicture(qrPath, 1400, 100);
        // Five blank 14 pt lines keep the text below the QR picture painted at the top.
        for (int i = 0; i < 5; ++i)
            pr.print(2, QString());
        pr.setFontSize(10);
        pr.print(2, kUnderscores);
        pr.print(2, kArabicName);
        pr.setFontSize(12);
        pr.print(8, QStringLiteral("SALES INVOICE"));
        pr.setFontSize(9);
        // An Arabic word, "=" and an amount share one line at columns 15, 22 and 25.
        pr.print({{15, QStringLiteral("المدفوع")}, {22, QStringLiteral("=")}, {25, QStringLiteral("50.00")}});
        pr.print({{2, QStringLiteral("Cust No")}, {10, QStringLiteral("C-001")}});
        const bool ok = pr.endDoc();
        // The variable is unset before the check, so a failure does not leave it set for later
        // tests.
        qunsetenv("QUENNOR_PRINT_DIR");
        QVERIFY2(ok, qPrintable(pr.lastError()));

        const QString pdf = pr.lastPdfPath();
        QCOMPARE(pr.lastDocument().pdfPath, pdf);
        QCOMPARE(QFileInfo(pdf).absolutePath(), QFileInfo(dir.filePath(QStringLiteral("Printouts"))).absoluteFilePath());
        QVERIFY(QFileInfo(pdf).fileName().startsWith(QStringLiteral("print-")));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // More than 1000 bytes and a "%PDF-" header mark a real PDF rather than an empty or stray
        // file.
        QVERIFY(file.size() > 1000);
        QVERIFY(file.read(5) == "%PDF-");
        file.close();

        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the PDF's text cannot be checked");
        QProcess proc;
        proc.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        // The run may take at most 30 seconds before the test fails.
        QVERIFY(proc.waitForFinished(30000));
        QCOMPARE(proc.exitCode(), 0);
        const QString raw = QString::fromUtf8(proc.readAllStandardOutput());
        // Shaped Arabic comes out as the letters' joining forms (presentation
        // forms); folded back they give the printed words.
        const bool shaped = std::any_of(raw.cbegin(), raw.cend(), [](QChar c) {
            // U+FE70 to U+FEFF is the Arabic Presentation Forms-B block, where shaped letters come
            // out.
            return c.unicode() >= 0xFE70 && c.unicode() <= 0xFEFF;
        });
        QVERIFY2(shaped, qPrintable(raw));
        // NFKC folds the presentation forms back into the base letters, so whole Arabic words can
        // be searched.
        const QString text = raw.normalized(QString::NormalizationForm_KC);
        QVERIFY2(text.contains(QStringLiteral("SALES INVOICE")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("C-001")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("مؤسسة")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("للتجارة")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("المدفوع")), qPrintable(text));

        // A second document gets a file of its own.
        pr.print(2, QStringLiteral("next"));
        // The variable is set again because it was unset after the first document.
        qputenv("QUENNOR_PRINT_DIR", QFile::encodeName(dir.filePath(QStringLiteral("Printouts"))));
        QVERIFY(pr.endDoc());
        qunsetenv("QUENNOR_PRINT_DIR");
        QVERIFY(pr.lastPdfPath() != pdf);
        QVERIFY(QFileInfo::exists(pr.lastPdfPath()));
    }

    // In Auto mode with no default printer, the document must still come out as a PDF in
    // QUENNOR_PRINT_DIR.
    void autoModeWritesPdfWithoutAPrinter()
    {
        // The test only runs where nothing would reach a real printer.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a default printer; the test would print on it");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        qputenv("QUENNOR_PRINT_DIR", QFile::encodeName(dir.path()));
        Printer& pr = printer();
        pr.setOutputMode(Printer::OutputMode::Auto);
        pr.print(2, QStringLiteral("Welcome"));
        const bool ok = pr.endDoc();
        qunsetenv("QUENNOR_PRINT_DIR");
        QVERIFY2(ok, qPrintable(pr.lastError()));
        // An empty printer name shows that no printer took the document.
        QVERIFY(pr.lastDocument().printerName.isEmpty());
        QCOMPARE(QFileInfo(pr.lastPdfPath()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        QVERIFY(QFileInfo(pr.lastPdfPath()).size() > 0);
    }

    // The rows cover long base64 payloads, a two-digit string and Arabic text, which must survive
    // the round trip as UTF-8.
    void qrBitmapDecodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("VAT payload")
            << QStringLiteral("AQJBQgIPMzAwMDAwMDAwMDAwMDAzAxMyMDI0LTAyLTAzIDA5OjA1OjA3BAI0NgUENi4wMA==");
        QTest::newRow("long VAT payload")
            << QStringLiteral("ASLZhdik2LPYs9ipINiy2YbYqtinINmE2YTYqtis2KfYsdipAg8zMDAwMDAwMDAwMDAwMDMDEzIwMjQtMDItMDMg"
                              "MjE6MDU6MDcEBjEyMzQuNQUGMTYwLjk3");
        QTest::newRow("short") << QStringLiteral("46");
        QTest::newRow("Arabic text") << QStringLiteral("مؤسسة زنتا للتجارة");
    }

    void qrBitmapDecodes()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder is made when missing.
        const QString path = dir.filePath(QStringLiteral("QRCode/1001.bmp"));
        QVERIFY(GenerateBMPW(path, text, 2, 3, 0));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every BMP file starts with the two bytes "BM".
        QCOMPARE(file.read(2), QByteArray("BM"));
        file.close();
        const QImage image(path);
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), image.height());
        // Two-pixel modules inside a quiet zone of four modules.
        QCOMPARE(image.pixel(7, 7), qRgb(255, 255, 255));
        // Four quiet modules at two pixels each give 8 white pixels, so (7,7) is the last
        // quiet-zone pixel, while (8,8) and (9,9) are the two pixels of the dark corner module of
        // the top-left finder pattern.
        QCOMPARE(image.pixel(8, 8), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(9, 9), qRgb(0, 0, 0));

        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbarimg.isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed: the bitmap cannot be decoded");
        QProcess proc;
        // --raw prints only the decoded data and -q drops the status lines, so the output can be
        // compared as it is.
        proc.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), path});
        QVERIFY(proc.waitForFinished(30000));
        QCOMPARE(proc.exitCode(), 0);
        QString decoded = QString::fromUtf8(proc.readAllStandardOutput());
        // zbarimg ends its output with a newline, which is removed before comparing.
        if (decoded.endsWith(QLatin1Char('\n')))
            decoded.chop(1);
        QCOMPARE(decoded, text);
    }

    void qrCodeFitsTheReceiptHead()
    {
        // The receipt paints the code at (1400, 100) twips and starts its
        // first rule after five blank lines at 14 pt and one at 10 pt (Courier
        // New bold). A VAT payload with a 28-letter Arabic seller name must
        // fit above that rule and inside the 72 mm printable width of an
        // 80 mm roll.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("1.bmp"));
        // Each field is encoded as a tag byte (1 to 5), a length byte and then the field's bytes.
        QByteArray tlv;
        // The length goes into one byte, so each field here stays well under 256 bytes; the Arabic
        // name is about 60 bytes in UTF-8.
        const QList<QByteArray> fields{QStringLiteral("مؤسسة زنتا للتجارة والاقمشة ال").toUtf8(),
                                       "300000000000003", "2024-02-03 21:05:07", "12345.5", "1610.97"};
        for (int i = 0; i < fields.size(); ++i)
            tlv += char(i + 1) + QByteArray(1, char(fields[i].size())) + fields[i];
        const QString payload = QString::fromLatin1(tlv.toBase64());
        // This makes sure the encoded payload is long, so the size limits below are tested on a
        // large code.
        QVERIFY(payload.size() > 140);
        QVERIFY(GenerateBMPW(path, payload, 2, 3, 0));

        Printer& pr = printer();
        pr.setFontName(QStringLiteral("Courier New"));
        pr.setFontBold(true);
        pr.setFontSize(14);
        pr.paintPicture(path, 1400, 100);
        for (int i = 0; i < 5; ++i)
            pr.print(2, QString());
        pr.setFontSize(10);
        pr.print(2, QString());
        // The position before the rule is printed is the top of the rule's line, which the QR
        // picture must stay above.
        const double firstRuleTop = pr.currentY();
        pr.print(2, kUnderscores);
        QVERIFY(pr.endDoc());
        const PrintedPicture qr = pr.lastDocument().pictures.value(0);
        QVERIFY(qr.loaded);
        QVERIFY2(qr.y + qr.height <= firstRuleTop,
                 qPrintable(QStringLiteral("%1 > %2").arg(qr.y + qr.height).arg(firstRuleTop)));
        // 72 mm is 72 / 25.4 * 1440, about 4082 twips; from x = 1400 that leaves about 2682 twips,
        // about 178 pixels at 15 twips each.
        QVERIFY(qr.x + qr.width <= 72.0 / 25.4 * 1440);
    }

    // Writing to an existing path must replace the file: a smaller image after a shorter text
    // shows the old bitmap is gone.
    void qrBitmapReplacesAnExistingFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("5.bmp"));
        // A hundred letters need a bigger code than the two digits written next.
        QVERIFY(GenerateBMPW(path, QString(100, QLatin1Char('A'))));
        const QImage big(path);
        QVERIFY(GenerateBMPW(path, QStringLiteral("46")));
        const QImage small(path);
        QVERIFY(small.width() < big.width());
    }

    void qrBitmapFailures()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Empty text must fail without leaving a file behind.
        QVERIFY(!GenerateBMPW(dir.filePath(QStringLiteral("empty.bmp")), QString()));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("empty.bmp"))));
        // More than a QR code can hold.
        QVERIFY(!GenerateBMPW(dir.filePath(QStringLiteral("huge.bmp")), QString(8000, QLatin1Char('x'))));
        // The folder cannot be made: a file stands in its place.
        QFile blocker(dir.filePath(QStringLiteral("QRCode")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A plain file named QRCode stands where the folder would go, so the folder cannot be made
        // and the write must fail.
        QVERIFY(!GenerateBMPW(dir.filePath(QStringLiteral("QRCode/1.bmp")), QStringLiteral("46")));
    }
};

// QTEST_MAIN creates the application and runs each private slot, calling init before each one; the
// moc include supplies the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestPlatformPrinter)
#include "test_platform_printer.moc"
