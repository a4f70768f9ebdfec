/*
 * Encodes a text as a QR code with libqrencode and paints it into a white image: each dark module
 * becomes a black square of `modulePixels` a side, inside a quiet zone of at least four modules,
 * and the image is tagged 96 dpi. GenerateBMPW builds that image and saves it as a BMP, creating
 * the folder first.
 */
#include "platform/QrBitmap.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace {
// GenerateBMPW's default quiet zone of 3 is raised to this.
constexpr int kMinQuietZone = 4;
// 96 dpi: the printer prints the picture at its own size from this.
constexpr int kDotsPerMeter = 3780;
} // namespace

QImage qrImage(const QString& text, int modulePixels, int quietZoneModules)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return QImage();
    // Version 0 lets the library pick the smallest version that holds the bytes; QRcode_free frees
    // the code on every return.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    if (!code || code->width <= 0)
        return QImage();

    const int quiet = std::max(quietZoneModules, kMinQuietZone);
    const int px = std::max(modulePixels, 1);
    // A version 5 code is 37 modules wide, so with quiet 4 and px 2 the side is (37 + 8) * 2 = 90
    // pixels.
    const int side = (code->width + 2 * quiet) * px;
    QImage image(side, side, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    image.fill(Qt::white);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    {
        QPainter p(&image);
        for (int y = 0; y < code->width; ++y)
            for (int x = 0; x < code->width; ++x)
                if (code->data[y * code->width + x] & 1) // bit 0: dark module
                    p.fillRect((x + quiet) * px, (y + quiet) * px, px, px, Qt::black);
    }
    return image;
}

bool GenerateBMPW(const QString& path, const QString& text, int a, int b, int /*c*/)
{
    if (path.isEmpty())
        return false;
    const QImage image = qrImage(text, a, b);
    if (image.isNull())
        return false;
    const QFileInfo info(path);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return image.save(path, "BMP");
}
