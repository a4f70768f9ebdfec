#pragma once
// The QR encoder the sale window calls after a save: it writes the QR code of
// a text as a bitmap file, which the receipt then prints.
#include <QImage>
#include <QString>

// Writes the QR code of `text` (its UTF-8 bytes, byte mode, error correction
// level M, the smallest version that holds it) as a 24-bit BMP at `path`,
// replacing a file of that name and creating its folder when missing.
//   a: the size of one module in pixels (at least 1). The bitmap is stored at
//      96 dpi, so 2 pixels print as 0.53 mm modules: the code of a VAT
//      payload (60 to 150 characters, versions 5 to 8) then stays under
//      31 mm and fits in the blank head of the receipt, above its first rule;
//   b: the quiet zone around the code, in modules; raised to 4, the least a
//      reader can rely on;
//   c: accepted for the callers' sake and not used.
// Returns false when the text cannot be encoded (empty, or too long for a
// QR code) or the file cannot be written.
bool GenerateBMPW(const QString& path, const QString& text, int a = 2, int b = 3, int c = 0);

// The same picture, in memory (a null image on failure).
QImage qrImage(const QString& text, int modulePixels = 2, int quietZoneModules = 4);
