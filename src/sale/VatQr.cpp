/*
 * Builds the tag-length-value payload of the VAT QR code, and names and writes the QR bitmaps.
 * vatQrPayload encodes the five values in order as tags 1 to 5 through tlvField, which caps each
 * value at 255 UTF-8 bytes without splitting a character. It then renders the bytes as capital hex
 * and as Base64, and makeQRCodeTLV only wraps it. The bitmap folder comes from the test override,
 * then an environment variable, then a QRCode folder beside the executable.
 */
#include "sale/VatQr.h"

#include "platform/QrBitmap.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString g_folderOverride;
constexpr int kMaxValueBytes = 255;
} // namespace

QByteArray utf8Encode(const QString& text) { return text.toUtf8(); }

QByteArray cutAtCharacterBoundary(const QByteArray& bytes, int maxBytes)
{
    if (bytes.size() <= maxBytes)
        return bytes;
    int cut = maxBytes;
    // A continuation byte (10xxxxxx) belongs to the character before it: go
    // back to the byte that starts the character and cut in front of it.
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    return bytes.left(cut);
}

QByteArray tlvField(int tag, const QString& value)
{
    const QByteArray v = cutAtCharacterBoundary(utf8Encode(value), kMaxValueBytes);
    QByteArray field;
    field.append(char(tag));
    field.append(char(v.size()));
    field.append(v);
    return field;
}

VatQrPayload vatQrPayload(const QString& sellerName, const QString& vatNumber, const QString& timeStamp,
                          const QString& invoiceTotal, const QString& vatTotal)
{
    VatQrPayload p;
    const QString values[] = {sellerName, vatNumber, timeStamp, invoiceTotal, vatTotal};
    int tag = 1;
    for (const QString& v : values) {
        // Judged on the uncut length, so shortened tells the caller that tlvField dropped bytes.
        if (utf8Encode(v).size() > kMaxValueBytes)
            p.shortened = true;
        p.bytes.append(tlvField(tag++, v));
    }
    p.hex = QString::fromLatin1(p.bytes.toHex().toUpper());
    p.base64 = QString::fromLatin1(p.bytes.toBase64());
    return p;
}

QString makeQRCodeTLV(const QString& sellerName, const QString& vatNumber, const QString& timeStamp,
                      const QString& invoiceTotal, const QString& vatTotal, QString* hex)
{
    const VatQrPayload p = vatQrPayload(sellerName, vatNumber, timeStamp, invoiceTotal, vatTotal);
    if (hex)
        *hex = p.hex;
    return p.base64;
}

QString qrCodeFolder()
{
    if (!g_folderOverride.isEmpty())
        return g_folderOverride;
    const QByteArray env = qgetenv("QUENNOR_QR_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("QRCode"));
}

void setQrCodeFolder(const QString& folder) { g_folderOverride = folder; }

namespace {
bool g_qrFolderWritable = true;
}

bool writeQrBitmap(const QString& path, const QString& payload)
{
    // While the test flag is false, GenerateBMPW is never called and no file is attempted.
    return g_qrFolderWritable && GenerateBMPW(path, payload, 2, 3, 0);
}

void setQrFolderWritableForTests(bool writable) { g_qrFolderWritable = writable; }

QString qrBitmapPath(qint64 invoiceNo)
{
    // Example: invoice 1042 gives "1042.bmp" inside the current QR folder.
    return QDir(qrCodeFolder()).filePath(QString::number(invoiceNo) + QStringLiteral(".bmp"));
}
