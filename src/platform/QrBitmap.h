#pragma once
// The QR encoder the sale window calls after a save: it writes the QR code of
// a text as a bitmap file, which the receipt then prints.
#include <QImage>
#include <QString>

// Writes the QR code of `text` (its UTF-8 bytes, byte mode, error correction
// level M, the smallest version that holds it) as a 24-bit BMP at `path`,
// replacing a file of that name and creating its folder when missing.
//   a: the quiet zone around the code, in modules; raised to 4, the least a
//      reader can rely on;
//   b: the size of one module in pixels (at least 1); 3 gives 0.8 mm modules
//      at the bitmap's 96 dpi, about 150 to 200 pixels for a payload of 60
//      to 120 characters;
//   c: accepted for the callers' sake and not used.
// Returns false when the text cannot be encoded (empty, or too long for a
// QR code) or the file cannot be written.
bool GenerateBMPW(const QString& path, const QString& text, int a = 2, int b = 3, int c = 0);

// The same picture, in memory (a null image on failure).
QImage qrImage(const QString& text, int quietZoneModules = 4, int modulePixels = 3);
