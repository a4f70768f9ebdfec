// The VAT QR payload of a saved bill: the five tag-length-value fields, their
// hex and Base64 texts, the 255-byte limit of a field, and the bitmap an
// independent QR reader decodes back to the Base64 text.
#include "Fixture.h"
#include "QrRead.h"

#include "platform/QrBitmap.h"
#include "sale/VatQr.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using testenv::decodeQr;

namespace {

// Concatenates n copies of s; for n of zero or less the loop never runs and the result is empty.
QString repeat(const QString& s, int n)
{
    QString r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

} // namespace

// Each slot ending in _data fills a table of named rows, and QtTest then runs the slot of the same
// name once per row, fetching that row's columns with QFETCH.
class TestVatQr : public QObject {
    Q_OBJECT
private slots:
    void payloadVectors_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("base64");
        // The size is two bytes per field (tag and length) plus the UTF-8 bytes of each value: 4 +
        // 17 + 21 + 4 + 6 = 52 here. Since 52 leaves one byte over a multiple of three, the Base64
        // text ends in two padding signs.
        QTest::newRow("demo bill, no discount")
            << QStringList{"AB", "300000000000003", "2024-02-03 09:05:07", "46", "6.00"} << 52
            << "01024142020F3330303030303030303030303030330313323032342D30322D30332030393A30353A3037040234360504362E3030"
            << "AQJBQgIPMzAwMDAwMDAwMDAwMDAzAxMyMDI0LTAyLTAzIDA5OjA1OjA3BAI0NgUENi4wMA==";
        // A one-digit VAT number shrinks that field to 3 bytes: 4 + 3 + 21 + 4 + 6 = 38. The one
        // spare byte over 36 gives a single padding sign.
        QTest::newRow("short VAT number")
            << QStringList{"AB", "3", "2024-01-01 10:00:00", "46", "6.00"} << 38
            << "010241420201330313323032342D30312D30312031303A30303A3030040234360504362E3030"
            << "AQJBQgIBMwMTMjAyNC0wMS0wMSAxMDowMDowMAQCNDYFBDYuMDA=";
        // Five Arabic letters take two UTF-8 bytes each, so the seller field is 2 + 10 = 12. The
        // total is 12 + 3 + 21 + 6 + 6 = 48, a multiple of three, so there is no padding.
        QTest::newRow("Arabic seller, evening, discounted total")
            << QStringList{QStringLiteral("مؤسسة"), "3", "2024-02-03 21:05:07", "45.5", "6.00"} << 48
            << "010AD985D8A4D8B3D8B3D8A90201330313323032342D30322D30332032313A30353A3037040434352E350504362E3030"
            << "AQrZhdik2LPYs9ipAgEzAxMyMDI0LTAyLTAzIDIxOjA1OjA3BAQ0NS41BQQ2LjAw";
    }
    void payloadVectors()
    {
        QFETCH(QStringList, values);
        QFETCH(int, size);
        QFETCH(QString, hex);
        QFETCH(QString, base64);
        // vatQrPayload yields the raw bytes, their hex and Base64 texts, and a flag that is set
        // when a value had to be cut.
        const VatQrPayload p = vatQrPayload(values[0], values[1], values[2], values[3], values[4]);
        QCOMPARE(int(p.bytes.size()), size);
        QCOMPARE(p.hex, hex);
        QCOMPARE(p.base64, base64);
        QVERIFY(!p.shortened);
        QString hexOut;
        // makeQRCodeTLV must agree with vatQrPayload: it returns the Base64 text and writes the
        // hex text through its last argument.
        QCOMPARE(makeQRCodeTLV(values[0], values[1], values[2], values[3], values[4], &hexOut), base64);
        QCOMPARE(hexOut, hex);
        // The Base64 text is the standard encoding of the bytes.
        QCOMPARE(QByteArray::fromBase64(base64.toLatin1()), p.bytes);
    }

