// Small pictures for the map image tests.
#pragma once

#include "map/image/PictureFile.h"
#include "map/image/RotImage.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <functional>
#include <random>

// Writes a 24-bit BMP of w x h whose pixel (x, y) is colour(x, y).
inline void WriteBmp(const QString& name, int w, int h, const std::function<QColor(int, int)>& colour) {
    // Each row holds three bytes per pixel in blue, green, red order, so pixel (x, y) starts at
    // Row(y) + 3x.
    TBitmap24 b;
    b.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QColor c = colour(x, y);
            uint8_t* p = b.Row(y) + x * 3;
            p[0] = uint8_t(c.blue());
            p[1] = uint8_t(c.green());
            p[2] = uint8_t(c.red());
        }
    const auto bytes = EncodeBmp(b);
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// Mixes both coordinates into one unsigned value and takes its three low bytes as red, green and
// blue, so the same point always gives the same colour and tests can recompute expected pixels.
inline QColor Noise(int x, int y) {
    const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u;
    return QColor(int(h & 255), int((h >> 8) & 255), int((h >> 16) & 255));
}

inline void WriteJpeg(const QString& name, int w, int h, const std::function<QColor(int, int)>& colour) {
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixelColor(x, y, colour(x, y));
    // Quality 90 is lossy, so tests compare decoded JPEG pixels with other decodes, not with the
    // colour function.
    image.save(name, "JPG", 90);
}
