#pragma once

// Pictures the graphics tests build in memory.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace zr::test {

// The picture as a file of the format ("PNG", "JPG", "BMP"...) would hold it.
inline QByteArray encoded(const QImage& AImage, const char* AFormat) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    AImage.save(&buf, AFormat);
    return bytes;
}

// A picture of one colour.
inline QImage solid(int w, int h, Qt::GlobalColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

} // namespace zr::test