    void fieldBytes_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("seller name AB") << 1 << "AB" << QByteArray::fromHex("01024142");
        QTest::newRow("VAT total 6.00") << 5 << "6.00" << QByteArray::fromHex("0504362E3030");
        // An empty value still yields its tag and a zero length byte, so the field is never
        // dropped.
        QTest::newRow("empty VAT number") << 2 << "" << QByteArray::fromHex("0200");
        QTest::newRow("time stamp: date, blank, 24-hour time")
            << 3 << "2024-02-03 21:05:07" << (QByteArray::fromHex("0313") + QByteArray("2024-02-03 21:05:07"));
    }
    void fieldBytes()
    {
        QFETCH(int, tag);
        QFETCH(QString, value);
        QFETCH(QByteArray, bytes);
        // tlvField writes the tag byte, then the length byte, then the value's UTF-8 bytes.
        QCOMPARE(tlvField(tag, value), bytes);
    }

    void longValueIsCutAtCharacterBoundary_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("kept");
        // Two bytes per Arabic letter: 127 letters fit, the 128th does not.
        QTest::newRow("200 Arabic letters") << repeat(QStringLiteral("ب"), 200) << repeat(QStringLiteral("ب"), 127);
        // One Latin letter first: the cut falls inside a letter and goes back.
        QTest::newRow("odd start") << QStringLiteral("ab") + repeat(QStringLiteral("ب"), 200)
                                   << QStringLiteral("ab") + repeat(QStringLiteral("ب"), 126);
        // Three bytes per character: exactly 85 fit.
        QTest::newRow("three-byte characters") << repeat(QStringLiteral("€"), 100) << repeat(QStringLiteral("€"), 85);
        // Four bytes per character (a surrogate pair in the text).
        QTest::newRow("four-byte characters") << repeat(QStringLiteral("😀"), 64) << repeat(QStringLiteral("😀"), 63);
        // At exactly 255 bytes the length still fits in one byte, so nothing is cut.
        QTest::newRow("255 ASCII bytes stay whole") << repeat(QStringLiteral("x"), 255) << repeat(QStringLiteral("x"), 255);
        QTest::newRow("256 ASCII bytes lose one") << repeat(QStringLiteral("x"), 256) << repeat(QStringLiteral("x"), 255);
    }
    void longValueIsCutAtCharacterBoundary()
    {
        QFETCH(QString, value);
        QFETCH(QString, kept);
        const QByteArray field = tlvField(1, value);
        // The byte is read as unsigned so that lengths from 128 to 255 do not turn negative.
        const int length = static_cast<unsigned char>(field.at(1));
        QVERIFY(length <= 255);
        // The length byte is the true length of what follows.
        QCOMPARE(int(field.size()), 2 + length);
        const QByteArray v = field.mid(2);
        // Decoding and re-encoding both match, which shows the kept bytes end on a whole
        // character. For example, with "ab" first, 2 + 126 × 2 = 254 bytes fit, while 127 letters
        // would reach 256.
        QCOMPARE(QString::fromUtf8(v), kept);
        QCOMPARE(v, kept.toUtf8());

        const VatQrPayload p = vatQrPayload(value, QStringLiteral("3"), QStringLiteral("2024-01-01 10:00:00"),
                                            QStringLiteral("46"), QStringLiteral("6.00"));
        // The flag is expected to be set exactly when the value's UTF-8 form exceeds 255 bytes. In
        // the 255-byte row it is not set.
        QCOMPARE(p.shortened, value.toUtf8().size() > 255);
        // The other fields follow the cut one intact.
        QCOMPARE(p.bytes.mid(2 + length), QByteArray::fromHex("020133031332303234"
                                                              "2D30312D30312031303A30303A3030040234360504362E3030"));
    }

    void bitmapDecodesToBase64()
    {
        // The check fails rather than skips when the external decoder is not on the search path.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(), "zbarimg is needed");
        QTemporaryDir dir;
        // Pointing the folder at a temporary directory keeps the bitmaps out of the program's own
        // folder.
        setQrCodeFolder(dir.filePath(QStringLiteral("QRCode")));
        // The path is the folder, the invoice number and ".bmp".
        const QString path = qrBitmapPath(121);
        QCOMPARE(path, dir.filePath(QStringLiteral("QRCode/121.bmp")));
        const QString text = makeQRCodeTLV(QStringLiteral("Quennor Market"), QStringLiteral("310123456700003"),
                                           QStringLiteral("2026-12-05 09:05:07"), QStringLiteral("95.5"),
                                           QStringLiteral("12.46"));
        QVERIFY(GenerateBMPW(path, text, 2, 3, 0));
        // The round trip goes through an independent reader, so it checks the image itself and not
        // just the text handed to the writer.
        QCOMPARE(decodeQr(path), text);
        // Written again for the same invoice number, the file is replaced.
        const QString other = makeQRCodeTLV(QStringLiteral("مؤسسة زنتا"), QStringLiteral("3"),
                                            QStringLiteral("2026-12-05 21:00:00"), QStringLiteral("1"),
                                            QStringLiteral("0.13"));
        QVERIFY(GenerateBMPW(path, other, 2, 3, 0));
        QCOMPARE(decodeQr(path), other);
        // Clearing the folder restores the default for the tests that follow.
        setQrCodeFolder(QString());
    }

    void folderBesideProgramUnlessOverridden()
    {
        // The run starts with no set folder and no environment override, so only the default
        // beside the program applies.
        setQrCodeFolder(QString());
        qunsetenv("QUENNOR_QR_DIR");
        QCOMPARE(qrCodeFolder(), QCoreApplication::applicationDirPath() + QStringLiteral("/QRCode"));
        qputenv("QUENNOR_QR_DIR", "/tmp/elsewhere");
        // The environment variable takes precedence over the program's own folder.
        QCOMPARE(qrCodeFolder(), QStringLiteral("/tmp/elsewhere"));
        QCOMPARE(qrBitmapPath(7), QStringLiteral("/tmp/elsewhere/7.bmp"));
        // A folder set in code takes precedence over the environment variable.
        setQrCodeFolder(QStringLiteral("/tmp/set"));
        QCOMPARE(qrBitmapPath(7), QStringLiteral("/tmp/set/7.bmp"));
        // Both overrides are cleared so that later tests see the default folder.
        setQrCodeFolder(QString());
        qunsetenv("QUENNOR_QR_DIR");
    }
};

QUENNOR_TEST_MAIN(TestVatQr)
#include "test_vatqr.moc"
